// The sign-in view as a player meets it through `ludo --script`, against a pinned HTTPS
// server of the test's own that answers the guest sign-in the way a server in trouble does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/net/http/support/TestHttpsServer.h"
#include "tests/support/LudoProcess.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::CannedReply;
using TestSupport::RecordedRequest;

class SignInScenario : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("ludo-signin-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "ludo.toml") << "[backend]\napi_root = \"" << server.Root() << "\"\nclient_key = \"k\"\n"
                                            << "pinned_key = \"" << cert.PublicKeyHex() << "\"\n";
        fs::permissions(folder / "ludo.toml", fs::perms::owner_read | fs::perms::owner_write);
    }
    void TearDown() override { fs::remove_all(folder); }

    TestSupport::LudoRun Play(const std::string& script) {
        return TestSupport::RunLudoScript(LUDO_EXE, folder, "signin", script,
                                          {"--data-dir", (folder / "data").string(), "--config",
                                           (folder / "ludo.toml").string()});
    }
    std::size_t SignIns() const {
        std::size_t n = 0;
        for (const RecordedRequest& r : server.Requests()) n += r.target == "/api/auth/guest";
        return n;
    }

    TestSupport::TestCertificate cert = TestSupport::MakeCertificate({});
    TestSupport::TestHttpsServer server{cert};
    fs::path folder;
};

// A gateway's HTML page instead of a reply: the busy overlay goes, the pop-up says the
// answer could not be read, and the guest button works again (the second try gets the same).
TEST_F(SignInScenario, AnAnswerThatIsNoReplyReleasesTheButtonsWithAnError) {
    server.SetReply([](const RecordedRequest& r) {
        if (r.target == "/api/auth/guest")
            return CannedReply{502, "<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html"};
        return CannedReply{200, R"({"response_code":200,"message":"ok","data":{"app_version":"0.1","force_update":false}})"};
    });
    const auto run = Play("wait-for @GuestSignInBTN 30\n"
                          "tap \"Play as Guest\"\n"
                          "wait-for \"InValid Login\" 15\n"
                          "tap OK\n"
                          "wait 1\n"
                          "tap \"Play as Guest\"\n"
                          "wait-for \"InValid Login\" 15\n"
                          "quit\n");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    EXPECT_EQ(SignIns(), 2u);
}

}  // namespace
