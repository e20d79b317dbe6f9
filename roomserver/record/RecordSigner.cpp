/*
 * Wraps an Ed25519 key so that a hash given as hex is signed over its decoded bytes, not its text.
 */
#include "record/RecordSigner.h"

#include "roomprotocol/record/RecordFormat.h"

namespace Ludo::Record {

std::unique_ptr<RecordSigner> RecordSigner::LoadOrCreate(const std::string& file) {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<RecordSigner>(new RecordSigner(Ed25519Key::LoadOrCreate(file)));
}

std::string RecordSigner::SignHash(std::string_view hashHex) const {
    return key_->Sign(Unhex(hashHex).value_or(std::string()));
}

}  // namespace Ludo::Record
