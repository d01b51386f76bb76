// Recordings made by the real program, headless and in a window, play back
// headless to the very same state; broken recordings get a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "tests/program.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

class Replay : public ::testing::Test {
 protected:
  std::string Data() const { return " --data-dir " + dir.path().string(); }
  void Store(const std::string& args) { ASSERT_EQ(RunProgram("store set " + args + Data()).exitCode, 0) << args; }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // Runs the program with `flags`, recording to `recording`, and returns the
  // dump it wrote at the end (null when it failed); `prefix` goes before it.
  json Recorded(const std::string& flags, const std::string& recording, const std::string& prefix = "") {
    const ProgramResult r =
        RunProgram(flags + " --record " + recording + " --dump " + (dir / "recorded.json") + Data(), prefix);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    json d = r.exitCode == 0 ? ReadJsonFile(dir / "recorded.json") : json();
    // A window's dump tells the picture's quality level; a replay draws nothing.
    if (d.is_object()) d.erase("quality");
    return d;
  }
  // Plays `recording` back and returns its dump.
  json Replayed(const std::string& recording) {
    const ProgramResult r = RunProgram("--replay " + recording + " --headless --dump " + (dir / "replayed.json"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return ReadJsonFile(dir / "replayed.json");
  }
  // `recording` plays back to the state `recorded` ended in.
  void ExpectPlaysBackTo(const json& recorded, const std::string& recording) {
    const json replayed = Replayed(recording);
    EXPECT_EQ(Differences(recorded, replayed), "");
    EXPECT_EQ(recorded, replayed);
  }
  // The parts of two dumps that differ, by name (empty when they are equal).
  static std::string Differences(const json& a, const json& b) {
    std::string out;
    for (const auto& [k, v] : a.items())
      if (!b.contains(k) || b[k] != v) out += k + " ";
    for (const auto& [k, v] : b.items())
      if (!a.contains(k)) out += k + " ";
    return out;
  }
  TempDir dir;
};

// Random taps anywhere, presses of every target, development keys.
std::string RandomScript(unsigned seed, double seconds) {
  std::mt19937 r(seed);
  std::uniform_real_distribution<double> t(0.05, seconds), x(0, 1080), y(0, 1920), u(0, 1);
  const char* keys = "YUWXTRQ";
  const char* targets[] = {"start", "retry", "upgrade.jumper", "upgrade.speed", "upgrade.income", "merge"};
  std::string s;
  for (int i = 0; i < 400; ++i) {
    char line[96];
    const double p = u(r);
    if (p < 0.1) std::snprintf(line, sizeof line, "%.3f key %c\n", t(r), keys[r() % 7]);
    else if (p < 0.17)
      std::snprintf(line, sizeof line, "%.3f drag %.1f %.1f %.1f %.1f %.2f\n", t(r), x(r), y(r), x(r), y(r), u(r));
    else if (p < 0.2)
      std::snprintf(line, sizeof line, "%.3f hold %s %.2f\n", t(r), u(r) < 0.5 ? "left" : "right", u(r));
    else if (p < 0.45) std::snprintf(line, sizeof line, "%.3f press %s\n", t(r), targets[r() % 6]);
    else std::snprintf(line, sizeof line, "%.3f tap %.1f %.1f\n", t(r), x(r), y(r));
    s += line;
  }
  return s;
}

TEST_F(Replay, AHeadlessRunWithRandomInputPlaysBackToTheSameState) {
  // Some progress first, so that the recording starts from a stored game.
  Store("totalCoin float 2500");
  Store("slot_0 int 3");
  Store("upg2Level int 12");
  for (unsigned seed : {1u, 2u}) {
    const std::string script = Write("s.txt", RandomScript(seed, 40.0));
    const std::string rec = dir / "run.rec";
    SCOPED_TRACE("seed " + std::to_string(seed));
    const json recorded = Recorded("--headless --autoplay --seconds 40 --script " + script, rec);
    ASSERT_TRUE(recorded.is_object());
    EXPECT_GT(recorded["jumpEvents"].get<int>(), 5);
    ExpectPlaysBackTo(recorded, rec);
  }
}

TEST_F(Replay, ALowFrameRateRunPlaysBackStepForStep) {
  // At 2 fps every frame is played as five steps of 0.1 s; the recording
  // keeps the steps, and taps land in the first step of their frame.
  const std::string script = Write("s.txt", RandomScript(5, 30.0));
  const std::string rec = dir / "slow.rec";
  const json recorded = Recorded("--headless --autoplay --fps 2 --seconds 30 --script " + script, rec);
  ASSERT_TRUE(recorded.is_object());
  EXPECT_EQ(recorded["frame"], 300) << "60 frames of five steps";
  EXPECT_GT(recorded["jumpEvents"].get<int>(), 10);
  ExpectPlaysBackTo(recorded, rec);
}

TEST_F(Replay, TheRunnerSceneWithDragsAndHeldKeysPlaysBackToo) {
  const std::string script = Write("s.txt", RandomScript(7, 12.0));
  const std::string rec = dir / "runner.rec";
  const json recorded = Recorded("--headless --scene runner --seconds 12 --script " + script, rec);
  ASSERT_TRUE(recorded.is_object());
  std::ifstream in(rec);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* item : {" down ", " move ", " up ", " keyup "})
    EXPECT_NE(text.find(item), std::string::npos) << item;
  ExpectPlaysBackTo(recorded, rec);
}

TEST_F(Replay, TheStoreAtTheStartComesBackBitForBit) {
  // Values the game would clamp or never write itself, and a key no table knows.
  Store("totalCoin float -0");
  Store("upg1Level int 2147483647");
  Store("soundLevel int 5");
  Store("odd%key float 1e-45");
  const std::string rec = dir / "run.rec";
  const json recorded = Recorded("--headless --seconds 2 --seed 9", rec);
  ASSERT_TRUE(recorded.is_object());
  const json replayed = Replayed(rec);
  EXPECT_EQ(Differences(recorded, replayed), "");
  EXPECT_EQ(recorded["store"], replayed["store"]);
  EXPECT_EQ(recorded["warnings"], replayed["warnings"]);
  // Playing back never touches the player's progress.
  EXPECT_EQ(RunProgram("store get soundLevel" + Data()).output.substr(0, 2), "5\n");
}

TEST_F(Replay, ARecordingCutShortByADeathStillPlaysWhatItHas) {
  const std::string rec = dir / "run.rec";
  ASSERT_EQ(RunProgram("--headless --seconds 3 --seed 4 --record " + rec + Data()).exitCode, 0);
  std::ifstream in(rec);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(text.find("\nend 180\n"), std::string::npos);
  // Cut after frame 100, as a kill would leave it: after its line's newline,
  // or before it (the last line whole all the same).
  const size_t frame101 = text.find("\n101 ");
  ASSERT_NE(frame101, std::string::npos);
  const size_t frame102 = text.find("\n102 ");
  ASSERT_NE(frame102, std::string::npos);
  const size_t lastOf101 = text.rfind("\n", frame102 - 1);
  const std::string frame101Line = text.substr(lastOf101 + 1, frame102 - lastOf101 - 1);
  ASSERT_EQ(frame101Line.substr(0, 10), "101 frame ");
  const auto tornLine = std::count(text.begin(), text.begin() + frame101, '\n') + 2;
  struct Case {
    std::string text;  // what the file holds
    int frames;        // the frames it plays
    std::string says;  // in the messages
  } cases[] = {
      {text.substr(0, frame101 + 1), 100, "ends without its end line"},
      // Frame 100's line whole but for its newline.
      {text.substr(0, frame101), 100, "ends without its end line"},
      // The last line cut in the middle of a word.
      {text.substr(0, frame101 + 7), 100, "line " + std::to_string(tornLine) + " is cut short"},
      // The last frame's line whole but for its newline.
      {text.substr(0, frame102), 101, "ends without its end line"},
      {text.substr(0, text.size() - 1), 180, ""},
  };
  for (const Case& c : cases) {
    const std::string shortRec = Write("short.rec", c.text);
    const ProgramResult r = RunProgram("--replay " + shortRec + " --dump " + (dir / "short.json"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(ReadJsonFile(dir / "short.json")["frame"], c.frames) << c.says;
  }
  // With its end line, a file must read whole.
  const std::string torn = Write("torn.rec", text + "181 fra");
  EXPECT_EQ(RunProgram("--replay " + torn + " --headless").exitCode, 2);
}

TEST_F(Replay, ABrokenRecordingIsRefusedWithTheLineThatBreaksIt) {
  const std::string head = "skipline-recording 1\nseed 3\nscreen 1080 1920\n";
  struct Case {
    std::string text;
    std::string says;
  } cases[] = {
      {"", "empty"},
      {"a skipline save\n", "not a skipline recording"},
      {head + "1 frame 0.0166\n3 frame 0.0166\n", "line 5: frame 3 where frame 2 was due"},
      {head + "1 frame nan\n", "line 4: a frame takes its length"},
      {head + "1 frame 3.4e38\n1 frame 3.4e38\n", "line 4: a frame lasts at most 0.1 s"},
      {head + "1 frame 1e9\n2 frame 1e9\n3 frame 1e9\n", "line 4: a frame lasts at most 0.1 s"},
      // Bytes a terminal would act on come back escaped.
      {head + "1 \033]0;owned\007 x\n", "unknown item \"\\x1b]0;owned\\x07\""},
      {head + std::string("1 a\0b\xff\n", 7), "unknown item \"a\\x00b\\xff\""},
      {head + "1 frame -1\n", "line 4"},
      {head + "1 tap 1 2 3\n", "line 4: tap takes x and y"},
      {head + "1 key nokey\n", "unknown key"},
      {head + "1 jump\n", "unknown item \"jump\""},
      {head + "1 frame 0.01\nstore int level 3\n", "before the first frame"},
      {head + "store int level 99999999999\n", "not a 32-bit integer"},
      {head + "store float totalCoin 500\n", "8 hex digits"},
      {head + "store int bad%zzkey 1\n", "line 4"},
      {head + "screen 0 0\n", "line 4: screen takes"},
      {head + "scene 7\n", "line 4: scene takes"},
      {head + "1 move 3\n", "move takes x and y"},
      {"skipline-recording 1\n1 frame 0.01\n", "after the seed and the screen"},
      {head + "1 frame 0.01\nend 7\n", "names 7 frames, the file has 1"},
      {head + "1 frame 0.01\nend 1\n2 frame 0.01\n", "nothing may follow"},
      {head + std::string(2 << 20, 'x') + "\n", "longer than"},
  };
  for (const Case& c : cases) {
    const std::string rec = Write("bad.rec", c.text);
    const ProgramResult r = RunProgram("--replay " + rec + " --headless");
    EXPECT_EQ(r.exitCode, 2) << c.says << "\n" << r.output.substr(0, 300);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output.substr(0, 300);
    EXPECT_LT(r.output.size(), 1000u) << "a message, not an echo of the file";
    for (const char ch : r.output) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7f)) << int(ch);
  }
  EXPECT_EQ(RunProgram("--replay " + (dir / "missing.rec")).exitCode, 105) << "CLI's own check for a missing file";
  const std::string ok = Write("ok.rec", head + "1 frame 0.01\nend 1\n");
  EXPECT_EQ(RunProgram("--replay " + ok + " --autoplay").exitCode, 2);
}

TEST_F(Replay, AMessageInARecordingReachesTheTerminalEscaped) {
  const std::string rec = Write("warn.rec",
                                "skipline-recording 1\nseed 3\nscreen 1080 1920\n1 warn %1B]0;owned%07%00%FF\n"
                                "1 frame 0.01\nend 1\n");
  const ProgramResult r = RunProgram("--replay " + rec + " --headless");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("skipline: \\x1b]0;owned\\x07\\x00\\xff\n"), std::string::npos) << r.output;
  for (const char ch : r.output) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7f)) << int(ch);
}

