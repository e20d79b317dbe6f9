/*
 * Lets a CertificateHandler decide TLS handshakes made by curl through OpenSSL.
 * AttachCertificateHandler sets the curl options; when curl builds an SSL context it calls
 * InstallOnContext, which stores a share of the handler there and registers VerifyLeaf. During the
 * handshake VerifyLeaf passes on the leaf certificate and turns the answer into OpenSSL's result.
 */
#include "net/http/CertificateHook.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace Net {

namespace {

// OpenSSL calls this when an SSL_CTX is freed, which drops that context's share of the handler.
void FreeHandler(void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
    delete static_cast<std::shared_ptr<CertificateHandler>*>(ptr);
}

int HandlerIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, &FreeHandler);
    return index;
}

// Without a leaf, a handler or a DER encoding, `accepted` stays false and the handshake fails.
int VerifyLeaf(X509_STORE_CTX* store, void* arg) {
    auto* handler = static_cast<CertificateHandler*>(arg);
    bool accepted = false;
    if (X509* leaf = X509_STORE_CTX_get0_cert(store); leaf && handler) {
        // A null `der` makes i2d_X509 allocate the buffer, hence the OPENSSL_free below.
        unsigned char* der = nullptr;
        int length = i2d_X509(leaf, &der);
        if (length > 0) {
            try {
                accepted = handler->ValidateCertificate({der, static_cast<std::size_t>(length)});
            } catch (...) {
                accepted = false;  // nothing may escape into OpenSSL
            }
        }
        OPENSSL_free(der);
    }
    X509_STORE_CTX_set_error(store, accepted ? X509_V_OK : X509_V_ERR_APPLICATION_VERIFICATION);
    return accepted ? 1 : 0;
}

CURLcode InstallOnContext(CURL*, void* sslContext, void* userData) {
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    auto* held = new std::shared_ptr<CertificateHandler>(
        *static_cast<std::shared_ptr<CertificateHandler>*>(userData));
    // Ownership passes to the context only if this succeeds, so the failure path deletes the share
    // itself.
    if (!SSL_CTX_set_ex_data(ctx, HandlerIndex(), held)) {
        delete held;
        return CURLE_SSL_CERTPROBLEM;
    }
    SSL_CTX_set_cert_verify_callback(ctx, &VerifyLeaf, held->get());
    // A renegotiation would run the check again on a pooled connection; there is none.
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION);
    return CURLE_OK;
}

}  // namespace

void AttachCertificateHandler(CURL* easy, std::shared_ptr<CertificateHandler>* handler) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &InstallOnContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, handler);
    // A resumed session skips the certificate, and so the handler: every handshake is full.
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
}

}  // namespace Net
