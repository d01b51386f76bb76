// Decimal texts from exact binary values.
#include "platform/decimal_text.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Turns binary floating-point values into decimal digits, and decimal text into a float, with
// whole-number arithmetic so that no rounding error builds up on the way. Rounding works on twice
// the scaled value, floored, plus a flag for whether the floor dropped anything: the lowest bit
// then says whether at least a half is left over, and the flag tells an exact tie from more than a
// half. Ties go to the even neighbour. Values that fit take a 128-bit path and the others go
// through Big, by the same steps. The text functions split a double, get its rounded digits and
// then place the point, sign and exponent.
__extension__ typedef unsigned __int128 Wide;

// Fits for n up to 38; 10^39 is past 128 bits.
constexpr Wide Pow10(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// An upper bound of the bits of 10^n.
constexpr int Pow10Bits(int n) { return (n * 3322 + 999) / 1000; }

std::size_t WriteWide(Wide v, char* out) {
  // The largest 128-bit value has 39 digits. They come out last digit first and are turned round
  // below, without a terminating zero.
  char rev[40];
  std::size_t n = 0;
  do {
    rev[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  for (std::size_t i = 0; i < n; ++i) out[i] = rev[n - 1 - i];
  return n;
}

// A whole number of up to 2304 bits, for the values a 128-bit fraction cannot
// hold (tiny and huge doubles, long scales). Least significant limb first.
class Big {
 public:
  explicit Big(uint64_t v) {
    limb_[0] = static_cast<uint32_t>(v);
    limb_[1] = static_cast<uint32_t>(v >> 32);
    // used_ counts limbs up to the highest nonzero one, and zero has none. Bits, Zero and Odd rely
    // on this, so whatever may clear the top limb ends with Trim. Limbs from used_ up may hold
    // leftovers and must not be read.
    used_ = limb_[1] ? 2 : limb_[0] ? 1 : 0;
  }
  bool Zero() const { return used_ == 0; }
  int Bits() const { return used_ == 0 ? 0 : (used_ - 1) * 32 + std::bit_width(limb_[used_ - 1]); }
  bool Odd() const { return used_ != 0 && (limb_[0] & 1) != 0; }

  // k must not be zero, or zero limbs would stay counted. The product has to fit in kLimbs, which
  // is not checked here.
  void Mul(uint32_t k) {
    uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const uint64_t p = uint64_t(limb_[i]) * k + carry;
      limb_[i] = static_cast<uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) limb_[used_++] = static_cast<uint32_t>(carry);
  }
  void MulPow10(int n) {
    // 10^9 is the largest power of ten that fits a 32-bit limb, so 10^12 is done as 10^9 and then
    // 10^3.
    for (; n >= 9; n -= 9) Mul(1000000000u);
    if (n > 0) Mul(static_cast<uint32_t>(Pow10(n)));
  }
  // Divides in place and returns the remainder.
  uint32_t Div(uint32_t d) {
    uint64_t rem = 0;
    for (int i = used_ - 1; i >= 0; --i) {
      const uint64_t cur = (rem << 32) | limb_[i];
      limb_[i] = static_cast<uint32_t>(cur / d);
      rem = cur % d;
    }
    Trim();
    return static_cast<uint32_t>(rem);
  }
  // Divides by 10^n; true when something nonzero was dropped.
  bool DivPow10(int n) {
    bool dropped = false;
    for (; n >= 9; n -= 9) dropped |= Div(1000000000u) != 0;
    if (n > 0) dropped |= Div(static_cast<uint32_t>(Pow10(n))) != 0;
    return dropped;
  }
  void Shl(int bits) {
    if (used_ == 0 || bits <= 0) return;
    const int words = bits / 32, rest = bits % 32;
    // One limb more than the whole-word shift needs, for the bits pushed out of the top; even when
    // it ends up zero it must lie within kLimbs. Going from the top down reads each source limb
    // before it is overwritten.
    const int top = used_ + words + 1;
    for (int i = top - 1; i >= 0; --i) {
      const int src = i - words;
      const uint32_t hi = src >= 0 && src < used_ ? limb_[src] : 0;
      const uint32_t lo = src - 1 >= 0 && src - 1 < used_ ? limb_[src - 1] : 0;
      // A shift by 32 is undefined for a 32-bit value, so whole-word shifts take the limb as it
      // is.
      limb_[i] = rest ? (hi << rest) | (lo >> (32 - rest)) : hi;
    }
    used_ = top;
    Trim();
  }
  // Shifts right; true when a one bit was dropped.
  bool Shr(int bits) {
    if (bits <= 0) return false;
    if (bits >= Bits()) {
      const bool dropped = !Zero();
      used_ = 0;
      return dropped;
    }
    const int words = bits / 32, rest = bits % 32;
    bool dropped = false;
    for (int i = 0; i < words; ++i) dropped |= limb_[i] != 0;
    if (rest) dropped |= (limb_[words] & ((1u << rest) - 1)) != 0;
    for (int i = 0; i + words < used_; ++i) {
      const uint32_t lo = limb_[i + words];
      const uint32_t hi = i + words + 1 < used_ ? limb_[i + words + 1] : 0;
      limb_[i] = rest ? (lo >> rest) | (hi << (32 - rest)) : lo;
    }
    used_ -= words;
    Trim();
    return dropped;
  }
  void AddOne() {
    for (int i = 0; i < used_; ++i)
      if (++limb_[i] != 0) return;
    // Reached when every limb wrapped to zero, or when there was none: 2^32 - 1 becomes the limbs
    // 0 and 1, and zero becomes 1.
    limb_[used_++] = 1;
  }
  uint64_t Low64() const { return uint64_t(used_ > 1 ? limb_[1] : 0) << 32 | (used_ > 0 ? limb_[0] : 0); }

  std::size_t Write(char* out) const {
    Big v = *this;
    char rev[kDecimalDigitsMax];
    std::size_t n = 0;
    do {
      uint32_t chunk = v.Div(1000000000u);
      // Below a higher chunk all nine digits are written, zeros included; the highest chunk stops
      // at its own leading zeros. 5000000012 gives 000000012 and then 5. The test for i == 0
      // writes the single digit of zero.
      for (int i = 0; i < 9 && (chunk != 0 || !v.Zero() || i == 0); ++i) {
        rev[n++] = static_cast<char>('0' + chunk % 10);
        chunk /= 10;
      }
    } while (!v.Zero());
    for (std::size_t i = 0; i < n; ++i) out[i] = rev[n - 1 - i];
    return n;
  }

 private:
  void Trim() {
    while (used_ > 0 && limb_[used_ - 1] == 0) --used_;
  }
  static constexpr int kLimbs = 72;
  uint32_t limb_[kLimbs] = {};
  int used_ = 0;
};

// Twice mantissa × 2^exponent2 × 10^scale, floored, in `v`; true when the floor dropped something.
bool TwiceScaled(Big& v, int exponent2, int scale) {
  // All growing steps come before the dividing ones, so nothing is lost early, and flooring twice
  // gives the same result as flooring once by the product.
  if (exponent2 > 0) v.Shl(exponent2);
  if (scale > 0) v.MulPow10(scale);
  v.Shl(1);
  bool dropped = scale < 0 && v.DivPow10(-scale);
  if (exponent2 < 0) dropped |= v.Shr(-exponent2);
  return dropped;
}

}  // namespace

std::size_t WholeText(uint64_t value, char* out) { return WriteWide(value, out); }

std::size_t ScaledDecimal(uint64_t mantissa, int exponent2, int scale, char* out) {
  // Bounds the bits of the largest intermediate value, with 1 for the doubling. A 53-bit mantissa
  // with scale 2 and no left shift needs at most 53 + 7 + 1 = 61.
  const int up = std::bit_width(mantissa) + (exponent2 > 0 ? exponent2 : 0) + (scale > 0 ? Pow10Bits(scale) : 0) + 1;
  if (up <= 128 && scale >= -38 && exponent2 >= -127) {
    // The common case in 128 bits: twice the scaled value, floored.
    Wide v = mantissa;
    if (exponent2 > 0) v <<= exponent2;
    if (scale > 0) v *= Pow10(scale);
    v <<= 1;
    bool dropped = false;
    if (scale < 0) {
      const Wide d = Pow10(-scale);
      dropped = v % d != 0;
      v /= d;
    }
    if (exponent2 < 0) {
      dropped |= (v & ((Wide{1} << -exponent2) - 1)) != 0;
      v >>= -exponent2;
    }
    Wide q = v >> 1;
    // With scale -1, 5 doubles to 10 and gives v = 1, a tie that stays at the even 0; 15 gives v =
    // 3, a tie that goes up from 1 to 2.
    if ((v & 1) != 0 && (dropped || (q & 1) != 0)) ++q;
    return WriteWide(q, out);
  }
  Big v(mantissa);
  const bool dropped = TwiceScaled(v, exponent2, scale);
  // Read before the shift, which throws this bit away.
  const bool half = v.Odd();
  v.Shr(1);
  if (half && (dropped || v.Odd())) v.AddOne();
  return v.Write(out);
}

int SignificantDigits(uint64_t mantissa, int exponent2, int count, char* out) {
  // The first digit's exponent is floor(log10(2) × the top bit's) or one more.
  const int top = std::bit_width(mantissa) - 1 + exponent2;
  // For 12 the top bit is 3 and the estimate 0. With count 3 that gives the four digits 1200, so
  // the second try uses exponent 1 and gives 120.
  int exponent = static_cast<int>((int64_t(top) * 78913) >> 18);
  char digits[kDecimalDigitsMax];
  std::size_t n = ScaledDecimal(mantissa, exponent2, count - 1 - exponent, digits);
  if (n > static_cast<std::size_t>(count)) {
    // One digit too many: the exponent is one more (or the rounding carried, which gives the same digits).
    ++exponent;
    n = ScaledDecimal(mantissa, exponent2, count - 1 - exponent, digits);
  }
  std::memcpy(out, digits, n);
  return exponent;
}

// The value without its sign is mantissa × 2^exponent2, so callers take the sign from the double.
// Zero, infinities and NaN return false and leave both outputs alone.
bool SplitDouble(double value, uint64_t& mantissa, int& exponent2) {
  if (!std::isfinite(value) || value == 0.0) return false;
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  mantissa = bits & ((uint64_t{1} << 52) - 1);
  // Normal doubles have an implied top bit; subnormal ones lack it and share the exponent of
  // biased value 1. For 1.0 this gives 2^52 and -52.
  if (biased != 0) mantissa |= uint64_t{1} << 52;
  exponent2 = (biased != 0 ? biased : 1) - 1075;
  return true;
}

namespace {

std::string Special(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return std::signbit(value) ? "-0" : "0";
}

}  // namespace

// precision must be from 1 to 17, the size of the digit buffer. With 3, 1234.5 gives the digits
// 123 and exponent 3, which is not below the precision, so the text is "1.23e+03".
std::string GeneralText(double value, int precision) {
  uint64_t mantissa = 0;
  int exponent2 = 0;
  if (!SplitDouble(value, mantissa, exponent2)) return Special(value);
  char digits[17];
  const int exponent = SignificantDigits(mantissa, exponent2, precision, digits);
  int kept = precision;
  while (kept > 1 && digits[kept - 1] == '0') --kept;
  std::string out = value < 0 ? "-" : "";
  if (exponent >= -4 && exponent < precision) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits, static_cast<std::size_t>(kept));
    } else {
      const int whole = exponent + 1;
      // Takes zeros that kept no longer counts, so 100 keeps its full whole part.
      out.append(digits, static_cast<std::size_t>(whole));
      if (kept > whole) (out += '.').append(digits + whole, static_cast<std::size_t>(kept - whole));
    }
    return out;
  }
  out += digits[0];
  if (kept > 1) (out += '.').append(digits + 1, static_cast<std::size_t>(kept - 1));
  const int e = exponent < 0 ? -exponent : exponent;
  out += exponent < 0 ? "e-" : "e+";
  if (e < 10) out += '0';
  out += std::to_string(e);
  return out;
}