// Runs only with a display (for example under xvfb-run): a real window's
// frames have lengths of their own, and the recording keeps each of them.
TEST_F(Replay, AWindowedSessionWithPurchasesAndMergesPlaysBackHeadless) {
  // A display of its own when it can have one: a window of another test on
  // a shared display takes the focus, and the game pauses in the background.
  const bool ownDisplay = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
  if (!ownDisplay && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display and no xvfb-run";
  Store("totalCoin float 100000");
  const std::string rec = dir / "window.rec";
  const std::string display = ownDisplay ? "-a -s \"-screen 0 1280x1024x24\" " : "";
  // The GL driver is unloaded before the sanitizer's leak check and leaves
  // allocations it cannot name: the windowed game goes without the check;
  // its playback below is checked.
  const json recorded =
      Recorded("--autoplay --no-vsync --seconds 8", rec,
               "timeout 300 env ASAN_OPTIONS=detect_leaks=0 " + (ownDisplay ? "xvfb-run " + display : std::string()));
  ASSERT_TRUE(recorded.is_object());
  EXPECT_GT(recorded["store"]["upg1Level"]["value"].get<int>(), 1) << "the autoplayer bought jumpers";
  ExpectPlaysBackTo(recorded, rec);
}

}  // namespace
}  // namespace skipline::testing
