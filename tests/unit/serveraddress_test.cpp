/*
 * Runs stored and served text through the functions that turn it into addresses and switches. A
 * stored address is a row of hex digits that DecipherText opens with a key, giving the empty text
 * when it cannot. A served body is GBK bytes, which bodyToText cuts at the first zero byte and
 * turns into UTF-8; readSwitch then looks for an exact word in it. addressFromText trims a text,
 * and isWebAddress decides whether the result may be opened. The tests share constants but no
 * state.
 */
#include "core/serveraddress.h"

#include <gtest/gtest.h>

#include "platform/system/gbk.h"
#include "tests/support/switchbodies.h"

namespace veloro {
namespace {

using test::kOnGbk;
using test::kOffGbk;

// Holds multi-byte characters as well as ASCII, so the round trips cover keys that are not plain
// ASCII.
const std::string kKey = "k3y text: 钥匙 with Chinese 和 ASCII";

TEST(HexPairToNumber, ReadsDigitsOfEitherCase) {
    EXPECT_EQ(HexPairToNumber("ff"), 255);
    EXPECT_EQ(HexPairToNumber("FF"), 255);
    EXPECT_EQ(HexPairToNumber("fF"), 255);
    EXPECT_EQ(HexPairToNumber("00"), 0);
    EXPECT_EQ(HexPairToNumber("4F"), 79);
    EXPECT_EQ(HexPairToNumber("a"), 10);
    // The length is not held to a pair: one digit gives 10, three give 256 and none gives 0, so
    // the result can be larger than a byte.
    EXPECT_EQ(HexPairToNumber("100"), 256);
    EXPECT_EQ(HexPairToNumber(""), 0);
}

TEST(DecipherText, RoundTripsWithTheEncipheredForm) {
    for (const std::string& text : std::vector<std::string>{"http://127.0.0.1:8731/", "https://例子.cn/视频/", ""}) {
        std::string hex = EncipherText(text, kKey);
        // Holds for the empty text too: its enciphered form still has digits, which tells a stored
        // empty address from no value.
        ASSERT_FALSE(hex.empty());
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
        EXPECT_EQ(DecipherText(hex, kKey), text);
        std::string lower = hex;
        for (char& c : lower) c = static_cast<char>(std::tolower(c));
        EXPECT_EQ(DecipherText(lower, kKey), text);
    }
}

// The stored form does not change with the build: Service.ini files made before still open.
TEST(DecipherText, ReadsAValueEncipheredByAnEarlierBuild) {
    // Two encipherings of one text differ, so a fixed value is needed to pin the format. A change
    // to the cipher or to how the key is used would still pass the round trips above but fail
    // here.
    EXPECT_EQ(DecipherText("B0113F272E5E9C82426D7F723246C8CDE4B0048EF6A0485B8958BDDD16DA44D0B932C3DC1C9401E939CB0ADEE0C"
                           "FBF8F49",
                           kKey),
              "https://例子.cn/视频/");
}

TEST(DecipherText, EncipheringTwiceGivesDifferentForms) {
    // The reason the other tests compare deciphered texts and not the hex itself.
    EXPECT_NE(EncipherText("http://a/", kKey), EncipherText("http://a/", kKey));
}

TEST(DecipherText, IgnoresAFinalOddDigit) {
    std::string hex = EncipherText("http://a/", kKey);
    EXPECT_EQ(DecipherText(hex + "7", kKey), "http://a/");
}

TEST(DecipherText, GivesNothingForAnotherKeyOrAnAlteredValue) {
    std::string hex = EncipherText("http://a/", kKey);
    EXPECT_EQ(DecipherText(hex, kKey + "x"), "");
    std::string altered = hex;
    // Swapping to another valid digit, whatever stood there, makes sure that it is the altered
    // content that is refused and not a character outside hex.
    altered[30] = altered[30] == '0' ? '1' : '0';
    EXPECT_EQ(DecipherText(altered, kKey), "");
    // Two digits are one byte, so this is a whole but shortened value, unlike the odd digit that
    // is ignored.
    EXPECT_EQ(DecipherText(hex.substr(0, hex.size() - 2), kKey), "");
    EXPECT_EQ(DecipherText("", kKey), "");
    EXPECT_EQ(DecipherText("zz", kKey), "");
}

TEST(BodyToText, EndsBeforeTheFirstZeroByte) {
    // The length 5 is given because a string built from the bare literal would already stop at the
    // zero byte.
    EXPECT_EQ(bodyToText(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(bodyToText(kOnGbk + std::string(1, '\0') + kOffGbk), "开");
    EXPECT_EQ(bodyToText(std::string("\0", 1)), "");
    EXPECT_EQ(bodyToText("\xD3\xB0\xCA\xD3"), "影视");
}

TEST(ReadSwitch, OnlyTheExactGbkWordsCount) {
    struct Case {
        std::string body;
        Switch expected;
    };
    // The word must be the whole text, so a line break, a blank or a byte-order mark beside it
    // makes it neither. The row with a zero byte is still On, because bodyToText cuts there before
    // readSwitch compares.
    for (const auto& c : std::vector<Case>{
             {kOnGbk, Switch::On},
             {kOffGbk, Switch::Off},
             {kOnGbk + "\n", Switch::Neither},
             {kOnGbk + "\r\n", Switch::Neither},
             {" " + kOnGbk, Switch::Neither},
             {"\xE5\xBC\x80", Switch::Neither},           // "开" in UTF-8
             {"\xEF\xBB\xBF" + kOnGbk, Switch::Neither},  // with a byte-order mark
             {"\xBF", Switch::Neither},                   // half a character
             {kOnGbk + "\xFF", Switch::Neither},          // followed by an invalid byte
             {kOnGbk + std::string("\0x", 2), Switch::On},
             {"", Switch::Neither},
             {"<html>404</html>", Switch::Neither},
         }) {
        EXPECT_EQ(readSwitch(bodyToText(c.body)), c.expected) << toHex(c.body);
    }
}

TEST(IsWebAddress, OnlyHttpAndHttpsOfEitherCaseWithAHost) {
    // A blank written as %20 is accepted, while a bare blank or a line break in the rows below is
    // refused.
    for (const char* yes : {"http://example.test/", "https://a", "HTTP://A", "hTtPs://x%20y"}) EXPECT_TRUE(isWebAddress(yes)) << yes;
    for (const char* no : {"", "http:", "http:/x", "http://", "https:///path", "http://a\n", "hTtPs://x y", "file:///etc/passwd", "javascript:alert(1)", " http://a",
                           "www.example.test", "httpx://a", "tencent://message/?uin=1"})
        EXPECT_FALSE(isWebAddress(no)) << no;
}

TEST(AddressFromText, StripsBlanksAndControlsAroundAndTabsAndLineBreaksInside) {
    struct Case {
        std::string text, address;
    };
    // The 15 counts three bytes before the address, nine of it and three after, so the zero byte
    // is part of the text. "\x02" and "b" are separate literals because a hex escape would take
    // the b as another digit.
    for (const auto& c : std::vector<Case>{
             {"http://a/x", "http://a/x"},
             {"http://a/x\r\n", "http://a/x"},
             {"\xEF\xBB\xBF"
              "http://a/", "\xEF\xBB\xBFhttp://a/"},  // a byte-order mark is no blank: the address stays refused
             {std::string(" \t\x01http://a/\0\x1F ", 15), "http://a/"},
             {"http://a/\tb\nc\rd", "http://a/bcd"},
             {"http://a/b c", "http://a/b c"},  // a blank inside is kept, as a browser keeps it
             {"\x01http://a/\x02" "b", "http://a/\x02" "b"},  // other controls inside stay, and make it no address
             {" \r\n", ""},
         }) {
        EXPECT_EQ(addressFromText(c.text), c.address) << toHex(c.text);
    }
    // The two functions work as a pair: a line break at the end is trimmed away before the check,
    // while a control character inside stays and has the address refused.
    EXPECT_TRUE(isWebAddress(addressFromText("https://video.example/games/\n")));
    EXPECT_FALSE(isWebAddress(addressFromText("http://a/\x02" "b")));
}

}  // namespace
}  // namespace veloro