std::string FixedText(double value, int places) {
  uint64_t mantissa = 0;
  int exponent2 = 0;
  std::string out;
  std::size_t n = 1;
  char digits[kDecimalDigitsMax];
  if (SplitDouble(value, mantissa, exponent2)) {
    n = ScaledDecimal(mantissa, exponent2, places, digits);
  } else if (std::isfinite(value)) {
    digits[0] = '0';
  } else {
    return Special(value);
  }
  // The sign is the value's own, even if all digits round away: -0.001 to two places is "-0.00".
  if (std::signbit(value)) out += '-';
  const std::size_t p = static_cast<std::size_t>(places);
  // Too few digits to reach the point: 0.05 to two places has the one digit 5, padded to "0.05".
  if (n <= p) {
    out += '0';
    if (p > 0) (out += '.').append(p - n, '0').append(digits, n);
    return out;
  }
  out.append(digits, n - p);
  if (p > 0) (out += '.').append(digits + n - p, p);
  return out;
}

float NearestFloat(const std::string& text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  if (i < text.size() && (text[i] == 'i' || text[i] == 'n')) {
    const float special = text[i] == 'i' ? INFINITY : NAN;
    return negative ? -special : special;
  }
  uint64_t digits = 0;
  int scale = 0, kept = 0;
  bool point = false;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    // 19 digits always fit in 64 bits. Leading zeros are not counted but still move the scale
    // after the point: "0.0015" gives 15 and -4. Later digits are dropped, and those before the
    // point raise the scale instead.
    if (kept < 19) {
      digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
      if (digits != 0) ++kept;
      if (point) --scale;
    } else if (!point) {
      ++scale;
    }
  }
  if (i < text.size()) scale += std::atoi(text.c_str() + i + 1);
  const float sign = negative ? -1.0f : 1.0f;
  // Below 10^19 × 10^-71 a value is far under half the smallest float, and from 10^41 up it is
  // past the largest. Returning here also bounds the size of Big.
  if (digits == 0 || scale < -70) return sign * 0.0f;
  if (scale > 40) return sign * INFINITY;
  // The value's top bit, roughly, then 25 bits of it (the float's 24 and the rounding bit).
  int exponent2 = std::bit_width(digits) - 1 + (scale * 3322) / 1000 - 24;
  for (;;) {
    // 2^-149 is the smallest step of a float, so values near it are accepted with fewer than 25
    // bits.
    if (exponent2 < -149) exponent2 = -149;
    // digits × 10^scale × 2^-exponent2, doubled by TwiceScaled.
    Big v(digits);
    const bool dropped = TwiceScaled(v, -exponent2, scale);
    const int bits = v.Bits();
    // The estimate is corrected until 25 bits remain. For "1" it starts at -24 and gives 26 bits;
    // at -23 there are 25, and q becomes 2^23, which scales back to 1.
    if (bits > 25) {
      exponent2 += bits - 25;
      continue;
    }
    if (bits < 25 && exponent2 > -149) {
      exponent2 -= 25 - bits;
      continue;
    }
    uint64_t q = v.Low64();
    const bool half = (q & 1) != 0;
    q >>= 1;
    if (half && (dropped || (q & 1) != 0)) ++q;
    // Rounding carried into a 25th bit. Halving keeps the value and lets the overflow test below
    // see the true exponent.
    if (q == (uint64_t{1} << 24)) {
      q >>= 1;
      ++exponent2;
    }
    if (exponent2 > 104) return sign * INFINITY;
    return sign * std::ldexp(static_cast<float>(q), exponent2);
  }
}

}  // namespace platform
