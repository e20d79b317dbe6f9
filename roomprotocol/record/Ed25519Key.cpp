/*
 * Keeps an Ed25519 key pair on disk, signs bytes with it and checks such signatures, passing
 * public keys and signatures as hex text. LoadOrCreate reads the private key or generates one,
 * wraps it in an object that owns the OpenSSL handle, and puts the public key beside it in a .pub
 * file. VerifyBytes needs no such object, just the public key. Key file problems throw, whereas
 * Sign reports failure as an empty string and VerifyBytes as false.
 */
#include "roomprotocol/record/Ed25519Key.h"

#include "roomprotocol/record/RecordFormat.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace Ludo::Record {

namespace {

// Null means the file could not be opened; a file that opens but holds anything other than an
// Ed25519 key throws. The caller owns the result.
EVP_PKEY* ReadKey(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return nullptr;
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (!key || EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        throw std::runtime_error("the key " + file + " is not an Ed25519 private key");
    }
    return key;
}

// Written to a new file only (O_EXCL), mode 0600 from the start.
void WriteNew(const std::string& file, const std::string& text, mode_t mode) {
    // The caller picks the mode: 0600 for the private key, 0644 for the public one.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) throw std::runtime_error("cannot create " + file);
    // A short write counts as failure, and fsync runs only after a full one.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write " + file);
}

EVP_PKEY* CreateKey(const std::string& file) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key) throw std::runtime_error("cannot make an Ed25519 key");
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher is given, so the PEM is unencrypted and ReadKey needs no passphrase.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own memory, so the copy must come before BIO_free.
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    try {
        WriteNew(file, pem, 0600);
    } catch (...) {
        // key is a raw pointer here, so it has to be freed by hand before the exception goes on.
        EVP_PKEY_free(key);
        throw;
    }
    return key;
}

}  // namespace

std::unique_ptr<Ed25519Key> Ed25519Key::LoadOrCreate(const std::string& file) {
    EVP_PKEY* key = ReadKey(file);
    // If the file exists but cannot be opened, the exclusive create inside CreateKey throws, so an
    // existing key is not replaced.
    if (!key) key = CreateKey(file);
    // From here made owns the key, and a throw from WriteNew below still frees it.
    std::unique_ptr<Ed25519Key> made(new Ed25519Key(key));
    const std::string pub = file + ".pub";
    if (::access(pub.c_str(), F_OK) != 0) WriteNew(pub, made->publicKeyHex_ + "\n", 0644);
    return made;
}

// Takes ownership of key; the destructor frees it.
Ed25519Key::Ed25519Key(EVP_PKEY* key) : key_(key) {
    unsigned char raw[32];
    std::size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &size);
    publicKeyHex_ = Hex({reinterpret_cast<const char*>(raw), size});
}

Ed25519Key::~Ed25519Key() { EVP_PKEY_free(key_); }

std::string Ed25519Key::Sign(std::string_view bytes) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char signature[64];
    std::size_t size = sizeof signature;
    // Ed25519 does its own hashing, so no digest is named and the message is signed in one call.
    // size goes in as the buffer's capacity and comes back as the length used.
    bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_) == 1 &&
              EVP_DigestSign(ctx, signature, &size, reinterpret_cast<const unsigned char*>(bytes.data()),
                             bytes.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok ? Hex({reinterpret_cast<const char*>(signature), size}) : std::string();
}

bool VerifyBytes(std::string_view publicKeyHex, std::string_view bytes, std::string_view signatureHex) {
    auto key = Unhex(publicKeyHex);
    auto signature = Unhex(signatureHex);
    // Wrong lengths are refused before OpenSSL sees them: 32 bytes for the key, 64 for the
    // signature.
    if (!key || !signature || key->size() != 32 || signature->size() != 64) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()),
                                    key->size()),
        EVP_PKEY_free);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    // Compared with 1 because OpenSSL may return a negative number on error, which would count as
    // true.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

}  // namespace Ludo::Record
