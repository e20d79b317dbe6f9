/*
 * Reads a PEM certificate with OpenSSL and writes its public key bits as hex, two digits per byte.
 * Owning pointers close the file and free the certificate on each way out, including the
 * exceptions.
 */
#include "core/Pin.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace DevBackend {

std::string CertificatePin(const std::filesystem::path& pemFile) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(pemFile.c_str(), "rb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot open " + pemFile.string());
  std::unique_ptr<X509, void (*)(X509*)> cert(PEM_read_X509(file.get(), nullptr, nullptr, nullptr),
                                             &X509_free);
  if (!cert) throw std::runtime_error(pemFile.string() + " is not a PEM certificate");
  // Points into the certificate and is not freed separately, so cert must live until the loop
  // ends.
  const ASN1_BIT_STRING* key = X509_get0_pubkey_bitstr(cert.get());
  if (!key) throw std::runtime_error(pemFile.string() + " has no public key");
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  const unsigned char* data = ASN1_STRING_get0_data(key);
  for (int i = 0; i < ASN1_STRING_length(key); ++i) {
    // High half first, so the byte 0x4A becomes "4a".
    hex.push_back(digits[data[i] >> 4]);
    hex.push_back(digits[data[i] & 15]);
  }
  return hex;
}

}  // namespace DevBackend
