// The analytics log: one flushed JSON line per event, scores as the float
// the game sent, and no crash when the file cannot be had.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/analytics.h"
#include "platform/backends/data_dir.h"
#include "platform/backends/jsonl_analytics.h"

namespace {

namespace fs = std::filesystem;
using platform::IsoUtcTime;
using platform::JsonLinesAnalytics;
using ::testing::HasSubstr;
using Clock = std::chrono::system_clock;

// Owns a scratch folder for one test. Destruction removes it with all its contents, so whatever
// writes into it should be closed by then.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp replaces the six X's in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/skipline-analytics-XXXXXX";
    path = mkdtemp(name) ? name : "";
  }
  ~TempDir() {
    // The overloads that take an error_code report failure instead of throwing; an exception
    // leaving a destructor would end the whole test run.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Opens the file anew on each call, so it sees what has really been written out, not what a sink
// still buffers. A missing file gives an empty list, and the newline after the last line adds no
// extra entry.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Clock::time_point AtMs(int64_t ms) { return Clock::time_point(std::chrono::milliseconds(ms)); }

// The seconds must be rounded down, not towards zero. 1700000000123 splits into 1700000000 s and
// 123 ms, while -1 has to become second -1 plus 999 ms, which is 23:59:59.999 of the day before;
// truncation would give second 0 and -1 ms.
TEST(IsoUtcTime, WritesUtcWithMilliseconds) {
  struct Case {
    int64_t ms;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1700000000123, "2023-11-14T22:13:20.123Z"},
      {951782400000, "2000-02-29T00:00:00.000Z"},  // a leap day
      {4102444799999, "2099-12-31T23:59:59.999Z"},
      {-1, "1969-12-31T23:59:59.999Z"},  // milliseconds never go negative
  };
  for (const Case& c : cases) EXPECT_EQ(IsoUtcTime(AtMs(c.ms)), c.text) << c.ms;
}

class JsonLinesTest : public ::testing::Test {
 protected:
  // Must stay declared before path: members are initialised in this order, and path is built from
  // the folder's name.
  TempDir dir;
  std::string path = dir.path + "/logs/analytics.jsonl";  // the folder does not exist yet
};

TEST_F(JsonLinesTest, WritesOneFlushedLinePerEvent) {
  std::vector<std::string> messages;
  JsonLinesAnalytics sink(path, messages);
  EXPECT_TRUE(messages.empty());
  ASSERT_TRUE(sink.IsOpen());
  // A fixed clock lets the test compare whole lines, time included.
  sink.SetClock([] { return AtMs(1700000000123); });

  sink.GameStarted();
  // Read while the sink is still open: the line must already be on disk.
  ASSERT_EQ(Lines(path), std::vector<std::string>{R"({"event":"game_started","time":"2023-11-14T22:13:20.123Z"})"});
  // 12.3f widened to a double is about 12.3000001907, so the expected 12.3 shows that the number
  // is written with a float's digits.
  sink.GameFinished(12.3f);
  ASSERT_EQ(Lines(path).size(), 2u);
  EXPECT_EQ(Lines(path)[1], R"({"event":"game_finished","score":12.3,"time":"2023-11-14T22:13:20.123Z"})");
}

TEST_F(JsonLinesTest, ScoresReadBackAsTheSameFloat) {
  const float scores[] = {12.3f,
                          0.1f,
                          1.0f / 3.0f,
                          0.0f,
                          -0.0f,
                          100.0f,
                          16777216.0f,
                          123456.79f,
                          FLT_MAX,
                          FLT_MIN,
                          std::numeric_limits<float>::denorm_min(),
                          -7.25f};
  {
    // The inner block destroys the sink before the file is read back.
    std::vector<std::string> messages;
    JsonLinesAnalytics sink(path, messages);
    for (float s : scores) sink.GameFinished(s);
  }
  const auto lines = Lines(path);
  // Has to be an ASSERT, because the loop below uses the line number as an index into scores.
  ASSERT_EQ(lines.size(), std::size(scores));
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto j = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(j["event"], "game_finished");
    ASSERT_TRUE(j["score"].is_number()) << lines[i];
    // The text itself, read as a float, must give the float back exactly;
    // and it carries no more digits than a float needs.
    const std::string text = j["score"].dump();
    // strtof rounds the decimal text straight to a float; going through a double could round
    // twice.
    const float back = std::strtof(text.c_str(), nullptr);
    // Compares bytes because == would accept 0.0f in place of -0.0f.
    EXPECT_EQ(std::memcmp(&back, &scores[i], sizeof back), 0) << lines[i];
    // Nine significant digits identify a float. The longest form is a sign, nine digits, a point
    // and an exponent such as e-38: 1 + 9 + 1 + 4 = 15 characters.
    EXPECT_LE(text.size(), 15u) << lines[i];
  }
  // The comma belongs to the pattern: it proves the number ends there and is not the start of
  // 12.300000190734863.
  EXPECT_THAT(lines[0], HasSubstr(R"("score":12.3,)"));
  EXPECT_THAT(lines[1], HasSubstr(R"("score":0.1,)"));
}

