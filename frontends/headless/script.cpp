// The headless script parser.
#include "frontends/headless/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/printable_text.h"

namespace skipline {

namespace {

// Whole-token number parsing in the "C" locale; rejects trailing junk.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so comparing the end pointer rejects
  // "1.5s". Infinity and NaN are refused too, which keeps them out of the times that are sorted
  // later.
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

// A word or line of the script as it goes into a message: long ones are cut.
std::string Echo(const std::string& text, size_t most = 60) {
  // The limit applies to the quoted part alone: a word of 100 characters shows its first 60, then
  // "... (100 characters)".
  return text.size() <= most ? text : text.substr(0, most) + "... (" + std::to_string(text.size()) + " characters)";
}

enum class LineRead { Line, End, TooLong };

// One line of at most `most` characters (without its newline). Reading
// stops at the limit, so an endless line (/dev/zero) costs no more.
LineRead ReadLine(std::istream& in, std::string& line, size_t most, size_t& total) {
  line.clear();
  // Reads from the buffer directly, so the stream's own end and fail flags are not updated. The
  // return value is what tells the caller how reading went.
  std::streambuf* buf = in.rdbuf();
  if (!buf) return LineRead::End;
  for (;;) {
    const int c = buf->sbumpc();
    // A last line without a newline still counts as a line. An empty line that has its newline
    // returns Line as well, so line numbers stay right.
    if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Line;
    // Counts newlines too and runs on from line to line, so endless short or empty lines also
    // reach the size limit in ParseScript.
    ++total;
    if (c == '\n') return LineRead::Line;
    if (line.size() >= most) return LineRead::TooLong;
    line += static_cast<char>(c);
  }
}

}  // namespace

// The script is checked in full before anything is returned. The first bad line ends the parse
// with its number in the error, and no partial list of actions comes back.
std::optional<Script> ParseScript(std::istream& in, const std::vector<std::string>& targets, std::string& error) {
  Script script;
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = platform::PrintableText("script line " + std::to_string(lineNo) + ": " + why + " (\"" + Echo(raw) + "\")");
    return std::nullopt;
  };
  size_t total = 0;
  for (;;) {
    const LineRead got = ReadLine(in, raw, kMaxScriptLine, total);
    if (got == LineRead::End) break;
    ++lineNo;
    if (got == LineRead::TooLong)
      return fail("the line is longer than " + std::to_string(kMaxScriptLine) + " characters");
    if (total > kMaxScriptBytes)
      return fail("the script is longer than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) +
                  " MiB (an endless file?); nothing was run");
    // A '#' starts a comment anywhere, even inside a word, so a file name cannot contain one. The
    // raw line is kept for error messages.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    ScriptAction a;
    a.line = lineNo;
    if (!ParseNumber(w[0], a.time) || a.time < 0) return fail("the time must be a number of seconds >= 0");
    if (w.size() < 2) return fail("a verb must follow the time");
    const std::string& verb = w[1];
    // Cannot wrap below zero, as fewer than two words have been refused above.
    auto args = w.size() - 2;
    if (verb == "key") {
      if (args != 1) return fail("key takes one key name");
      a.verb = ScriptAction::Verb::Key;
      a.key = platform::KeyFromName(w[2]);
      if (a.key == platform::Key::None) return fail("unknown key \"" + Echo(w[2], 30) + "\"");
    } else if (verb == "tap") {
      double x, y;
      if (args != 2 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y)) return fail("tap takes two numbers, x and y");
      a.verb = ScriptAction::Verb::Tap;
      a.point = {static_cast<float>(x), static_cast<float>(y)};
    } else if (verb == "press") {
      if (args != 1) return fail("press takes one target name");
      // Checked against the given names while parsing, so a misspelt target fails before any
      // action has run, with the known names listed.
      if (std::find(targets.begin(), targets.end(), w[2]) == targets.end()) {
        std::string known;
        for (const auto& t : targets) known += (known.empty() ? "" : ", ") + t;
        return fail("unknown target \"" + Echo(w[2], 30) + "\" (known: " + known + ")");
      }
      a.verb = ScriptAction::Verb::Press;
      a.argument = w[2];
    } else if (verb == "dump") {
      if (args != 1) return fail("dump takes one file name");
      a.verb = ScriptAction::Verb::Dump;
      a.argument = w[2];
    } else if (verb == "shot") {
      if (args != 1) return fail("shot takes one file name");
      a.verb = ScriptAction::Verb::Shot;
      a.argument = w[2];
    } else if (verb == "drag") {
      double n[5];
      bool ok = args == 5;
      // `ok` is tested first, so the words are indexed only when all five are there. In "1 drag 0
      // 0 100 0 0.5" they are words 2 to 6, and the last one is the duration.
      for (int k = 0; ok && k < 5; ++k) ok = ParseNumber(w[2 + static_cast<size_t>(k)], n[k]);
      if (!ok) return fail("drag takes x0 y0 x1 y1 and the seconds it lasts");
      if (n[4] < 0) return fail("a drag cannot last less than 0 seconds");
      a.verb = ScriptAction::Verb::Drag;
      a.point = {static_cast<float>(n[0]), static_cast<float>(n[1])};
      a.endPoint = {static_cast<float>(n[2]), static_cast<float>(n[3])};
      a.seconds = n[4];
    } else if (verb == "hold") {
      double seconds;
      if (args != 2 || !ParseNumber(w[3], seconds) || seconds < 0)
        return fail("hold takes one key name and the seconds (>= 0) it is held");
      a.verb = ScriptAction::Verb::Hold;
      a.key = platform::KeyFromName(w[2]);
      if (a.key == platform::Key::None) return fail("unknown key \"" + Echo(w[2], 30) + "\"");
      a.seconds = seconds;
    } else if (verb == "quit") {
      if (args != 0) return fail("quit takes no arguments");
      a.verb = ScriptAction::Verb::Quit;
    } else {
      return fail("unknown verb \"" + Echo(verb, 30) + "\" (key, tap, press, drag, hold, dump, shot, quit)");
    }
    script.actions.push_back(a);
  }
  // Lines may stand in any order of time. The stable sort keeps actions of equal time as written:
  // with "2 key Y", "1 tap 5 5" and "2 dump a", the tap comes first, then the key, then the dump.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& x, const ScriptAction& y) { return x.time < y.time; });
  return script;
}

}  // namespace skipline
