#pragma once
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace TestSupport {

// Keys and certificates made at run time for the tests' own HTTPS servers.
struct TestCertificate {
    std::shared_ptr<EVP_PKEY> key;
    std::shared_ptr<X509> cert;

    std::string PublicKeyHex() const;  // lower-case hex of the subject public key bits
    std::string CertificatePem() const;
    // Writes the certificate as PEM to a fresh file and returns its path (trust stores).
    std::string WritePemFile(const std::string& name) const;
};

struct CertificateOptions {
    std::string commonName = "127.0.0.1";
    bool isCa = false;
    bool expired = false;
    std::string altNames = "IP:127.0.0.1,DNS:localhost";  // leaf certificates only
};

// A new RSA-2048 key and a certificate for it naming 127.0.0.1 and localhost. Without an
// issuer it is self-signed.
TestCertificate MakeCertificate(const CertificateOptions& options, const TestCertificate* issuer = nullptr);

}  // namespace TestSupport
