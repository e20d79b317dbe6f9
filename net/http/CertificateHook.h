#pragma once
#include <curl/curl.h>

#include <memory>

#include "net/http/HttpRequest.h"

namespace Net {

// Attaches a certificate handler to a transfer through curl's SSL context hook, so that
// its answer alone decides the handshake:
//  - peer verification stays on (under SSL_VERIFY_NONE OpenSSL would ignore the answer);
//    the chain check itself is replaced by a verify callback that shows the handler the
//    leaf certificate only;
//  - on acceptance the verification result is X509_V_OK (curl checks it after the
//    handshake), on refusal an application error that fails the handshake;
//  - host-name checking is off, for this transfer only.
// The handler is kept alive by the SSL context it was installed in.
void AttachCertificateHandler(CURL* easy, std::shared_ptr<CertificateHandler>* handler);

}  // namespace Net
