#include "platform/system/cipher.h"

#include <gcrypt.h>

#include <array>

namespace veloro {
namespace {

constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kKeySize = 32;

using Key = std::array<unsigned char, kKeySize>;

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

// AES-256-GCM, keyed with SHA-256 of the key text, its nonce set; closed with the object.
struct Cipher {
    Cipher(std::string_view keyText, const unsigned char* nonce) {
        setUpLibrary();
        Key key{};
        gcry_md_hash_buffer(GCRY_MD_SHA256, key.data(), keyText.data(), keyText.size());
        if (gcry_cipher_open(&handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0) == 0)
            ready = gcry_cipher_setkey(handle, key.data(), key.size()) == 0 &&
                    gcry_cipher_setiv(handle, nonce, kNonceSize) == 0;
    }
    ~Cipher() { gcry_cipher_close(handle); }  // nothing for a handle never opened
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    gcry_cipher_hd_t handle = nullptr;
    bool ready = false;
};

}  // namespace

std::string encipherBytes(std::string_view plain, std::string_view keyText) {
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* buf = reinterpret_cast<unsigned char*>(out.data());
    setUpLibrary();
    gcry_create_nonce(buf, kNonceSize);
    const Cipher cipher(keyText, buf);
    if (!cipher.ready ||
        gcry_cipher_encrypt(cipher.handle, buf + kNonceSize, plain.size(), plain.data(), plain.size()) != 0 ||
        gcry_cipher_gettag(cipher.handle, buf + kNonceSize + plain.size(), kTagSize) != 0)
        return {};
    return out;
}

std::string decipherBytes(std::string_view sealed, std::string_view keyText) {
    if (sealed.size() < kNonceSize + kTagSize) return {};
    const size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    std::string plain(cipherSize, '\0');
    const Cipher cipher(keyText, in);
    if (!cipher.ready || gcry_cipher_decrypt(cipher.handle, plain.data(), cipherSize, in + kNonceSize, cipherSize) != 0 ||
        gcry_cipher_checktag(cipher.handle, in + kNonceSize + cipherSize, kTagSize) != 0)
        return {};
    return plain;
}

}  // namespace veloro
