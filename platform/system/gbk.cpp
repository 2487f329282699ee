#include "platform/system/gbk.h"

#include <iconv.h>

#include <cerrno>

namespace veloro {
namespace {

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// One conversion descriptor per direction for the run; opening one costs far more than a
// short conversion. Only the user-interface thread converts.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible; on an invalid sequence calls onInvalid with the
    // remaining input and expects it to return the number of bytes to skip (0 aborts).
    template <typename OnInvalid>
    bool convert(std::string_view in, std::string& out, OnInvalid onInvalid) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr - buffer);
            if (r != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            size_t skip = onInvalid(std::string_view(inPtr, inLeft), out);
            if (skip == 0) return false;
            inPtr += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) return std::string(gbk);
    static Converter decoder("UTF-8", "GBK");
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    decoder.convert(gbk, out, [](std::string_view, std::string& o) -> size_t {
        o += "\xEF\xBF\xBD";
        return 1;
    });
    return out;
}

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    static Converter encoder("GBK", "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    if (!encoder.convert(utf8, out, [](std::string_view, std::string&) -> size_t { return 0; }))
        return std::nullopt;
    return out;
}

}  // namespace veloro
