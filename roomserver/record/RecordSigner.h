#pragma once
// The room server's own Ed25519 key for closing match records. Read from its PEM file, or
// made and written there (mode 0600, never over an existing file) when the file is missing;
// the public half goes beside it as FILE.pub (hex of the raw 32 bytes) for whoever checks.
#include "roomprotocol/record/Ed25519Key.h"

#include <memory>
#include <string>
#include <string_view>

namespace Ludo::Record {

class RecordSigner {
public:
    // Throws std::runtime_error with a line for people when the key cannot be had.
    static std::unique_ptr<RecordSigner> LoadOrCreate(const std::string& file);

    // Hex of the signature of the bytes that `hashHex` spells.
    std::string SignHash(std::string_view hashHex) const;
    const std::string& PublicKeyHex() const { return key_->PublicKeyHex(); }

private:
    explicit RecordSigner(std::unique_ptr<Ed25519Key> key) : key_(std::move(key)) {}
    std::unique_ptr<Ed25519Key> key_;
};

}  // namespace Ludo::Record
