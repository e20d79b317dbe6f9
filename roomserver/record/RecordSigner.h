#pragma once
// The room server's own Ed25519 key for closing match records. Read from its PEM file, or
// made and written there (mode 0600, never over an existing file) when the file is missing;
// the public half goes beside it as FILE.pub (hex of the raw 32 bytes) for whoever checks.
#include <memory>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace Ludo::Record {

class RecordSigner {
public:
    // Throws std::runtime_error with a line for people when the key cannot be had.
    static std::unique_ptr<RecordSigner> LoadOrCreate(const std::string& file);
    ~RecordSigner();

    // Hex of the signature of the bytes that `hashHex` spells.
    std::string SignHash(std::string_view hashHex) const;
    const std::string& PublicKeyHex() const { return publicKeyHex_; }

private:
    explicit RecordSigner(EVP_PKEY* key);
    EVP_PKEY* key_;
    std::string publicKeyHex_;
};

}  // namespace Ludo::Record
