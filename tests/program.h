#pragma once
// The built program, run as a player's machine would: a command line, its
// output, its exit code, and the JSON dumps it writes.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace skipline::testing {

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// A shell command line, its stdout and stderr together.
inline ProgramResult RunCommand(const std::string& command) {
  const std::string cmd = command + " 2>&1";
  ProgramResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// `wrapper` goes before the program (a virtual display, a time limit).
inline ProgramResult RunProgram(const std::string& args, const std::string& wrapper = "") {
  return RunCommand(wrapper + std::string(SKIPLINE_BINARY) + " " + args);
}

inline nlohmann::json ReadJsonFile(const std::filesystem::path& p) {
  std::ifstream f(p);
  if (!f) return nlohmann::json();
  return nlohmann::json::parse(f, nullptr, false);
}

// A fresh data folder for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/skipline-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path_ = made ? made : "/tmp";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace skipline::testing
