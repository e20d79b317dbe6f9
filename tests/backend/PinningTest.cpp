/*
 * Checks that a connection is accepted or refused by comparing the key of the server's own
 * certificate with the pinned key in DeploymentSettings. Certificates are made on the spot and
 * served by local TLS servers, and pins are taken from their public keys as hex text. The pin is
 * read from shared settings, so a test sets it before it sends. Open connections are pooled by the
 * client device, which matters here because a reused connection goes through no new handshake.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "backend/endpoints/Endpoints.h"
#include "backend/frame/WebServiceRequest.h"
#include "backend/pinning/SSLCertificateHandler.h"
#include "net/http/HttpCall.h"
#include "tests/backend/support/BackendFixture.h"

using namespace Com::Zorvani::Pavrelo;
using TestSupport::BackendTest;
using TestSupport::CertificateOptions;
using TestSupport::LogCapture;
using TestSupport::MakeCertificate;
using TestSupport::TestCertificate;
using TestSupport::TestHttpsServer;

namespace {

std::string Upper(std::string s) {
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

class PinningTest : public BackendTest {
protected:
    // Whether a pinned request to the server connects, with `trust` as a trusted root.
    bool Connects(TestHttpsServer& target, const std::string& trust = "") {
        Net::HttpRequest request = MakePinnedRequest(Net::HttpMethod::Get, target.Root() + "pin");
        request.caFile = trust;
        bool done = false, connected = false;
        Net::HttpClient::Device().Send(request, [&](Net::HttpResponse& r) {
            done = true;
            connected = r.connected;
        });
        // An EXPECT is used because an ASSERT can only stand in a function that returns void.
        EXPECT_TRUE(StepUntil([&] { return done; }));
        // Drops the pooled connections so that the next case has to make its own handshake under
        // its own pin.
        Net::HttpClient::ResetDevice();
        return connected;
    }
};

TEST_F(PinningTest, OnlyTheServersOwnKeyDecides) {
    static TestCertificate expired = MakeCertificate({.expired = true});
    // The issuers come before the certificates they sign, as each signed one needs its issuer to
    // exist.
    static TestCertificate ca = MakeCertificate({.commonName = "Test Root", .isCa = true});
    static TestCertificate caSigned = MakeCertificate({}, &ca);
    static TestCertificate intermediate = MakeCertificate({.commonName = "Test Intermediate", .isCa = true}, &ca);
    static TestCertificate chainLeaf = MakeCertificate({}, &intermediate);
    std::string trustCa = ca.WritePemFile("test-root");
    const TestCertificate& self = TestSupport::BackendCertificate();

    // The rows vary trust and pin separately. A trusted issuer does not help when the key is
    // another one, and an expired or self-signed certificate does no harm when the key matches.
    // Pinning an intermediate or the root is not enough, because only the leaf's key counts.
    struct Case {
        const char* name;
        const TestCertificate* leaf;
        std::vector<TestCertificate> chain;
        std::string pin;
        std::string trust;
        bool connects;
    } cases[] = {
        {"self-signed with the pinned key", &self, {}, self.PublicKeyHex(), "", true},
        {"expired with the pinned key", &expired, {}, expired.PublicKeyHex(), "", true},
        {"pin written in upper case", &self, {}, Upper(self.PublicKeyHex()), "", true},
        {"trusted CA, right host, another key", &caSigned, {ca}, self.PublicKeyHex(), trustCa, false},
        {"trusted CA and the leaf's own key", &caSigned, {ca}, caSigned.PublicKeyHex(), trustCa, true},
        {"chain whose intermediate is pinned, not its leaf", &chainLeaf, {intermediate, ca}, intermediate.PublicKeyHex(), trustCa, false},
        {"chain whose root is pinned, not its leaf", &chainLeaf, {intermediate, ca}, ca.PublicKeyHex(), trustCa, false},
        {"empty pin", &self, {}, "", "", false},
        {"malformed pin", &self, {}, "zz" + self.PublicKeyHex().substr(2), "", false},
        {"pin of half the key", &self, {}, self.PublicKeyHex().substr(0, 270), "", false},
    };
    // 540 hex digits are 270 bytes, so the last row's cut at 270 digits is exactly half the key
    // and still well-formed hex.
    EXPECT_EQ(self.PublicKeyHex().size(), 540u);  // RSA-2048
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpsServer target(*c.leaf, c.chain);
        // Set anew for each row before the connection is made, since the check reads the current
        // settings.
        DeploymentSettings::Current().pinnedKey = c.pin;
        EXPECT_EQ(Connects(target, c.trust), c.connects);
    }
}

TEST_F(PinningTest, AnEmptyPinRefusesEverythingWithOneClearLine) {
    DeploymentSettings::Current().pinnedKey = "";
    LogCapture log;
    int calls = 0;
    // Three calls are refused, but the log line is expected once, so the message must not be
    // repeated for each connection.
    for (int i = 0; i < 3; ++i)
        std::make_shared<UserProfileAPI>()->GetUserProfileInfo(*screen, [&](BackendReply<UserProfileModel> r) {
            EXPECT_FALSE(r.record);
            EXPECT_EQ(r.outcome, CallOutcome::HttpError);
            ++calls;
        });
    ASSERT_TRUE(StepUntil([&] { return calls == 3; }));
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(log.Count("the pinned server key is empty or not hex text; every connection is refused"), 1);
}

TEST_F(PinningTest, ChangingThePinDropsPooledConnections) {
    std::vector<int> ports;
    // Waits for its reply before returning, so the connection is idle when the next request
    // starts. The client port seen by the server then tells whether the same connection was used.
    auto request = [&] {
        int calls = 0;
        std::make_shared<UserProfileAPI>()->GetUserProfileInfo(*screen, [&](BackendReply<UserProfileModel> r) {
            EXPECT_TRUE(r.Succeeded());
            ++calls;
        });
        ASSERT_TRUE(StepUntil([&] { return calls == 1; }));
        ports.push_back(server.Requests().back().clientPort);
    };
    request();
    request();
    // The key stays the same and only its spelling changes, so the requests still succeed, yet the
    // changed text is enough to drop the pooled connection.
    DeploymentSettings::Current().pinnedKey = Upper(DeploymentSettings::Current().pinnedKey);
    request();
    request();
    // A failed ASSERT inside the lambda leaves only the lambda, so the number of ports is checked
    // before they are indexed.
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0], ports[1]);  // kept alive and reused
    EXPECT_NE(ports[1], ports[2]);  // checked anew under the new pin
    EXPECT_EQ(ports[2], ports[3]);
}

TEST_F(PinningTest, HandlersReadTheirOwnPinAndRefuseWhatIsNotACertificate) {
    const TestCertificate& self = TestSupport::BackendCertificate();
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself. The bytes are copied out and the
    // buffer is freed with OPENSSL_free.
    int n = i2d_X509(self.cert.get(), &der);
    std::vector<std::uint8_t> bytes(der, der + n);
    OPENSSL_free(der);
    auto& settings = DeploymentSettings::Current();
    settings.pinnedKey = self.PublicKeyHex();
    settings.secondaryPinnedKey = "";
    EXPECT_TRUE(Com::Zorvani::Pavrelo::SSLCertificateHandler().ValidateCertificate(bytes));
    // Two handlers share one name. The one in the namespace reads pinnedKey and the global one
    // reads secondaryPinnedKey, so this one refuses while the second pin is empty. Both names are
    // written in full because the using directive would make the short one ambiguous.
    EXPECT_FALSE(::SSLCertificateHandler().ValidateCertificate(bytes));
    settings.secondaryPinnedKey = self.PublicKeyHex();
    EXPECT_TRUE(::SSLCertificateHandler().ValidateCertificate(bytes));
    // The first 40 bytes are a certificate cut short, which must be refused and not half read.
    std::vector<std::uint8_t> garbage(bytes.begin(), bytes.begin() + 40);
    EXPECT_FALSE(Com::Zorvani::Pavrelo::SSLCertificateHandler().ValidateCertificate(garbage));
    EXPECT_FALSE(Com::Zorvani::Pavrelo::SSLCertificateHandler().ValidateCertificate({}));
}

}  // namespace
