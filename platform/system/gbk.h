#pragma once
// GBK exists only at the edges of the program (Config.ini, language files, server bodies);
// inside, texts are UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace veloro {

// Decodes GBK bytes. Invalid or unfinished sequences become U+FFFD, so such bytes never
// decode to a text made only of valid characters.
std::string gbkToUtf8(std::string_view gbk);

// Encodes UTF-8 text as GBK; nothing when a character has no GBK form or the text is not UTF-8.
std::optional<std::string> utf8ToGbk(std::string_view utf8);

}  // namespace veloro
