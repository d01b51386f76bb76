#pragma once
// The one money text format of the game ("0.#"): the amount reduced to its
// 7 most significant digits, rounded to one decimal with a 5 rounding away
// from zero, no trailing ".0", no group separators. Written and parsed in the
// "C" number culture (a point as the decimal mark) on every machine.
#include <string>

namespace skipline {

std::string FormatMoney(float amount);
// Reads a counter text back; false when the text is not a whole number text.
bool ParseMoney(const std::string& text, float& amount);

}  // namespace skipline
