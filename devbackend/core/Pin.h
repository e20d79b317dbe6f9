#pragma once
// The pin of a certificate as the game compares it: the lower-case hex of the
// subject public key (the content of the certificate's public key BIT STRING).
#include <filesystem>
#include <string>

namespace DevBackend {

// Throws std::runtime_error when the file is not a readable PEM certificate.
std::string CertificatePin(const std::filesystem::path& pemFile);

}  // namespace DevBackend
