#include "core/textnumber.h"

#include <gtest/gtest.h>

namespace veloro {
namespace {

TEST(TextToNumber, TakesTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double expected;
    };
    for (auto c : std::initializer_list<Case>{
             {"1", 1}, {"2", 2}, {"01", 1}, {"1.0", 1}, {"1.5", 1.5}, {"300", 300},
             {"-2.25", -2.25}, {"+3", 3}, {".5", 0.5}, {"7.", 7}, {"  4", 4}, {"1.5s", 1.5},
             {"12abc", 12}, {"3\r\n", 3}, {"", 0}, {"abc", 0}, {"-", 0}, {".", 0}, {"+.", 0},
             {"x1", 0}, {"\xE5\xBC\x80", 0}}) {
        EXPECT_DOUBLE_EQ(textToNumber(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(TextToNumber, ComparesWithinTheTolerance) {
    EXPECT_TRUE(textIsNumber("1.00000001", 1));
    EXPECT_TRUE(textIsNumber("0.99999999", 1));
    EXPECT_FALSE(textIsNumber("1.000001", 1));
    EXPECT_TRUE(textIsNumber("", 0));
    EXPECT_FALSE(textIsNumber("", 1));
}

TEST(TruncateToInt, TruncatesTowardZero) {
    EXPECT_EQ(truncateToInt(190.5), 190);
    EXPECT_EQ(truncateToInt(-92.9), -92);
    EXPECT_EQ(truncateToInt(1.5 * 1000), 1500);
    EXPECT_EQ(truncateToInt(0.0), 0);
    EXPECT_EQ(truncateToInt(1e300), 2147483647);
    EXPECT_EQ(truncateToInt(-1e300), -2147483647 - 1);
}

}  // namespace
}  // namespace veloro
