/*
 * Two certificate handlers of the same name, one inside the namespace and one global, each compare
 * the server's key with a different deployment setting through PinnedKey::Matches.
 */
#include "backend/pinning/SSLCertificateHandler.h"

#include "backend/DeploymentSettings.h"
#include "backend/pinning/PinnedKey.h"

namespace Com::Zorvani::Pavrelo {

std::string SSLCertificateHandler::PUB_KEY() { return DeploymentSettings::Current().pinnedKey; }

// The pin is copied here, so a changed setting affects only handlers made later.
SSLCertificateHandler::SSLCertificateHandler() : pin_(PUB_KEY()) {}

bool SSLCertificateHandler::ValidateCertificate(std::span<const std::uint8_t> certificateData) {
    return PinnedKey::Matches(certificateData, pin_, "SSLCertificateHandler");
}

}  // namespace Com::Zorvani::Pavrelo

std::string SSLCertificateHandler::PUB_KEY() {
    return Com::Zorvani::Pavrelo::DeploymentSettings::Current().secondaryPinnedKey;
}

SSLCertificateHandler::SSLCertificateHandler() : pin_(PUB_KEY()) {}

bool SSLCertificateHandler::ValidateCertificate(std::span<const std::uint8_t> certificateData) {
    return Com::Zorvani::Pavrelo::PinnedKey::Matches(certificateData, pin_, "SSLCertificateHandler (secondary)");
}
