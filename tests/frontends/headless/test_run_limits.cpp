// What a run keeps and how long it runs are bounded: flags that would run
// for ever, scripts from endless files or with huge lines, floods of
// warnings, and the record of sounds and log lines of a long run.
#include <sys/stat.h>

#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "tests/run_game.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

// Feeds the game input that would make it run, read or report without end, and checks that it
// refuses or keeps a bounded amount. The RunLimits tests start the whole program and judge its
// exit code, its output or the JSON dump that Play returns, while the RunRecords tests drive the
// audio, log and engine classes in this process. The sizes of kept records come from the classes'
// own constants and follow a changed limit; message texts and script limits are spelled out here
// and must be changed by hand.
class RunLimits : public DataFolder {};

TEST_F(RunLimits, RunLengthsThatWouldNeverEndAreRefused) {
  for (const char* seconds : {"nan", "-nan", "inf", "1e20", "1000001", "-3"}) {
    for (const char* mode : {"--headless", "--headless --screenshot x.png"}) {
      // A run that is taken would not end: the time limit stops it (exit 124).
      GameRun r = RunSkipline(std::string(mode) + " " + Data() + " --seconds " + seconds, "timeout 20 ");
      EXPECT_EQ(r.exitCode, 2) << seconds << " " << mode << ": " << r.output;
      // The value is quoted as it was typed: "1e20" comes back as "1e20", not as a number printed
      // anew.
      EXPECT_NE(r.output.find("--seconds must be a number of game seconds from 0 to 1000000, not \"" +
                              std::string(seconds) + "\""),
                std::string::npos)
          << r.output;
    }
  }
  // A length inside the range runs to its end, so the refusals above come from the values and not
  // from the flag or the data folder.
  EXPECT_EQ(RunSkipline("--headless " + Data() + " --seconds 0.5").exitCode, 0);
}

TEST_F(RunLimits, ACameraPlacementThatIsNotAFiniteNumberIsRefused) {
  // Each pair holds the words for the command line and the same words quoted as the message
  // repeats them. 1e30 is finite, so that row tests the range and not the check for nan and inf.
  const std::pair<std::string, std::string> places[] = {
      {"nan 1 2 3 4 5", "\"nan\" \"1\" \"2\" \"3\" \"4\" \"5\""},
      {"0 10 -20 0 0 inf", "\"0\" \"10\" \"-20\" \"0\" \"0\" \"inf\""},
      {"0 1e30 0 0 0 0", "\"0\" \"1e30\" \"0\" \"0\" \"0\" \"0\""},
  };
  for (const auto& [place, named] : places) {
    GameRun r = RunSkipline("--screenshot x.png --seconds 0.1 " + Data() + " --shot-camera " + place);
    EXPECT_EQ(r.exitCode, 2) << place << ": " << r.output;
    EXPECT_NE(r.output.find("--shot-camera takes six numbers (X Y Z TX TY TZ) within +-1000000, not " + named),
              std::string::npos)
        << r.output;
  }
}

TEST_F(RunLimits, AHugeScriptLineIsRefusedAndEchoedShort) {
  const std::string huge(10 * 1024 * 1024, 'x');
  // The huge text stands as the verb, as a word after a known verb, and alone with no time and no
  // newline. At 10 MiB each script is over the 4 MiB limit too, so the line limit has to strike
  // first.
  for (const std::string& line : {"0.5 " + huge + "\n", "0.5 key " + huge + "\n", huge}) {
    GameRun r = RunSkipline("--headless " + Data() + " --seconds 1 --script " + Write("s.txt", line).string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_LT(r.output.size(), 400u) << "the line is not echoed whole: " << r.output.substr(0, 400);
    EXPECT_NE(r.output.find("script line 1: the line is longer than 4096 characters"), std::string::npos)
        << r.output.substr(0, 400);
  }
  // A long word on a line of allowed length is cut in the message as well.
  const std::string word(4000, 'v');
  // With "1 " before it the line has 4002 characters, under the 4096 allowed, so it gets as far as
  // the verb check.
  GameRun r =
      RunSkipline("--headless " + Data() + " --seconds 1 --script " + Write("s.txt", "1 " + word + "\n").string());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_LT(r.output.size(), 400u) << r.output.substr(0, 400);
  EXPECT_NE(r.output.find("unknown verb"), std::string::npos) << r.output.substr(0, 400);
}

TEST_F(RunLimits, AScriptFromAnEndlessFileIsAnErrorNotAnEmptyScript) {
  // /dev/zero gives zero bytes and no newline: one line without an end, which only the line limit
  // can stop.
  GameRun zero = RunSkipline("--headless " + Data() + " --seconds 1 --script /dev/zero");
  EXPECT_EQ(zero.exitCode, 2) << zero.output;
  EXPECT_NE(zero.output.find("longer than 4096 characters"), std::string::npos) << zero.output;

  // A pipe that never ends, of lines that are all fine.
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  GameRun endless;
  // Opening a fifo to write blocks until a reader opens it, so yes runs in the background. Each
  // line is 10 bytes, so 4 MiB is passed after some 419,000 lines. Once the game closes the fifo,
  // yes ends on the broken pipe.
  const std::string cmd = "(yes '0.1 key Y' > " + fifo + " 2>/dev/null &); " + SKIPLINE_BINARY + " --headless " +
                          Data() + " --seconds 1 --script " + fifo + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) endless.output.append(buf, n);
  const int status = pclose(p);
  // A game ended by a signal has no exit code and counts as -1, which fails here.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << endless.output.substr(0, 400);
  EXPECT_NE(endless.output.find("the script is longer than 4 MiB"), std::string::npos) << endless.output.substr(0, 400);
}