// JSON has no notation for NaN or infinity. A bare nan in the line would make the parse below
// throw, so null keeps the line readable.
TEST_F(JsonLinesTest, ANonFiniteScoreIsWrittenAsNull) {
  std::vector<std::string> messages;
  JsonLinesAnalytics sink(path, messages);
  sink.GameFinished(std::numeric_limits<float>::quiet_NaN());
  sink.GameFinished(-std::numeric_limits<float>::infinity());
  for (const std::string& line : Lines(path)) EXPECT_TRUE(nlohmann::json::parse(line)["score"].is_null()) << line;
  // Without this count the loop above would also pass on an empty file.
  EXPECT_EQ(Lines(path).size(), 2u);
}

TEST_F(JsonLinesTest, TheRealClockIsUtcAndNow) {
  std::vector<std::string> messages;
  JsonLinesAnalytics sink(path, messages);
  // No clock is set here, so the sink's own is used. The two readings bracket the event, and the
  // comparisons allow equality because all three may fall in the same millisecond.
  const std::string before = IsoUtcTime(Clock::now());
  sink.GameStarted();
  const std::string after = IsoUtcTime(Clock::now());
  const std::string time = nlohmann::json::parse(Lines(path).at(0))["time"];
  // ISO-8601 texts of one shape sort as the times they name.
  EXPECT_LE(before, time);
  EXPECT_LE(time, after);
}

TEST_F(JsonLinesTest, AppendsToTheLogOfEarlierRuns) {
  for (int run = 0; run < 3; ++run) {
    std::vector<std::string> messages;
    JsonLinesAnalytics sink(path, messages);
    // The sink is destroyed at the end of each pass, so the next one opens an existing file. An
    // open that truncated would leave one line instead of three.
    sink.GameStarted();
  }
  EXPECT_EQ(Lines(path).size(), 3u);
}

TEST_F(JsonLinesTest, AFullLogStartsAfreshAndKeepsOneOldLog) {
  std::vector<std::string> messages;
  const std::string line = R"({"event":"game_started","time":"2023-11-14T22:13:20.123Z"})";
  // The extra byte is the newline that ends each line in the file.
  const uint64_t lineBytes = line.size() + 1;
  for (int run = 0; run < 2; ++run) {  // a second run goes on counting from the file's size
    JsonLinesAnalytics sink(path, messages);
    // The fixed time makes each event exactly as long as the sample line, so the limit below is
    // worth ten events.
    sink.SetClock([] { return AtMs(1700000000123); });
    sink.SetRotateBytes(10 * lineBytes);
    // The first run writes ten lines, rotates and leaves three. The second adds seven to reach
    // ten, rotates over the earlier .1 file and leaves six. Had it counted from zero, the current
    // log would not end at six.
    for (int i = 0; i < 13; ++i) sink.GameStarted();
  }
  EXPECT_TRUE(messages.empty());
  // 26 lines: ten, ten, six; the first ten are gone.
  EXPECT_EQ(Lines(path + ".1").size(), 10u);
  EXPECT_EQ(Lines(path).size(), 6u);
  EXPECT_FALSE(fs::exists(path + ".2"));
  EXPECT_EQ(JsonLinesAnalytics::kRotateBytes, 1u << 20);
}

TEST_F(JsonLinesTest, ALinkInTheLogsPlaceIsMovedAsideAndNeverFollowed) {
  const std::string outside = dir.path + "/outside.txt";
  std::ofstream(outside) << "not a log\n";
  // The sink would make this folder itself, but the link has to be in place before the sink opens.
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink(outside, path);
  std::vector<std::string> messages;
  JsonLinesAnalytics sink(path, messages);
  sink.GameStarted();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], HasSubstr("was a link; it was moved aside"));
  // Unchanged content shows that the link's target was neither truncated nor appended to.
  EXPECT_EQ(Lines(outside), std::vector<std::string>{"not a log"});
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(Lines(path).size(), 1u);
}

