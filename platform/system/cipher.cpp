#include "platform/system/cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

namespace veloro {
namespace {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using Key = std::array<unsigned char, SHA256_DIGEST_LENGTH>;
using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Key deriveKey(std::string_view keyText) {
    Key key{};
    SHA256(reinterpret_cast<const unsigned char*>(keyText.data()), keyText.size(), key.data());
    return key;
}

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string encipherBytes(std::string_view plain, std::string_view keyText) {
    Key key = deriveKey(keyText);
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* buf = reinterpret_cast<unsigned char*>(out.data());
    if (RAND_bytes(buf, kNonceSize) != 1) return {};
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0, tail = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), buf) != 1 ||
        EVP_EncryptUpdate(ctx.get(), buf + kNonceSize, &len, bytesOf(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), buf + kNonceSize + len, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, buf + kNonceSize + plain.size()) != 1)
        return {};
    return out;
}

std::string decipherBytes(std::string_view sealed, std::string_view keyText) {
    if (sealed.size() < static_cast<size_t>(kNonceSize + kTagSize)) return {};
    Key key = deriveKey(keyText);
    const size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
    const unsigned char* in = bytesOf(sealed);
    std::string plain(cipherSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    std::array<unsigned char, kTagSize> tag{};
    std::copy(in + kNonceSize + cipherSize, in + sealed.size(), tag.begin());
    Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0, tail = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), in) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &len, in + kNonceSize, static_cast<int>(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + len, &tail) != 1)
        return {};
    return plain;
}

}  // namespace veloro
