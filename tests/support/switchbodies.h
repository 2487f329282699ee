#pragma once
// What a switch page holds for on and off: the GBK bytes of 开 and 关, as the service's server sends them.
// Written out as bytes, not converted from the program's words, so that a test also catches a wrong conversion.

#include <string>

namespace veloro::test {

inline const std::string kOnGbk = "\xBF\xAA";
inline const std::string kOffGbk = "\xB9\xD8";

}  // namespace veloro::test
