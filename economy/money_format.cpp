// Money text format.
#include "economy/money_format.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace skipline {

std::string FormatMoney(float amount) {
  if (!std::isfinite(amount) || amount == 0.0f) return "0";
  const bool negative = amount < 0.0f;
  // Seven significant digits d.dddddd and a decimal exponent.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(amount)));
  int64_t digits = 0;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits = digits * 10 + (*p - '0');
  const int exponent = std::atoi(p + 1) - 6;  // value = digits × 10^exponent

  std::string whole;
  int tenth = 0;
  if (exponent >= 0) {
    whole = std::to_string(digits) + std::string(static_cast<size_t>(exponent), '0');
  } else {
    // Keep tenths, rounding what lies below them half away from zero.
    int64_t tenths = digits;
    if (exponent < -1) {
      const int cut = -1 - exponent;
      if (cut > 18) {
        tenths = 0;
      } else {
        int64_t div = 1;
        for (int i = 0; i < cut; ++i) div *= 10;
        tenths = digits / div + ((digits % div) * 2 >= div ? 1 : 0);
      }
    }
    whole = std::to_string(tenths / 10);
    tenth = static_cast<int>(tenths % 10);
  }
  std::string out = whole;
  if (tenth != 0) out += "." + std::to_string(tenth);
  if (negative && out != "0") out = "-" + out;
  return out;
}

bool ParseMoney(const std::string& text, float& amount) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  amount = v;
  return true;
}

}  // namespace skipline
