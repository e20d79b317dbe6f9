/*
 * Makes RSA keys and X.509 certificates in memory with OpenSSL and turns them into the forms a
 * test needs: public key hex, PEM text or a PEM file. MakeCertificate fills in the fields and
 * extensions first and signs last, because the signature covers them. A certificate authority from
 * one call can be the issuer of the next, which gives a chain.
 */
#include "tests/net/http/support/TestTls.h"

#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace TestSupport {

namespace {

// Lets OpenSSL parse `value` in its configuration syntax and throws if it cannot. X509_add_ext
// stores a copy, so the parsed extension is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("certificate extension refused");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

}  // namespace

// Each byte gives two digits, high half first: 0x3a becomes "3a". An RSA-2048 key with the usual
// exponent 65537 encodes to 270 bytes, so to 540 digits.
std::string TestCertificate::PublicKeyHex() const {
    ASN1_BIT_STRING* bits = X509_get0_pubkey_bitstr(cert.get());
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < bits->length; ++i) {
        hex += digits[bits->data[i] >> 4];
        hex += digits[bits->data[i] & 15];
    }
    return hex;
}

std::string TestCertificate::CertificatePem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert.get());
    char* data = nullptr;
    // The pointer leads into the BIO's own memory, so the text is copied before BIO_free.
    long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return pem;
}

std::string TestCertificate::WritePemFile(const std::string& name) const {
    static std::atomic<int> counter{0};
    // The process id and the counter keep parallel runs and repeated calls apart. An absolute
    // `name` replaces the temporary folder: "/x/ca" in process 12 gives "/x/ca-12-0.pem" on the
    // first call.
    auto path = std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".pem");
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::string pem = CertificatePem();
    std::fwrite(pem.data(), 1, pem.size(), f);
    std::fclose(f);
    return path.string();
}

TestCertificate MakeCertificate(const CertificateOptions& options, const TestCertificate* issuer) {
    TestCertificate out;
    out.key.reset(EVP_RSA_gen(2048), &EVP_PKEY_free);
    out.cert.reset(X509_new(), &X509_free);
    X509* cert = out.cert.get();
    static std::atomic<long> serial{1000};
    // The version field counts from 0, so 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    if (options.expired) {
        // Valid from 30 days ago until one day ago: the dates are in order, and only the end has
        // passed.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600L * 24 * 30);
        X509_gmtime_adj(X509_getm_notAfter(cert), -3600L * 24);
    } else {
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 30);
    }
    X509_set_pubkey(cert, out.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(options.commonName.c_str()), -1, -1, 0);
    X509* issuerCert = issuer ? issuer->cert.get() : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(issuerCert));
    if (options.isCa) {
        AddExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert, issuerCert, NID_basic_constraints, "CA:FALSE");
        AddExtension(cert, issuerCert, NID_subject_alt_name, options.altNames.c_str());
    }
    X509_sign(cert, issuer ? issuer->key.get() : out.key.get(), EVP_sha256());
    return out;
}

}  // namespace TestSupport
