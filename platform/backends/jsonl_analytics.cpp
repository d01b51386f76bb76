// Analytics events as JSON lines in a file (see jsonl_analytics.h).
#include "platform/backends/jsonl_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/backends/data_dir.h"
#include "platform/backends/quarantine.h"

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
  std::string problem, note;
  if (file.has_parent_path() && !PrepareDataFolder(file.parent_path().string(), problem, note)) {
    messages_.push_back("cannot open the analytics log " + path + ": " + problem +
                        "; events are not recorded this run");
  } else {
    if (!note.empty()) messages_.push_back(note);
    // A link in the log's place would have events written wherever it points.
    if (std::string aside, error; IsLink(path)) {
      if (MoveAside(path, {}, aside, error))
        messages_.push_back("the analytics log " + path + " was a link; it was moved aside to " + aside +
                            " and not followed");
      else messages_.push_back("the analytics log " + path + " is a link and could not be moved aside (" + error + ")");
    }
    if (!OpenFile())
      messages_.push_back("cannot open the analytics log " + path + " (" + std::strerror(errno) +
                          "); events are not recorded this run");
  }
  messages.insert(messages.end(), messages_.begin(), messages_.end());
}

bool JsonLinesAnalytics::OpenFile() {
  // The player's file: 0600 from the start, however the umask is set.
  const int fd = OpenMadePrivateFile(path_, O_APPEND);
  if (fd < 0) return false;
  struct stat st {};
  regular_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);  // a device (/dev/full) is never rotated
  size_ = regular_ ? static_cast<uint64_t>(st.st_size) : 0;
  file_ = ::fdopen(fd, "a");
  if (!file_) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  return true;
}

bool JsonLinesAnalytics::Rotate() {
  std::fclose(file_);
  file_ = nullptr;
  // rename() replaces the old log (a link there too, never what it points to).
  if (std::rename(path_.c_str(), (path_ + ".1").c_str()) != 0) return false;
  return OpenFile();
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
  const bool rotated = regular_ && size_ > 0 && size_ + line.size() + 1 > rotateBytes_ ? Rotate() : true;
  const bool written = rotated && std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                       std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (written) {
    size_ += line.size() + 1;
    return;
  }
  const int error = errno;
  // A half-written line may be on disk now; appending more after it would
  // glue two events together, so the log stops here for this run.
  if (file_) std::fclose(file_);
  file_ = nullptr;
  messages_.push_back("cannot write to the analytics log " + path_ + " (" + std::strerror(error) +
                      "); further events are not recorded this run");
  if (handler_) handler_(messages_.back());
}

}  // namespace platform
