// A server body as the program reads it: text up to the first zero byte, a switch only for the
// exact GBK bytes of "开" and "关", a number from its leading decimal digits.

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/serveraddress.h"
#include "core/textnumber.h"
#include "platform/system/gbk.h"
#include "tests/fuzz/fuzzinput.h"
#include "tests/support/switchbodies.h"

namespace {

using veloro::fuzz::require;

// The leading number the way the C library reads one, from the same leading characters.
std::optional<double> referenceNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    std::string number(text.substr(start, i - start));
    if (number.back() == '.') number.pop_back();
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::string_view beforeZero = body.substr(0, body.find('\0'));
    const std::string text = veloro::bodyToText(body);
    require(veloro::fuzz::isValidUtf8(text), "a body becomes valid UTF-8");
    require(text.find('\0') == std::string::npos, "the text ends before a zero byte");

    const veloro::Switch s = veloro::readSwitch(text);
    require((s == veloro::Switch::On) == (beforeZero == veloro::test::kOnGbk), "only the GBK bytes of 开 are on");
    require((s == veloro::Switch::Off) == (beforeZero == veloro::test::kOffGbk), "only the GBK bytes of 关 are off");

    // Bytes that decode without a replacement character encode back to themselves.
    if (text.find("\xEF\xBF\xBD") == std::string::npos) {
        auto again = veloro::utf8ToGbk(text);
        require(again && *again == beforeZero, "a decoded body encodes back to its bytes");
    }

    const double n = veloro::textToNumber(text);
    require(!std::isnan(n), "a number is never NaN");
    const auto expected = referenceNumber(text);
    if (!expected) {
        require(n == 0, "a text without a leading number is 0");
    } else if (std::isinf(*expected) || std::isinf(n)) {
        // Digit by digit, the sum may overflow a little before or after the C library does.
        require(std::signbit(n) == std::signbit(*expected) && std::fabs(n) > 1e307 && std::fabs(*expected) > 1e307,
                "an overlong number is as huge as the C library's");
    } else {
        require(std::fabs(n - *expected) <= 1e-9 * std::fmax(1.0, std::fabs(*expected)),
                "the leading number matches the C library's reading");
    }
    (void)veloro::truncateToInt(n);
    return 0;
}
