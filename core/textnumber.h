#pragma once

#include <string_view>

namespace veloro {

// The leading decimal number of a text (blanks before it, a sign and a fraction allowed),
// 0 when the text does not start with one: "1.5s" gives 1.5, "abc" and "" give 0.
double textToNumber(std::string_view text);

// Settings compared as numbers match within this tolerance.
inline constexpr double kNumberTolerance = 0.0000001;
bool numberEquals(double a, double b);

// True when the text, read as a number, equals n.
bool textIsNumber(std::string_view text, double n);

// Real to integer by truncation toward zero, clamped to the range of int.
int truncateToInt(double value);

}  // namespace veloro
