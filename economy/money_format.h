#pragma once
// The one money text format of the game ("0.#"): the amount reduced to its
// 7 most significant digits (the nearest, a tie to the even digit), rounded
// to one decimal with a 5 rounding away from zero, no trailing ".0", no group
// separators, a point as the decimal mark on every machine. The digits come
// from the float's exact value in integer arithmetic: no printf, no locale.
#include <cstddef>
#include <string>

namespace skipline {

// The longest text FormatMoney writes: "-" and the 39 digits of the largest float.
inline constexpr std::size_t kMoneyTextMax = 40;

// Writes the text into `out` (kMoneyTextMax bytes at least, not terminated)
// and returns its length.
std::size_t FormatMoneyInto(float amount, char* out);
std::string FormatMoney(float amount);
// Reads a counter text back: an optional "-", digits, and an optional point
// followed by digits. False for any other text.
bool ParseMoney(const std::string& text, float& amount);

}  // namespace skipline
