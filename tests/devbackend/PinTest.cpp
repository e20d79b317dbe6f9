// The certificate and pin of scripts/gen-dev-certs, checked against OpenSSL's
// own view of the certificate's public key, and `ludo-backend pin`.
#include "BackendFixture.h"

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <gmock/gmock.h>

namespace BackendTest {
namespace {

std::string BitStringHex(const fs::path& pem) {
  FILE* file = fopen(pem.c_str(), "rb");
  X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
  fclose(file);
  const ASN1_BIT_STRING* key = X509_get0_pubkey_bitstr(cert);
  std::string hex;
  char pair[3];
  for (int i = 0; i < ASN1_STRING_length(key); ++i) {
    snprintf(pair, sizeof pair, "%02x", ASN1_STRING_get0_data(key)[i]);
    hex += pair;
  }
  bool loopback = X509_check_ip_asc(cert, "127.0.0.1", 0) == 1 && X509_check_host(cert, "localhost", 0, 0, nullptr) == 1;
  X509_free(cert);
  return loopback ? hex : "not for loopback";
}

TEST(DevCerts, PinIsTheCertificatesPublicKeyBitString) {
  fs::path folder = fs::temp_directory_path() / ("ludo-pin-" + std::to_string(getpid()));
  CliResult made = RunProgram({"/bin/bash", LUDO_GEN_DEV_CERTS, folder.string()});
  ASSERT_EQ(made.exitCode, 0);
  std::string pin = made.out.substr(0, made.out.find('\n'));
  EXPECT_THAT(pin, ::testing::MatchesRegex("[0-9a-f]{540}"));
  EXPECT_EQ(pin, BitStringHex(folder / "cert.pem"));

  struct stat key {};
  ASSERT_EQ(stat((folder / "key.pem").c_str(), &key), 0);
  EXPECT_EQ(key.st_mode & 0777, 0600u);

  CliResult shown = RunProgram({LUDO_BACKEND_EXE, "pin", "--cert", (folder / "cert.pem").string()});
  EXPECT_EQ(shown.out, pin + "\n");
  // A second run keeps the files and prints the same pin.
  EXPECT_EQ(RunProgram({"/bin/bash", LUDO_GEN_DEV_CERTS, folder.string()}).out, made.out);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace BackendTest