TEST(RecordingAnalytics, KeepsTheLatestEventsAndCountsThemAll) {
  platform::RecordingAnalytics record;
  // Comes to 4096 + 904 = 5000 events with scores 0 to 4999. The first 904 drop out, so the oldest
  // one kept has score 904.
  const size_t total = platform::RecordingAnalytics::kKeptEvents + 904;
  for (size_t i = 0; i < total; ++i) record.GameFinished(float(i));
  EXPECT_EQ(record.events.size(), platform::RecordingAnalytics::kKeptEvents);
  EXPECT_EQ(record.eventCount, total);
  EXPECT_EQ(record.events.front().score, 904.0f) << "the oldest go first";
  EXPECT_EQ(record.events.back().score, float(total - 1));
  EXPECT_EQ(platform::RecordingAnalytics::kKeptEvents, 4096u);
}

TEST_F(JsonLinesTest, AFileThatCannotBeOpenedCostsOneMessageAndNoEvents) {
  // A regular file stands where a folder is needed, so creating the path fails even for root, whom
  // permissions would not stop.
  std::ofstream(dir.path + "/blocker") << "a file";
  const std::string blocked = dir.path + "/blocker/analytics.jsonl";
  std::vector<std::string> messages;
  JsonLinesAnalytics sink(blocked, messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], HasSubstr(blocked));
  EXPECT_THAT(messages[0], HasSubstr("Not a directory"));
  EXPECT_FALSE(sink.IsOpen());
  sink.GameStarted();
  sink.GameFinished(1.0f);
  EXPECT_EQ(sink.Messages().size(), 1u);
}

TEST_F(JsonLinesTest, AFullDiskStopsTheLogWithOneMessage) {
  // This device opens normally and fails each write for lack of space, so the error first shows at
  // an event and not at opening.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::vector<std::string> messages;
  JsonLinesAnalytics sink("/dev/full", messages);
  ASSERT_TRUE(messages.empty());
  std::vector<std::string> reported;
  // The failure comes after construction, so it is collected through the handler. Five events must
  // still give one message, as the log closes at the first failure.
  sink.SetMessageHandler([&](const std::string& m) { reported.push_back(m); });
  for (int i = 0; i < 5; ++i) sink.GameFinished(float(i));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_THAT(reported[0], HasSubstr("/dev/full"));
  EXPECT_THAT(reported[0], HasSubstr("No space left"));
  EXPECT_FALSE(sink.IsOpen());
}

// ---------------------------------------------------------------- the data folder

// Sets environment variables for one test and puts them back afterwards.
class EnvTest : public ::testing::Test {
 protected:
  // A null value unsets the variable. Going through this method, and not setenv directly, is what
  // gets the old value restored.
  void Set(const char* name, const char* value) {
    // Saves at the first change only; a second Set of the same name would otherwise record the
    // test's own value as the original.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // An empty optional means the variable was not set, which differs from being set to an empty
      // string.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Restoring in the destructor also covers a test that an ASSERT ends early.
  ~EnvTest() override {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(EnvTest, DataDirFollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* dir;
  } cases[] = {
      {"/data", "/home/ann", "/data/skipline"},
      {"/data/", "/home/ann", "/data/skipline"},
      {"/", "/home/ann", "/skipline"},
      {nullptr, "/home/ann", "/home/ann/.local/share/skipline"},
      {"", "/home/ann", "/home/ann/.local/share/skipline"},              // empty: ignored
      {"relative/dir", "/home/ann", "/home/ann/.local/share/skipline"},  // relative: ignored
      {nullptr, "/home/ann/", "/home/ann/.local/share/skipline"},
  };
  // The environment carries over from row to row, so each row sets both variables, null included.
  for (const Case& c : cases) {
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(platform::DefaultDataDir(), c.dir) << (c.xdg ? c.xdg : "(unset)") << " / " << c.home;
  }
}

TEST_F(EnvTest, WithoutAHomeTheUserDatabaseNamesIt) {
  // Both must go: either one, if usable, would settle the folder before the user database is
  // asked.
  Set("XDG_DATA_HOME", nullptr);
  Set("HOME", nullptr);
  const passwd* pw = getpwuid(getuid());
  ASSERT_TRUE(pw && pw->pw_dir && pw->pw_dir[0] == '/') << "this machine has no home folder for the test user";
  EXPECT_EQ(platform::DefaultDataDir(), std::string(pw->pw_dir) + "/.local/share/skipline");
}

TEST(DataDir, FilesLiveDirectlyInTheFolder) {
  EXPECT_EQ(platform::StoreFileIn("/d"), "/d/settings.db");
  // A trailing slash on the folder must not produce a double one.
  EXPECT_EQ(platform::StoreFileIn("/d/"), "/d/settings.db");
  EXPECT_EQ(platform::AnalyticsFileIn("/d"), "/d/analytics.jsonl");
}

}  // namespace