TEST_F(RunLimits, AFloodOfWarningsKeepsTheFirstThousandAndCountsTheRest) {
  // Every line presses a target that is not on screen: one warning each.
  std::string script;
  // At 16 bytes a line the script is 320,000 bytes, well under the 4 MiB limit. The line number in
  // each warning makes the texts differ, so they are not dropped as repeats.
  for (int i = 0; i < 20000; ++i) script += "0.5 press retry\n";
  json d = Play(1.0, script);
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d["warnings"].size(), platform::Engine::kKeptWarnings);
  EXPECT_EQ(d["warningsNotKept"], 20000 - platform::Engine::kKeptWarnings);
  EXPECT_EQ(d["warnings"][0], "script line 1: target \"retry\" is not on screen");
  EXPECT_NE(last.output.find("the rest are not shown"), std::string::npos);
  EXPECT_LT(last.output.size(), 100000u) << "the terminal is not flooded either";
}

TEST_F(RunLimits, ALongRunKeepsOnlyTheLatestSounds) {
  // The fastest rope for 25 minutes (at ten frames a second, cheap under
  // the sanitizer): more plays than are kept.
  ASSERT_EQ(Store("set upg2Level int 40").exitCode, 0);
  json d = Play(1500.0, "", "--fps 10");
  ASSERT_TRUE(d.is_object());
  const uint64_t played = d["soundsPlayed"].get<uint64_t>();
  EXPECT_GT(played, platform::RecordingAudio::kKeptPlays) << "the run must play more than is kept";
  ASSERT_EQ(d["sounds"].size(), platform::RecordingAudio::kKeptPlays);
  EXPECT_GT(d["sounds"][0]["time"].get<double>(), 60.0) << "the oldest plays went first";
  EXPECT_GT(d["sounds"].back()["time"].get<double>(), 1490.0) << "the latest are kept";
}

TEST(RunRecords, SoundsAndLogLinesAreKeptLatestFirstAndCountedAll) {
  platform::RecordingAudio audio;
  platform::DevLog log;
  platform::AudioClip clip;
  clip.name = "Pop";
  // The extra 7 keeps the count off a multiple of the limit. Were the limit 100, n would be 307
  // and the plays kept would have times 207 to 306.
  const size_t n = platform::RecordingAudio::kKeptPlays * 3 + 7;
  for (size_t i = 0; i < n; ++i) {
    audio.PlayOneShot(clip, 1.0f, double(i));
    log.Write("line " + std::to_string(i));
  }
  EXPECT_EQ(audio.plays.size(), platform::RecordingAudio::kKeptPlays);
  EXPECT_EQ(audio.playCount, n);
  EXPECT_EQ(audio.plays.front().time, double(n - platform::RecordingAudio::kKeptPlays));
  EXPECT_EQ(audio.plays.back().time, double(n - 1));
  // n is derived from the audio limit, so this holds only while kKeptLines is not above n.
  EXPECT_EQ(log.Lines().size(), platform::DevLog::kKeptLines);
  EXPECT_EQ(log.LinesWritten(), n);
  EXPECT_EQ(log.Lines().back(), "line " + std::to_string(n - 1));
}

TEST(RunRecords, WarningsAreToldOnceAndStopAtTheirLimit) {
  platform::Engine engine;
  engine.echoWarnings = false;
  // The first round fills the list and counts 50 beyond it. In the second the kept texts are
  // repeats and not counted, but the last 50 were never kept and count again: 100 in all.
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < platform::Engine::kKeptWarnings + 50; ++i) engine.Warn("problem " + std::to_string(i));
  EXPECT_EQ(engine.Warnings().size(), platform::Engine::kKeptWarnings);
  EXPECT_EQ(engine.Warnings().back(), "problem " + std::to_string(platform::Engine::kKeptWarnings - 1));
  EXPECT_EQ(engine.WarningsNotKept(), 100u) << "the fifty beyond the limit, both rounds";
}

}  // namespace
}  // namespace skipline::testing
