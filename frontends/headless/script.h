#pragma once
// Scripts for headless runs: one timed action a line.
//
//   # comment
//   0.1 key Y          the key goes down in the first frame at or after 0.1 s
//   0.5 tap 540 960    a tap at screen pixels (origin upper left)
//   0.5 press start    a tap at the centre of a named on-screen target
//   2.0 dump out.json  the state after the frame at 2.0 s
//   2.0 shot out.png   that frame's picture (a --screenshot run only)
//   3.0 quit           stop after the frame at 3.0 s
//   1.0 drag 300 900 700 900 0.5   a pressed pointer moved from (300, 900) to
//                      (700, 900) over 0.5 s of frames, then let go
//   1.0 hold right 0.5 the key is held down for 0.5 s
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace skipline {

struct ScriptAction {
  enum class Verb { Key, Tap, Press, Dump, Shot, Quit, Drag, Hold };
  double time = 0.0;
  Verb verb = Verb::Key;
  platform::Key key = platform::Key::None;
  platform::Vec2 point;
  platform::Vec2 endPoint;  // drag
  double seconds = 0.0;     // drag, hold
  std::string argument;     // target name, dump or picture file
  int line = 0;
};

struct Script {
  std::vector<ScriptAction> actions;  // sorted by time, stable
};

// A script is read no further than these: a longer line or file (an endless
// one, /dev/zero, a FIFO that never closes) is an error, not an empty script.
inline constexpr size_t kMaxScriptLine = 4096;
inline constexpr size_t kMaxScriptBytes = 4u * 1024 * 1024;

// Parses a whole script; on the first bad line returns nothing and sets
// `error` to a message naming the line (long lines and words cut short).
std::optional<Script> ParseScript(std::istream& in, const std::vector<std::string>& targets, std::string& error);

}  // namespace skipline
