/*
 * Parses the decimal number at the start of a text, compares numbers within a tolerance and
 * narrows them to int; malformed input ends in a value, not an error.
 */
#include "core/textnumber.h"

#include <cmath>
#include <limits>

namespace veloro {

double textToNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // "1.25" adds 2 * 0.1, then 5 * 0.01, to 1; rounding may leave a tiny error, hence
            // numberEquals.
            value += (text[i] - '0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    // "-" and "." end here, while "5." gives 5 and ".5" gives 0.5.
    if (!digits) return 0;
    return negative ? -value : value;
}

bool numberEquals(double a, double b) { return std::fabs(a - b) < kNumberTolerance; }

bool textIsNumber(std::string_view text, double n) { return numberEquals(textToNumber(text), n); }

int truncateToInt(double value) {
    // NaN would fail both range checks below, and casting it to int is undefined.
    if (std::isnan(value)) return 0;
    double t = std::trunc(value);
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

}  // namespace veloro
