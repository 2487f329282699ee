#include "platform/system/cipher.h"

#include <gcrypt.h>

#include <array>
#include <memory>

namespace veloro {
namespace {

constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kKeySize = 32;

using Key = std::array<unsigned char, kKeySize>;
using Handle = std::unique_ptr<gcry_cipher_hd_t, void (*)(gcry_cipher_hd_t*)>;

// libgcrypt is set up once per process, by whoever uses it first; the engine's libraries may
// have done it already. Nothing here is a long-lived secret: no secure memory.
void setUpLibrary() {
    static const bool ready = [] {
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_check_version(nullptr);
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
        return true;
    }();
    (void)ready;
}

Key deriveKey(std::string_view keyText) {
    Key key{};
    gcry_md_hash_buffer(GCRY_MD_SHA256, key.data(), keyText.data(), keyText.size());
    return key;
}

// AES-256-GCM keyed and with its nonce set; an empty handle when the library refuses.
Handle openCipher(std::string_view keyText, const unsigned char* nonce, gcry_cipher_hd_t& storage) {
    setUpLibrary();
    Handle none(nullptr, [](gcry_cipher_hd_t*) {});
    if (gcry_cipher_open(&storage, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0) != 0) return none;
    Handle handle(&storage, [](gcry_cipher_hd_t* h) { gcry_cipher_close(*h); });
    const Key key = deriveKey(keyText);
    if (gcry_cipher_setkey(storage, key.data(), key.size()) != 0 || gcry_cipher_setiv(storage, nonce, kNonceSize) != 0)
        return none;
    return handle;
}

}  // namespace

std::string encipherBytes(std::string_view plain, std::string_view keyText) {
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* buf = reinterpret_cast<unsigned char*>(out.data());
    setUpLibrary();
    gcry_create_nonce(buf, kNonceSize);
    gcry_cipher_hd_t storage = nullptr;
    const Handle cipher = openCipher(keyText, buf, storage);
    if (!cipher || gcry_cipher_encrypt(storage, buf + kNonceSize, plain.size(), plain.data(), plain.size()) != 0 ||
        gcry_cipher_gettag(storage, buf + kNonceSize + plain.size(), kTagSize) != 0)
        return {};
    return out;
}

std::string decipherBytes(std::string_view sealed, std::string_view keyText) {
    if (sealed.size() < kNonceSize + kTagSize) return {};
    const size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    std::string plain(cipherSize, '\0');
    gcry_cipher_hd_t storage = nullptr;
    const Handle cipher = openCipher(keyText, in, storage);
    if (!cipher || gcry_cipher_decrypt(storage, plain.data(), cipherSize, in + kNonceSize, cipherSize) != 0 ||
        gcry_cipher_checktag(storage, in + kNonceSize + cipherSize, kTagSize) != 0)
        return {};
    return plain;
}

}  // namespace veloro
