#pragma once
// The built game as a player's machine runs it: a fresh data folder of its
// own, the command line, what it prints and the dump it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/program.h"

namespace skipline::testing {

using GameRun = ProgramResult;

// `wrapper` goes before the program ("timeout 10 ": a run that would not end
// fails instead of hanging the suite).
inline GameRun RunSkipline(const std::string& args, const std::string& wrapper = "") {
  return RunProgram(args, wrapper);
}

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skipline-store-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Data() const { return "--data-dir " + dir.string(); }
  GameRun Store(const std::string& words) { return RunSkipline("store " + words + " " + Data()); }
  // A headless run with a dump at its end; null when there is no dump.
  nlohmann::json Play(double seconds, const std::string& script = "", const std::string& extra = "") {
    const std::filesystem::path dump = dir / "dump.json";
    std::filesystem::remove(dump);
    std::string args = "--headless " + Data() + " --seed 5 --seconds " + std::to_string(seconds) + " --dump " +
                       dump.string() + " " + extra;
    if (!script.empty()) args += " --script " + Write("script.txt", script).string();
    last = RunSkipline(args);
    EXPECT_EQ(last.exitCode, 0) << last.output.substr(0, 2000);
    if (!std::filesystem::exists(dump)) return nullptr;
    return ReadJsonFile(dump);
  }
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::filesystem::path dir;
  GameRun last;
};

}  // namespace skipline::testing
