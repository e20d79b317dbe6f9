#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "net/http/HttpRequest.h"

namespace Com::Zorvani::Pavrelo {

// The backend is trusted only when its certificate carries the pinned public key; chain
// and host name do not matter. One handler per request.
class SSLCertificateHandler : public Net::CertificateHandler {
public:
    // The pinned key of the deployment, read when the handler is made.
    static std::string PUB_KEY();

    SSLCertificateHandler();
    bool ValidateCertificate(std::span<const std::uint8_t> certificateData) override;
    // Requests pinned to one key share connections; a new key starts a new pool.
    const std::string& PinnedKey() const { return pin_; }

private:
    std::string pin_;
};

}  // namespace Com::Zorvani::Pavrelo

// The second handler, outside the game's namespace, with its own pinned key. No request
// attaches it.
class SSLCertificateHandler : public Net::CertificateHandler {
public:
    static std::string PUB_KEY();

    SSLCertificateHandler();
    bool ValidateCertificate(std::span<const std::uint8_t> certificateData) override;

private:
    std::string pin_;
};
