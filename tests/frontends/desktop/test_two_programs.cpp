// The headless program loads no display, GL or sound library: it hands a
// window, a screenshot or sound over to the drawing program. A headless run
// and a store command start without them, and without reading the sound files.
#include <elf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/game_types.h"
#include "tests/program.h"

namespace skipline::testing {
namespace {

// The libraries the dynamic loader opened during the run, as it tells them.
bool Loaded(const std::string& output, const std::string& library) {
  for (size_t at = output.find("file="); at != std::string::npos; at = output.find("file=", at + 1)) {
    const size_t end = output.find_first_of(" \n", at);
    if (output.substr(at, end - at).find(library) != std::string::npos) return true;
  }
  return false;
}

const char* const kDisplayAndSound[] = {
    "libGL", "libEGL", "libGLES", "libglfw", "libX11", "libxcb", "libopenal", "libasound", "skipline_desktop.so"};

// Whether the program names a dynamic loader (PT_INTERP): a program linked
// statically has none, and no shared library is mapped at its start.
bool HasLoader(const std::string& program) {
  std::ifstream f(program, std::ios::binary);
  Elf64_Ehdr header{};
  if (!f.read(reinterpret_cast<char*>(&header), sizeof header)) return true;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    f.seekg(std::streamoff(header.e_phoff + uint64_t(i) * header.e_phentsize));
    if (!f.read(reinterpret_cast<char*>(&segment), sizeof segment)) return true;
    if (segment.p_type == PT_INTERP) return true;
  }
  return false;
}

TEST(TwoPrograms, AHeadlessRunAndAStoreCommandLoadNoDisplayGlOrSoundLibrary) {
  TempDir dir;
  const bool dynamic = HasLoader(SKIPLINE_BINARY);
  for (const std::string& args : {"--headless --seconds 2 --seed 3 --data-dir " + dir.path().string(),
                                  "store list --data-dir " + dir.path().string()}) {
    const ProgramResult r = RunProgram(args, "LD_DEBUG=files ");
    ASSERT_EQ(r.exitCode, 0) << args << "\n" << r.output;
    if (dynamic) ASSERT_TRUE(Loaded(r.output, "libc.so")) << "the loader's account is missing:\n" << r.output;
    else EXPECT_FALSE(Loaded(r.output, ".so")) << "a static program opened a shared library:\n" << r.output;
    for (const char* lib : kDisplayAndSound) EXPECT_FALSE(Loaded(r.output, lib)) << args << " loaded " << lib;
  }
}

TEST(TwoPrograms, AScreenshotIsTheDrawingProgramsAndAMissingOneIsTold) {
  TempDir dir;
  const std::string shot = dir / "shot.png";
  const std::string args = "--screenshot " + shot + " --seconds 0.5 --size 64x112 --data-dir " + (dir / "data");
  const ProgramResult drawn = RunProgram(args, "LD_DEBUG=files ");
  ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
  EXPECT_TRUE(Loaded(drawn.output, "libEGL"));
  EXPECT_TRUE(std::ifstream(shot).good());

  const ProgramResult missing = RunProgram(args, "SKIPLINE_PROGRAM_DIR=" + (dir / "nowhere") + " ");
  EXPECT_EQ(missing.exitCode, 1) << missing.output;
  EXPECT_NE(missing.output.find("no screenshot: the drawing program"), std::string::npos) << missing.output;
}

TEST(TwoPrograms, AHeadlessRunReadsNoSoundFileAndStillRecordsThePlays) {
  // Damaged sound files: read, each would be told as a sound that will not play.
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "assets" / "Sounds");
  for (int k = 0; k < kAudioClipCount; ++k)
    std::ofstream(dir.path() / "assets" / "Sounds" /
                  (std::string(AudioClipNameText(static_cast<AudioClipName>(k))) + ".wav"))
        << "not a sound";
  const ProgramResult r = RunProgram(
      "--headless --seconds 20 --seed 3 --autoplay --data-dir " + (dir / "data") + " --dump " + (dir / "dump.json"),
      "SKIPLINE_ASSETS=" + (dir / "assets") + " ");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json dump = ReadJsonFile(dir.path() / "dump.json");
  EXPECT_EQ(dump["warnings"].dump().find("could not be loaded"), std::string::npos) << dump["warnings"];
  EXPECT_GT(dump["soundsPlayed"].get<int>(), 0);
}

TEST(TwoPrograms, AWindowedRunTellsItsPictureQualityAndHoldsAPinnedOne) {
  TempDir dir;
  // The GL driver is unloaded before a sanitizer's leak check, which then blames it.
  const std::string display = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x1024x24\" ";
  for (const auto& [flag, pinned] : std::vector<std::pair<std::string, int>>{{"", -1}, {" --quality 4", 4}}) {
    const ProgramResult r = RunProgram(
        "--seconds 2 --size 270x480 --data-dir " + (dir / "data") + " --dump " + (dir / "window.json") + flag, display);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json dump = ReadJsonFile(dir.path() / "window.json");
    ASSERT_TRUE(dump.contains("quality")) << flag;
    if (pinned >= 0) {
      EXPECT_EQ(dump["quality"], pinned);
    } else {
      EXPECT_GE(dump["quality"].get<int>(), 0);
      EXPECT_LE(dump["quality"].get<int>(), 6);
    }
  }
  // Headless runs draw nothing: their dumps stay as they were.
  ASSERT_EQ(RunProgram("--headless --seconds 1 --data-dir " + (dir / "data") + " --dump " + (dir / "h.json")).exitCode,
            0);
  EXPECT_FALSE(ReadJsonFile(dir.path() / "h.json").contains("quality"));
  const ProgramResult bad = RunProgram("--headless --quality 9 --data-dir " + (dir / "data"));
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.output.find("--quality"), std::string::npos) << bad.output;
}

}  // namespace
}  // namespace skipline::testing
