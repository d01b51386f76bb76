// Analytics events as JSON lines in a file (see jsonl_analytics.h).
#include "platform/backends/jsonl_analytics.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/backends/data_dir.h"

namespace platform {
namespace {

// A JSON value whose floats are floats: the writer then prints a score as the
// shortest text of the float itself ("12.3"), not of the double it widens to
// ("12.300000190734863").
using FloatJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

}  // namespace

std::string IsoUtcTime(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const int64_t ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  // Floor division, so times before 1970 still get 0 … 999 milliseconds.
  int64_t secs = ms / 1000, milli = ms % 1000;
  if (milli < 0) {
    milli += 1000;
    secs -= 1;
  }
  const std::time_t tt = static_cast<std::time_t>(secs);
  std::tm utc{};
  gmtime_r(&tt, &utc);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(milli));
  return text;
}

JsonLinesAnalytics::JsonLinesAnalytics(const std::string& path, std::vector<std::string>& messages)
    : path_(path), clock_([] { return std::chrono::system_clock::now(); }) {
  const std::filesystem::path file(path);
  std::error_code ec;
  if (file.has_parent_path()) MakePrivateFolders(file.parent_path().string(), ec);
  // The player's file: 0600, however the umask is set.
  if (!ec && MakePrivateFile(path, ec)) {
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) ec = std::error_code(errno, std::generic_category());
  }
  if (!file_) {
    messages_.push_back("cannot open the analytics log " + path + " (" + ec.message() +
                        "); events are not recorded this run");
    messages.push_back(messages_.back());
  }
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
  if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::GameStarted() {
  FloatJson j;
  j["event"] = "game_started";
  j["time"] = IsoUtcTime(clock_());
  WriteLine(j.dump());
}

void JsonLinesAnalytics::GameFinished(float score) {
  FloatJson j;
  j["event"] = "game_finished";
  j["score"] = score;  // NaN and infinities come out as null
  j["time"] = IsoUtcTime(clock_());
  WriteLine(j.dump());
}

void JsonLinesAnalytics::WriteLine(const std::string& line) {
  if (!file_) return;
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                       std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (written) return;
  const int error = errno;
  // A half-written line may be on disk now; appending more after it would
  // glue two events together, so the log stops here for this run.
  std::fclose(file_);
  file_ = nullptr;
  messages_.push_back("cannot write to the analytics log " + path_ + " (" + std::strerror(error) +
                      "); further events are not recorded this run");
  if (handler_) handler_(messages_.back());
}

}  // namespace platform
