// Recording a run and playing it back.
#include "frontends/headless/replay.h"

#include <bit>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "frontends/headless/headless.h"
#include "platform/memory_store.h"
#include "platform/printable_text.h"
#include "platform/private_file.h"
#include "scenes/scenes.h"

namespace skipline {

namespace {

// Writes a run to a text file as it is played, reads such a file into memory and plays it back on
// a fresh engine. The recorder puts the header and stored values first, then for each frame the
// screen change, messages and input, closed by the frame line. The reader gathers those items in a
// pending frame until its frame line arrives, and the playback applies them in the same order. The
// small helpers up front come in pairs, one writing a value and one reading it, and the two sides
// of a pair must change together.
constexpr const char* kMagic = "skipline-recording 1";
// A line longer than this is not one the recorder writes.
constexpr size_t kMaxLine = 1 << 20;

// Nine significant digits are enough to bring any finite float back exactly: a step of 1/60 is
// written as 0.0166666675 and reads as the same float.
std::string FloatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

std::string LongestStepText() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(platform::Engine::kLongestStep));
  return buf;
}

// Spelled out as ranges so that the locale has no say. Bytes from 0x80 up fall outside them and
// get escaped.
bool KeepsByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// Spaces must not survive here, because the reader splits a store line at white space and expects
// four words. The percent sign is escaped too, so a key that holds "%41" becomes "%2541" and does
// not come back as "A".
std::string EscapeKey(const std::string& key) {
  std::string out;
  // Unsigned matters: as a negative char, byte 0xE9 would widen to FFFFFFE9 in the format below,
  // which does not fit the buffer of a percent sign, two digits and the terminator.
  for (unsigned char c : key) {
    if (KeepsByte(c)) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

bool UnescapeKey(const std::string& text, std::string& key) {
  key.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      key += text[i];
      continue;
    }
    // Two characters must follow the percent sign. For "a%2", i is 1 and the size is 3, so the
    // escape is refused as incomplete.
    if (i + 2 >= text.size()) return false;
    const std::string hex = text.substr(i + 1, 2);
    if (hex.size() != 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    key += static_cast<char>(std::strtoul(hex.c_str(), nullptr, 16));
    i += 2;
  }
  return true;
}

// A message on one line: %, newlines and other control bytes as %XX.
std::string EscapeText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // Spaces and bytes from 0x80 up stay as they are, so a message remains readable in the file.
    // "100% done" is written as "100%25 done".
    if (c == '%' || c < 0x20 || c == 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Codes from 'A' to 'Z' are written as the letter and others as the decimal code: 65 gives "A", 13
// gives "13".
std::string KeyText(platform::Key k) {
  const int v = static_cast<int>(k);
  if (v >= 'A' && v <= 'Z') return std::string(1, static_cast<char>(v));
  return std::to_string(v);
}

// Names are tried first, then a decimal code from 1 to 255. On failure k is left at None.
bool ParseKey(const std::string& text, platform::Key& k) {
  k = platform::KeyFromName(text);
  if (k != platform::Key::None) return true;
  // Three digits at most keep the value within 999, so atoi cannot overflow before the range
  // check.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int v = std::atoi(text.c_str());
  if (v <= 0 || v > 255) return false;
  k = static_cast<platform::Key>(v);
  return true;
}

// The word of each kind of input in the file.
struct EventName {
  platform::InputEvent::Kind kind;
  const char* word;
  bool withKey;  // a key name follows; otherwise a point, x and y
};
// Writer and reader both look words up here, so a new kind of input needs just a row, as long as a
// key or a point describes it.
constexpr EventName kEventNames[] = {
    {platform::InputEvent::Kind::KeyDown, "key", true},       {platform::InputEvent::Kind::KeyUp, "keyup", true},
    {platform::InputEvent::Kind::Tap, "tap", false},          {platform::InputEvent::Kind::PointerDown, "down", false},
    {platform::InputEvent::Kind::PointerMove, "move", false}, {platform::InputEvent::Kind::PointerUp, "up", false},
};
const EventName* NameOf(platform::InputEvent::Kind kind) {
  for (const EventName& n : kEventNames)
    if (n.kind == kind) return &n;
  return nullptr;
}
const EventName* NameOf(const std::string& word) {
  for (const EventName& n : kEventNames)
    if (word == n.word) return &n;
  return nullptr;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  // The whole text must be used up, so "0.5x" fails, and so do "inf" and "nan", which strtof
  // itself accepts.
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

bool ParseInt64(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end == s.c_str() + s.size();
}

bool ParseU64(const std::string& s, uint64_t& out) {
  // strtoull takes a minus sign and wraps the value, so "-1" would read as 18446744073709551615.
  // Allowing digits alone keeps that out.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 10);
  return errno == 0 && end == s.c_str() + s.size();
}

bool ParseScreen(const std::string& w, const std::string& h, platform::Screen& s) {
  int width = 0, height = 0;
  // Joined into the form "1080x1920" so that ParseSize sets the limits for recordings as well. The
  // screen is left untouched on failure.
  if (!ParseSize(w + "x" + h, width, height)) return false;
  s = {width, height};
  return true;
}

// One line of at most kMaxLine bytes; false at the end of the input or for a
// longer line (then `tooLong` is set). `whole`: the line ended in its newline.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong, bool& whole) {
  line.clear();
  tooLong = false;
  whole = false;
  for (int c; (c = in.get()) != EOF;) {
    if (c == '\n') return whole = true;
    if (line.size() >= kMaxLine) {
      tooLong = true;
      return false;
    }
    line += static_cast<char>(c);
  }
  // Input that ends without a newline still hands over its last line, with `whole` false.
  // ReadRecording relies on that to tell a line cut short from a damaged one.
  return !line.empty();
}

}  // namespace

// ---------------------------------------------------------------- recording

bool ReplayRecorder::Start(platform::Engine& e, uint64_t seed, int playScene, std::ostream& err) {
  // A stream that is still open from an earlier Start would refuse the open below.
  if (out_.is_open()) out_.close();
  platform::MakePrivateOutputFile(path_);  // the player's stored values are in it
  out_.open(path_, std::ios::trunc);
  frame_ = 0;
  failed_ = !out_;
  if (failed_) {
    err << "skipline: cannot write the recording " << path_ << "; this run is not recorded\n";
    return false;
  }
  // The screen and the number of messages so far are the baseline for BeforeFrame: the header
  // already holds this screen, and messages given before this point are not recorded.
  screen_ = e.screen();
  warningsSeen_ = e.Warnings().size();
  out_ << kMagic << "\nseed " << seed << "\nscene " << playScene << "\nscreen " << screen_.width << " "
       << screen_.height << "\n";
  for (const platform::StoredValue& v : e.store().All()) {
    if (v.type == platform::StoredType::Int) {
      out_ << "store int " << EscapeKey(v.key) << " " << v.intValue << "\n";
    } else {
      char bits[16];
      // Padded to eight digits, the one length the reader accepts: 1.0 is written as 3f800000.
      std::snprintf(bits, sizeof bits, "%08" PRIx32, std::bit_cast<uint32_t>(v.floatValue));
      out_ << "store float " << EscapeKey(v.key) << " " << bits << "\n";
    }
  }
  return true;
}

void ReplayRecorder::BeforeFrame(platform::Engine& e, float dt) {
  if (failed_ || !out_.is_open()) return;
  // Frames count from 1, and the last number used is also the total that Finish puts on the end
  // line.
  const int64_t f = ++frame_;
  const platform::Screen s = e.screen();
  // Only a change is written. A frame without a screen line keeps the size of the one before it.
  if (s.width != screen_.width || s.height != screen_.height) {
    out_ << f << " screen " << s.width << " " << s.height << "\n";
    screen_ = s;
  }
  // Messages since the last frame: the host's own (a scripted press of a
  // target that is not there) happen again in the playback this way; those
  // the game gave in the last frame it gives again by itself, and a message
  // is only ever kept once.
  const std::vector<std::string>& warnings = e.Warnings();
  for (size_t i = warningsSeen_; i < warnings.size(); ++i) out_ << f << " warn " << EscapeText(warnings[i]) << "\n";
  warningsSeen_ = warnings.size();
  // Taken before the frame runs, in the order the input arrived, since playback applies the events
  // in the order of the lines.
  for (const platform::InputEvent& ev : e.input().HostEvents()) {
    const EventName* name = NameOf(ev.kind);
    if (!name) continue;
    out_ << f << " " << name->word;
    if (name->withKey) out_ << " " << KeyText(ev.key) << "\n";
    else out_ << " " << FloatText(ev.point.x) << " " << FloatText(ev.point.y) << "\n";
  }
  // The frame line has to come last: the reader attaches everything since the previous frame line
  // to this one.
  out_ << f << " frame " << FloatText(dt) << "\n";
  // About once a second of frames the file catches up, so that a run that
  // dies leaves nearly all of itself behind.
  if (f % 64 == 0) out_.flush();
}

bool ReplayRecorder::Finish(std::ostream& err) {
  // A recorder that was never started counts as success here, one whose Start failed does not.
  if (failed_ || !out_.is_open()) return !failed_;
  out_ << "end " << frame_ << "\n";
  out_.close();
  // Checked after the close, because buffered text may reach the disk only then and a full disk
  // would show up this late.
  if (!out_) {
    err << "skipline: the recording " << path_ << " could not be written in full\n";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- reading

std::optional<Recording> ReadRecording(std::istream& in, std::string& error) {
  Recording r;
  std::string line;
  int lineNo = 0;
  bool tooLong = false, whole = false;
  bool sawSeed = false, sawScreen = false;
  auto refuse = [&](const std::string& why) -> std::optional<Recording> {
    error = platform::PrintableText("line " + std::to_string(lineNo) + ": " + why);
    return std::nullopt;
  };
  auto finish = [&]() -> std::optional<Recording> {
    if (lineNo == 0) return refuse("the file is empty");
    // Checked here as well as at each frame line, since a file may end before its first frame.
    if (!sawSeed || !sawScreen) return refuse("the recording has no seed or no screen");
    return r;
  };
  // A run that stopped while its recorder wrote leaves a last line cut short
  // (the file is flushed in blocks, not in lines): without the end line, a
  // last line that does not read is left out and the rest plays.
  auto fail = [&](const std::string& why) -> std::optional<Recording> {
    // Leniency is for the last line alone, and only if it lacks its newline. If a file stops at "7
    // key", that line is dropped and the six frames before it play; the same text with a newline
    // after it refuses the whole file.
    if (whole || r.complete || lineNo == 1) return refuse(why);
    r.leftOut = platform::PrintableText("line " + std::to_string(lineNo) + " is cut short (" + why + ") and left out");
    return finish();
  };
  // Collects what comes before the next frame line. If the file stops before that line, these
  // items are dropped, as no frame is there to receive them.
  RecordedFrame pending;
  bool pendingUsed = false;
  while (ReadLine(in, line, tooLong, whole)) {
    ++lineNo;
    if (lineNo == 1) {
      if (line != kMagic)
        return fail("not a skipline recording (it should start with \"" + std::string(kMagic) + "\")");
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (r.complete) return fail("nothing may follow the end line");
    if (w[0] == "seed") {
      if (w.size() != 2 || !ParseU64(w[1], r.seed)) return fail("seed takes one whole number");
      sawSeed = true;
    } else if (w[0] == "scene") {
      int64_t n = 0;
      if (w.size() != 2 || !ParseInt64(w[1], n) || (n != kGameScene && n != kRunnerScene))
        return fail("scene takes " + std::to_string(kGameScene) + " (the rope game) or " +
                    std::to_string(kRunnerScene) + " (the runner)");
      r.playScene = static_cast<int>(n);
    } else if (w[0] == "screen") {
      if (w.size() != 3 || !ParseScreen(w[1], w[2], r.screen))
        return fail("screen takes a width and a height (16 to 16384)");
      sawScreen = true;
    } else if (w[0] == "store") {
      // The engine is created from the stored values before any frame plays, so a later one would
      // come too late. Input waiting for frame 1 counts as begun.
      if (!r.frames.empty() || pendingUsed) return fail("stored values belong before the first frame");
      platform::StoredValue v;
      if (w.size() != 4 || !UnescapeKey(w[2], v.key) || v.key.empty())
        return fail("store takes a type, a key and a value");
      int64_t n = 0;
      if (w[1] == "int") {
        // Read as 64 bits first, so that 2147483648 is refused here and not narrowed to a negative
        // number.
        if (!ParseInt64(w[3], n) || n < INT32_MIN || n > INT32_MAX) return fail("not a 32-bit integer: " + w[3]);
        v.type = platform::StoredType::Int;
        v.intValue = static_cast<int32_t>(n);
      } else if (w[1] == "float") {
        // Exactly eight hex digits leave no room for a sign or a 0x prefix, which strtoul would
        // take. The bits are copied, not converted: 43fa0000 is 500.
        if (w[3].size() != 8 || w[3].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
          return fail("a stored float is written as its 8 hex digits, not " + w[3]);
        v.type = platform::StoredType::Float;
        v.floatValue = std::bit_cast<float>(static_cast<uint32_t>(std::strtoul(w[3].c_str(), nullptr, 16)));
      } else {
        return fail("a stored value is int or float, not " + w[1]);
      }
      r.store.push_back(std::move(v));
    } else if (w[0] == "end") {
      int64_t n = 0;
      // The count has to match the frames read, which shows up frame lines lost at the end of the
      // file.
      if (w.size() != 2 || !ParseInt64(w[1], n) || n != static_cast<int64_t>(r.frames.size()))
        return fail("the end line names " + (w.size() > 1 ? w[1] : std::string("no")) + " frames, the file has " +
                    std::to_string(r.frames.size()));
      if (pendingUsed) return fail("input after the last frame");
      r.complete = true;
    } else {
      int64_t f = 0;
      // Input lines carry the number of the frame they precede. After two complete frames, each
      // item must be numbered 3 until the third frame line is read.
      const int64_t expected = static_cast<int64_t>(r.frames.size()) + 1;
      if (!ParseInt64(w[0], f) || w.size() < 2) return fail("unknown line \"" + line.substr(0, 80) + "\"");
      if (!sawSeed || !sawScreen) return fail("frames come after the seed and the screen");
      if (f != expected)
        return fail("frame " + std::to_string(f) + " where frame " + std::to_string(expected) + " was due");
      const std::string& what = w[1];
      if (what == "frame") {
        if (w.size() != 3 || !ParseFloat(w[2], pending.dt) || pending.dt < 0.0f)
          return fail("a frame takes its length in seconds");
        if (pending.dt > platform::Engine::kLongestStep)
          return fail("a frame lasts at most " + LongestStepText() + " s (the game's longest step), not " + w[2]);
        r.frames.push_back(std::move(pending));
        // A moved-from frame may keep its old contents, and a screen change left in it would be
        // repeated in the next frame.
        pending = RecordedFrame{};
        pendingUsed = false;
      } else if (const EventName* name = NameOf(what)) {
        platform::InputEvent ev;
        ev.kind = name->kind;
        if (name->withKey) {
          if (w.size() != 3 || !ParseKey(w[2], ev.key))
            return fail("unknown key \"" + (w.size() > 2 ? w[2] : "") + "\"");
        } else if (w.size() != 4 || !ParseFloat(w[2], ev.point.x) || !ParseFloat(w[3], ev.point.y)) {
          return fail(what + " takes x and y");
        }
        pending.input.push_back(ev);
        pendingUsed = true;
      } else if (what == "warn") {
        // Cut from the raw line, not put together from the words, because splitting would lose
        // runs of spaces. The 6 is the length of " warn ".
        const size_t at = line.find(" warn ");
        std::string text;
        if (at == std::string::npos || !UnescapeKey(line.substr(at + 6), text))
          return fail("a message is written with %XX escapes");
        pending.warnings.push_back(std::move(text));
        pendingUsed = true;
      } else if (what == "screen") {
        platform::Screen s;
        if (w.size() != 4 || !ParseScreen(w[2], w[3], s))
          return fail("screen takes a width and a height (16 to 16384)");
        pending.screen = s;
        pendingUsed = true;
      } else {
        return fail("unknown item \"" + what + "\" (frame, key, keyup, tap, down, move, up, screen, warn)");
      }
    }
  }
  // ReadLine returned false for this line, so the loop has not counted it. It is added here so
  // that the message names the right line.
  if (tooLong) {
    ++lineNo;
    return refuse("longer than " + std::to_string(kMaxLine) + " characters");
  }
  return finish();
}

// ---------------------------------------------------------------- playback

int RunReplay(const RunOptions& o, std::ostream& out, std::ostream& err) {
  std::ifstream in(o.replayPath, std::ios::binary);
  if (!in) {
    err << "skipline: cannot read the recording " << o.replayPath << "\n";
    return 2;
  }
  std::string error;
  std::optional<Recording> r = ReadRecording(in, error);
  if (!r) {
    err << "skipline: " << o.replayPath << ": " << error << "\n";
    return 2;
  }
  if (!r->leftOut.empty()) err << "skipline: " << o.replayPath << ": " << r->leftOut << "\n";
  // Not an error: a run that stopped early is played as far as it goes and can still return 0.
  if (!r->complete)
    err << "skipline: " << o.replayPath
        << " ends without its end line (the run stopped early); playing what is there\n";
  std::unique_ptr<platform::Engine> engine = CreateReplayEngine(*r, o.verbose, err);
  for (const RecordedFrame& f : r->frames) {
    // Same order as BeforeFrame writes: the screen, the messages, the input, then the frame that
    // sees them all.
    if (f.screen) engine->screen() = *f.screen;
    for (const std::string& w : f.warnings) engine->Warn(w);
    for (const platform::InputEvent& ev : f.input) engine->input().Apply(ev);
    engine->Frame(f.dt);
  }
  // Quitting comes before the dump, so the dump shows the state after the game has shut down.
  engine->Quit();
  out << "replayed " << r->frames.size() << " frames, " << engine->time().time << " s of game time\n";
  // A dump that cannot be written returns 1, while a recording that cannot be opened or read
  // returns 2.
  if (!o.dumpPath.empty() && !WriteDump(*engine, o.dumpPath, err)) return 1;
  return 0;
}

}  // namespace skipline
