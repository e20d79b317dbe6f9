#pragma once
// An Ed25519 private key kept in a PEM file: read, or made and written there (mode 0600, never
// over an existing file) when the file is missing, with the public half beside it as FILE.pub
// (hex of the raw 32 bytes) for whoever checks what it signs. The room server signs its match
// records with one; the backend signs room tickets with another.
#include <memory>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace Ludo::Record {

class Ed25519Key {
public:
    // Throws std::runtime_error with a line for people when the key cannot be had.
    static std::unique_ptr<Ed25519Key> LoadOrCreate(const std::string& file);
    ~Ed25519Key();
    Ed25519Key(const Ed25519Key&) = delete;
    Ed25519Key& operator=(const Ed25519Key&) = delete;

    // Hex of the signature of `bytes`; empty if signing failed.
    std::string Sign(std::string_view bytes) const;
    const std::string& PublicKeyHex() const { return publicKeyHex_; }

private:
    explicit Ed25519Key(EVP_PKEY* key);
    EVP_PKEY* key_;
    std::string publicKeyHex_;
};

// Whether `signatureHex` is the signature of `bytes` by the key `publicKeyHex` (raw, hex).
bool VerifyBytes(std::string_view publicKeyHex, std::string_view bytes, std::string_view signatureHex);

}  // namespace Ludo::Record
