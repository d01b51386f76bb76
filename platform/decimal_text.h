#pragma once
// Numbers written in decimal from their exact binary value, in integer
// arithmetic: no printf, no locale, the same bytes on every machine. Every
// rounding is to the nearest with a tie to the even digit, as printf rounds
// the exact value of a double, and the texts are those "%.*g" and "%.*f"
// write in the "C" locale.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The longest digit string ScaledDecimal writes: any double scaled by up to
// 10^350 has fewer digits.
inline constexpr std::size_t kDecimalDigitsMax = 700;

// The nearest whole number to mantissa × 2^exponent2 × 10^scale, written in
// decimal at `out` (kDecimalDigitsMax bytes at least, not terminated); returns
// the number of digits ("0" for nothing). Any double's mantissa and exponent,
// with scale from −350 to 350.
std::size_t ScaledDecimal(uint64_t mantissa, int exponent2, int scale, char* out);

// A whole number in decimal at `out` (20 bytes at least, not terminated);
// returns the number of digits.
std::size_t WholeText(uint64_t value, char* out);

// The leading `count` (1 … 17) significant digits of the positive value
// mantissa × 2^exponent2, rounded, at `out` (`count` bytes), and the decimal
// exponent of the first: value ≈ 0.d…d × 10^(exponent + 1).
int SignificantDigits(uint64_t mantissa, int exponent2, int count, char* out);

// A finite double as its mantissa and power of two; false for 0, NaN and infinities.
bool SplitDouble(double value, uint64_t& mantissa, int& exponent2);

// printf's "%.*g": `precision` (1 … 17) significant digits, trailing zeros dropped.
std::string GeneralText(double value, int precision);
// printf's "%.*f": `places` (0 … 20) digits after the point.
std::string FixedText(double value, int places);
// What strtof makes of a text GeneralText wrote: its nearest float.
float NearestFloat(const std::string& text);

}  // namespace platform
