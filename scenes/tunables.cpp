// The balance values a run may change.
#include "scenes/tunables.h"

#include <cmath>
#include <cstdlib>

#include "platform/decimal_text.h"

namespace skipline {

namespace {

// Keeps the balance values in one array that starts as a copy of this table's defaults. Set checks
// text against the table row and replaces a single slot, ResetAll restores them all, and the
// readers take the slot by Id. A row's position is its Id, so the rows must stay in the order of
// the enum. A refused Set leaves the values as they were and fills the error.
constexpr std::array<Tunables::Entry, Tunables::kCount> kTable{{
    {"levelGoalBase", 20, 0, 1e6, true, "passes"},
    {"levelGoalPerLevel", 10, 0, 1e6, true, "passes a level"},
    {"levelGoalVictoryDelay", 0.9, 0, 60, false, "s"},
    {"needleSwingSeconds", 2.2, 0.1, 60, false, "s"},
    {"boostSeconds", 10, 0.1, 3600, false, "s"},
    {"balloonPause", 3, 0, 3600, false, "s"},
    {"balloonPauseAfterBoost", 15, 0, 3600, false, "s"},
}};

std::array<double, Tunables::kCount> Defaults() {
  std::array<double, Tunables::kCount> v{};
  for (size_t i = 0; i < v.size(); ++i) v[i] = kTable[i].defaultValue;
  return v;
}

// The table is a compile-time constant, so it is complete before this initialiser reads it.
std::array<double, Tunables::kCount> g_values = Defaults();

std::string Number(double v, bool whole) { return whole ? platform::FixedText(v, 0) : platform::GeneralText(v, 9); }

}  // namespace

const std::array<Tunables::Entry, Tunables::kCount>& Tunables::Table() { return kTable; }

// An id outside the table, kCount included, reads as 0 instead of indexing past the array.
double Tunables::Value(Id id) { return id >= 0 && id < kCount ? g_values[size_t(id)] : 0.0; }

void Tunables::ResetAll() { g_values = Defaults(); }

// Needs a valid id: unlike Value, the table lookup here has no range check.
std::string Tunables::Text(Id id) { return Number(Value(id), kTable[size_t(id)].whole); }

std::string Tunables::Names() {
  std::string names;
  for (const Entry& e : kTable) names += (names.empty() ? "" : ", ") + std::string(e.name);
  return names;
}

std::string Tunables::Listing() {
  std::string out;
  for (size_t i = 0; i < kTable.size(); ++i) {
    const Entry& e = kTable[i];
    out += std::string(e.name) + " = " + Text(Id(i)) + " " + e.unit + "  (" + Number(e.min, e.whole) + " to " +
           Number(e.max, e.whole) + (e.whole ? ", whole" : "") + "; default " + Number(e.defaultValue, e.whole) + ")\n";
  }
  return out;
}

bool Tunables::Set(std::string_view name, std::string_view text, std::string& error) {
  for (size_t i = 0; i < kTable.size(); ++i) {
    const Entry& e = kTable[i];
    if (name != e.name) continue;
    // The whole text, a plain decimal number (no spaces, no hexadecimal).
    const std::string s(text);
    char* end = nullptr;
    const double v = s.empty() ? 0.0 : std::strtod(s.c_str(), &end);
    // strtod alone would also take leading spaces, hexadecimal, "inf" and "nan", so the characters
    // are checked separately. The end pointer then catches text such as "1-2", where parsing stops
    // after the 1, and isfinite catches "1e999", which overflows to infinity.
    const bool plain = !s.empty() && s.find_first_not_of("0123456789+-.eE") == std::string::npos;
    const std::string quoted = "\"" + s + "\"";
    if (!plain || end != s.c_str() + s.size() || !std::isfinite(v)) {
      error = std::string(e.name) + " takes a number, not " + quoted;
      return false;
    }
    // The value is tested, not its spelling: "4e1" passes as 40, while "40.5" is refused.
    if (e.whole && v != std::trunc(v)) {
      error = std::string(e.name) + " takes a whole number, not " + quoted;
      return false;
    }
    // Both limits are allowed: boostSeconds accepts 0.1 and 3600 but refuses 0.
    if (v < e.min || v > e.max) {
      error = std::string(e.name) + " takes " + Number(e.min, e.whole) + " to " + Number(e.max, e.whole) + ", not " +
              quoted;
      return false;
    }
    g_values[i] = v;
    return true;
  }
  error = "there is no tunable \"" + std::string(name) + "\"; the tunables are " + Names();
  return false;
}

bool Tunables::SetAssignment(std::string_view assignment, std::string& error) {
  const size_t eq = assignment.find('=');
  if (eq == std::string_view::npos) {
    error = "--set takes NAME=VALUE, not \"" + std::string(assignment) + "\"; the tunables are " + Names();
    return false;
  }
  // Splits at the first equals sign, so "boostSeconds=5=6" hands "5=6" to Set, which refuses it as
  // not a number.
  return Set(assignment.substr(0, eq), assignment.substr(eq + 1), error);
}

}  // namespace skipline
