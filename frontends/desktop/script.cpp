// The headless script parser.
#include "frontends/desktop/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace skipline {

namespace {

// Whole-token number parsing in the "C" locale; rejects trailing junk.
bool ParseNumber(const std::string& s, double& out) {
  // Without this an empty string would pass: strtod would consume nothing, and end would equal the
  // string's end.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // reject a good number.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

// Turns each line that holds words into one action and gives up at the first bad one, with no
// partial script returned. The checks run in order: time, verb, argument count, then the arguments
// themselves. On success `error` is left as it was.
std::optional<Script> ParseScript(std::istream& in, const std::vector<std::string>& targets, std::string& error) {
  Script script;
  std::string raw;
  int lineNo = 0;
  // Takes lineNo and raw by reference, so the message quotes the line being read, its comment
  // included.
  auto fail = [&](const std::string& why) {
    error = "script line " + std::to_string(lineNo) + ": " + why + " (\"" + raw + "\")";
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a file name
    // also starts a comment.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    // Blank and comment lines are skipped after being counted, so line numbers match the file.
    if (w.empty()) continue;
    ScriptAction a;
    a.line = lineNo;
    if (!ParseNumber(w[0], a.time) || a.time < 0) return fail("the time must be a number of seconds >= 0");
    if (w.size() < 2) return fail("a verb must follow the time");
    const std::string& verb = w[1];
    auto args = w.size() - 2;
    if (verb == "key") {
      if (args != 1) return fail("key takes one key name");
      a.verb = ScriptAction::Verb::Key;
      a.key = platform::KeyFromName(w[2]);
      if (a.key == platform::Key::None) return fail("unknown key \"" + w[2] + "\"");
    } else if (verb == "tap") {
      double x, y;
      // The count is tested first, so w[2] and w[3] are read only when they exist.
      if (args != 2 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y)) return fail("tap takes two numbers, x and y");
      a.verb = ScriptAction::Verb::Tap;
      a.point = {static_cast<float>(x), static_cast<float>(y)};
    } else if (verb == "press") {
      if (args != 1) return fail("press takes one target name");
      if (std::find(targets.begin(), targets.end(), w[2]) == targets.end()) {
        std::string known;
        for (const auto& t : targets) known += (known.empty() ? "" : ", ") + t;
        return fail("unknown target \"" + w[2] + "\" (known: " + known + ")");
      }
      a.verb = ScriptAction::Verb::Press;
      a.argument = w[2];
    } else if (verb == "dump") {
      if (args != 1) return fail("dump takes one file name");
      a.verb = ScriptAction::Verb::Dump;
      a.argument = w[2];
    } else if (verb == "drag") {
      double n[5];
      bool ok = args == 5;
      // A wrong count makes ok false before the first pass, which keeps the index within w; the
      // first bad number ends the loop.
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
      if (a.key == platform::Key::None) return fail("unknown key \"" + w[2] + "\"");
      a.seconds = seconds;
    } else if (verb == "quit") {
      if (args != 0) return fail("quit takes no arguments");
      a.verb = ScriptAction::Verb::Quit;
    } else {
      return fail("unknown verb \"" + verb + "\" (key, tap, press, drag, hold, dump, quit)");
    }
    script.actions.push_back(a);
  }
  // Lines may come in any order of time; the stable sort keeps actions with equal times in file
  // order. "2 quit" above "1 tap 5 5" runs second, and each action keeps its original line number.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& x, const ScriptAction& y) { return x.time < y.time; });
  return script;
}

}  // namespace skipline
