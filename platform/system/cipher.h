#pragma once
// The cipher behind the stored addresses: AES-256-GCM, keyed with SHA-256 of the key text's
// bytes. An enciphered value is nonce (12 bytes), cipher text, tag (16 bytes).

#include <string>
#include <string_view>

namespace veloro {

std::string encipherBytes(std::string_view plain, std::string_view keyText);

// The plain bytes; empty when the value is too short, was altered or used another key.
std::string decipherBytes(std::string_view sealed, std::string_view keyText);

}  // namespace veloro
