#pragma once
// The desktop stand-in for the publisher's analytics kit: every event becomes
// one JSON line appended to a file (by default <data dir>/analytics.jsonl):
//   {"event":"game_started","time":"2026-12-22T19:03:38.123Z"}
//   {"event":"game_finished","score":12.3,"time":"2026-12-22T19:05:01.470Z"}
// Each line is flushed as it is written, so a crash keeps every event sent
// before it. The score is written as the shortest decimal that reads back as
// the same float; a NaN or infinite score is written as null (JSON has no
// such numbers). A file that cannot be opened or written costs one message;
// the events are then dropped, and play goes on.
//
// The log is the player's alone: 0600, never followed through a link (a link
// in its place is moved aside, with a message). Past kRotateBytes it starts
// afresh, the old log kept as <file>.1 (one old log; the one before goes).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace platform {

class JsonLinesAnalytics final : public AnalyticsSink {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Opens `path` for appending, creating missing folders. A failure appends
  // one line to `messages`.
  JsonLinesAnalytics(const std::string& path, std::vector<std::string>& messages);
  ~JsonLinesAnalytics() override;
  JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
  JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

  void GameStarted() override;
  void GameFinished(float score) override;

  // False when the file could not be opened, or a write failed.
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  // A write failure after opening goes here (once), and into Messages().
  void SetMessageHandler(std::function<void(const std::string&)> handler) { handler_ = std::move(handler); }
  const std::vector<std::string>& Messages() const { return messages_; }
  // Tests pin the clock; the default is the system clock.
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  static constexpr uint64_t kRotateBytes = 1 << 20;
  // Tests rotate sooner.
  void SetRotateBytes(uint64_t bytes) { rotateBytes_ = bytes; }

 private:
  void WriteLine(const std::string& line);
  // Opens the file for appending; false with errno.
  bool OpenFile();
  // Starts a fresh file, the full one kept as <file>.1; false with errno.
  bool Rotate();

  std::string path_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;  // bytes in the file
  bool regular_ = false;
  uint64_t rotateBytes_ = kRotateBytes;
  Clock clock_;
  std::vector<std::string> messages_;
  std::function<void(const std::string&)> handler_;
};

// ISO-8601 UTC with milliseconds, e.g. "2026-12-22T19:03:38.123Z".
std::string IsoUtcTime(std::chrono::system_clock::time_point t);

}  // namespace platform
