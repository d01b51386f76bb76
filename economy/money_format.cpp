// Money text format.
#include "economy/money_format.h"

#include <cmath>
#include <cstdint>

#include "platform/decimal_text.h"

namespace skipline {

namespace {

// 10^n, exactly (n up to 22 in a double, up to 18 in an int64_t).
template <class T>
constexpr T Pow10(int n) {
  T p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The amount's seven most significant digits (1000000 … 9999999, the nearest
// to the exact value, a tie to the even one) and the decimal exponent of the
// first: value ≈ digits × 10^(exponent − 6). `magnitude` is finite and at
// least 2^-7.
void SevenDigits(float magnitude, int64_t& digits, int& exponent) {
  // The amounts the game shows most, 0.01 up to ten million, in double
  // arithmetic that stays exact: the float's 24 bits times 10^n (n ≤ 9 from
  // 0.01 on: a power of two times at most 21 bits of 5^n) fit a double's 53,
  // so the scaled value, its whole part and its fraction carry no rounding.
  if (magnitude >= 0.01f && magnitude < 1e7f) {
    int n = 0;
    double x = double(magnitude);
    while (x < 1e6) {
      x = double(magnitude) * Pow10<double>(++n);
    }
    int64_t whole = static_cast<int64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0)) ++whole;  // the nearest, a tie to even
    exponent = 6 - n;
    if (whole == 10000000) {  // rounded up into the next decade
      whole = 1000000;
      ++exponent;
    }
    digits = whole;
    return;
  }
  uint64_t mantissa = 0;
  int exponent2 = 0;
  platform::SplitDouble(double(magnitude), mantissa, exponent2);  // exact: a float widens without rounding
  char text[7];
  exponent = platform::SignificantDigits(mantissa, exponent2, 7, text);
  digits = 0;
  for (const char c : text) digits = digits * 10 + (c - '0');
}

}  // namespace

std::size_t FormatMoneyInto(float amount, char* out) {
  // Below 0.01 every amount shows as 0 (its tenths round to nothing).
  if (!std::isfinite(amount) || std::fabs(amount) < 0.01f) {
    out[0] = '0';
    return 1;
  }
  int64_t digits = 0;
  int first = 0;
  SevenDigits(std::fabs(amount), digits, first);
  const int exponent = first - 6;  // value ≈ digits × 10^exponent

  std::size_t n = 0;
  if (amount < 0.0f) out[n++] = '-';
  if (exponent >= 0) {
    n += platform::WholeText(static_cast<uint64_t>(digits), out + n);
    for (int i = 0; i < exponent; ++i) out[n++] = '0';
    return n;
  }
  // Keep tenths, rounding what lies below them half away from zero.
  int64_t tenths = digits;
  if (exponent < -1) {
    const int64_t div = Pow10<int64_t>(-1 - exponent);
    tenths = digits / div + ((digits % div) * 2 >= div ? 1 : 0);
  }
  if (tenths == 0) {
    out[0] = '0';
    return 1;
  }
  n += platform::WholeText(static_cast<uint64_t>(tenths / 10), out + n);
  if (tenths % 10 != 0) {
    out[n++] = '.';
    out[n++] = static_cast<char>('0' + tenths % 10);
  }
  return n;
}

std::string FormatMoney(float amount) {
  char text[kMoneyTextMax];
  return std::string(text, FormatMoneyInto(amount, text));
}

bool ParseMoney(const std::string& text, float& amount) {
  // Up to 19 significant digits are kept; an amount that long shows no
  // point, so the digits after the 19th only scale it.
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  uint64_t digits = 0;
  int kept = 0, scale = 0, seen = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point && seen > 0) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    ++seen;
    if (kept < 19) {
      if (digits != 0 || c != '0') ++kept;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (point) --scale;
    } else if (!point) {
      ++scale;
    }
  }
  if (seen == 0 || text.back() == '.') return false;
  double v = static_cast<double>(digits);
  for (; scale > 0; --scale) v *= 10.0;
  for (; scale < -22; scale += 22) v /= 1e22;
  if (scale < 0) v /= Pow10<double>(-scale);
  if (!(v <= 3.4028234663852886e38)) return false;
  amount = static_cast<float>(negative ? -v : v);
  return true;
}

}  // namespace skipline
