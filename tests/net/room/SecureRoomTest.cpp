// The room client over wss:// against the real ludo-roomserver serving TLS, and
// the addresses it refuses before any byte leaves.
#include <openssl/pem.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <sstream>

#include "tests/net/http/support/TestTls.h"
#include "tests/roomserver/RoomTestClients.h"
#include "tests/roomserver/ServerProcess.h"

using namespace Ludo::Room::Testing;
namespace fs = std::filesystem;

namespace {

// Runs scripts/gen-dev-certs into `folder` and returns the pin it prints.
std::string GenerateDevCertificate(const fs::path& folder) {
    // The script's standard output comes back through a pipe. An empty result stands for failure:
    // no pipe, or a script that was killed or returned nonzero.
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl("/bin/bash", "bash", LUDO_GEN_DEV_CERTS, folder.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit leaves the child without running the test program's
        // exit handlers, and 127 makes the parent's status check fail.
        _exit(127);
    }
    // While the parent holds a write end of its own, read never reports the end of the output.
    close(out[1]);
    std::string text;
    std::array<char, 512> chunk{};
    // Reads to the end before waitpid: a script that filled the pipe would block on writing while
    // the parent waited for it to exit.
    for (ssize_t n; (n = read(out[0], chunk.data(), chunk.size())) > 0;) text.append(chunk.data(), n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return text.substr(0, text.find('\n'));
}

// What the client writes to the log while a test runs.
struct LogCapture {
    // The sink writes into this stream by reference, so the destructor puts the previous logger
    // back before the stream goes away.
    std::ostringstream text;
    std::shared_ptr<spdlog::logger> previous = spdlog::default_logger();
    LogCapture() {
        spdlog::set_default_logger(
            std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_st>(text)));
    }
    ~LogCapture() { spdlog::set_default_logger(previous); }
};

// A room client with its log that starts connecting as soon as it is built. Nothing moves on by
// itself afterwards: results reach the log only while Poll runs.
struct Client {
    WsRoomClient client;
    Log log;
    Client(const std::string& address, const std::string& pin, const std::string& caFile = {}) {
        client.AddListener(&log);
        AppSettings s;
        s.appId = "test";
        s.appVersion = "1";
        s.serverAddress = address;
        s.pinnedKey = pin;
        s.caFile = caFile;
        // True even for the addresses that the tests expect to be refused; the refusal shows up
        // later as a cause in the log.
        EXPECT_TRUE(client.ConnectUsingSettings(s));
    }
    // Polls this client and `others` (whose queued messages go out in their Poll).
    bool Poll(const std::function<bool()>& done, std::vector<Client*> others = {}) {
        // Five seconds of real time, after which the wait gives up and returns false. `done` is
        // checked after each round of polls, so it sees what they just delivered.
        auto until = NowMs() + 5000;
        while (NowMs() < until) {
            client.Poll(NowMs());
            for (auto* other : others) other->client.Poll(NowMs());
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Connected to the master server, or refused with the cause of a failed connect.
    bool Connects() {
        // Either outcome ends the wait. Hearing nothing for five seconds counts as a failure of
        // its own, so a refusal is not confused with silence.
        EXPECT_TRUE(Poll([&] { return log.master || log.cause != DisconnectCause::None; }));
        return log.master;
    }
};

class SecureRoom : public ::testing::Test {
protected:
    // Runs once for the suite: the tests share one certificate, one pin and one server process
    // through the static members.
    static void SetUpTestSuite() {
        folder_ = fs::temp_directory_path() / ("ludo-wss-test-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        pin_ = GenerateDevCertificate(folder_);
        // Also catches the empty string of a failed script, before a server is started on files
        // that may not exist.
        ASSERT_EQ(pin_.size(), 540u) << "gen-dev-certs printed no pin";
        // Rooms live on different workers: joins are redirected to other TLS ports.
        server_ = new ServerProcess({"--threads", "3", "--tls-cert-file", (folder_ / "cert.pem").string(),
                                     "--tls-key-file", (folder_ / "key.pem").string()});
    }
    static void TearDownTestSuite() {
        // The server goes first, since its certificate and key lie in the folder removed below.
        delete server_;
        server_ = nullptr;
        fs::remove_all(folder_);
    }
    static std::string Wss() { return "wss://127.0.0.1:" + std::to_string(server_->Port()); }

    static inline fs::path folder_;
    static inline std::string pin_;
    static inline ServerProcess* server_ = nullptr;
};

TEST_F(SecureRoom, PinnedClientsMeetAndExchangeEvents) {
    std::string upperPin = pin_;
    // The cast to unsigned char is needed because toupper is undefined for negative values. Digits
    // pass through unchanged.
    for (char& c : upperPin) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Client a(Wss(), pin_), b(Wss(), upperPin);  // letter case does not matter
    ASSERT_TRUE(a.Connects());
    ASSERT_TRUE(b.Connects());
    for (const char* room : {"duel", "second", "third"}) {
        // Both flags and both event lists still hold the last room's results, which would satisfy
        // the waits below at once.
        a.log.joined = b.log.joined = false;
        a.log.events.clear();
        b.log.events.clear();
        a.client.JoinOrCreateRoom(room, {true, true, 2, 0});
        // b is polled along with a, so that its own traffic keeps moving while a waits.
        ASSERT_TRUE(a.Poll([&] { return a.log.joined; }, {&b})) << room;
        b.client.JoinOrCreateRoom(room, {true, true, 2, 0});
        ASSERT_TRUE(b.Poll([&] { return b.log.joined; }, {&a})) << room;
        a.client.RaiseEvent(7, RoomValue("hello"));
        ASSERT_TRUE(b.Poll([&] { return !b.log.events.empty(); }, {&a})) << room;
        EXPECT_EQ(*b.log.events[0].content.AsString(), "hello");
        b.client.RaiseEvent(8, RoomValue(42));
        ASSERT_TRUE(a.Poll([&] { return !a.log.events.empty(); }, {&b})) << room;
        EXPECT_EQ(*a.log.events[0].content.AsInt(), 42);
        a.client.LeaveRoom();
        b.client.LeaveRoom();
        // Being out of the room is not enough: the next round's join needs a client that is
        // connected and ready again.
        ASSERT_TRUE(a.Poll([&] { return !a.client.InRoom() && a.client.IsConnectedAndReady(); }, {&b}));
        ASSERT_TRUE(b.Poll([&] { return !b.client.InRoom() && b.client.IsConnectedAndReady(); }, {&a}));
    }
}

TEST_F(SecureRoom, UntrustedServersAndPlainRemoteAddressesAreRefused) {
    std::string otherPin = pin_;
    // Changes one digit and keeps the pin valid hex of the right length, so only the key
    // comparison can fail. A pin ending in 0 now ends in 1, and one ending in anything else ends
    // in 0.
    otherPin.back() = otherPin.back() == '0' ? '1' : '0';
    const std::string port = std::to_string(server_->Port());
    struct Case {
        std::string address, pin, logHas;
    };
    for (const Case& c : {
             Case{Wss(), otherPin, "does not carry the pinned key"},
             Case{Wss(), "", "TLS handshake failed"},  // self-signed: no authority vouches for it
             Case{Wss(), "not-hex", "not hex"},
             Case{"ws://10.1.2.3:" + port, "", "loopback addresses only"},
             Case{"ws://room.example.org:" + port, pin_, "loopback addresses only"},
             Case{"http://127.0.0.1:" + port, "", "not a ws:// or wss:// address"},
         }) {
        // Created before the client, because connecting starts in the client's constructor and its
        // messages must be caught too.
        LogCapture capture;
        Client device(c.address, c.pin);
        EXPECT_FALSE(device.Connects()) << c.address;
        EXPECT_EQ(device.log.cause, DisconnectCause::ExceptionOnConnect) << c.address;
        EXPECT_NE(capture.text.str().find(c.logHas), std::string::npos) << c.address << ": " << capture.text.str();
    }
}

// Without a pin the chain is checked against the trusted authorities and the
// certificate must name the host the address gives.
TEST(SecureRoomAuthorities, TrustedChainPassesOnlyForTheHostItNames) {
    fs::path folder = fs::temp_directory_path() / ("ludo-wss-ca-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The authority signs the leaf, whose only alternative name is the IP address. This overrides
    // the default list, which also has localhost, the name the second client is to be refused for.
    auto ca = TestSupport::MakeCertificate({.commonName = "Test authority", .isCa = true});
    auto leaf = TestSupport::MakeCertificate({.commonName = "127.0.0.1", .altNames = "IP:127.0.0.1"}, &ca);
    // The path given is absolute, so the file lands in this folder, but with a process id and
    // counter added to its name. Use the returned path, not "ca.pem".
    std::string caFile = ca.WritePemFile((folder / "ca.pem").string());
    std::string certFile = leaf.WritePemFile((folder / "cert.pem").string());
    std::string keyFile = (folder / "key.pem").string();
    FILE* key = std::fopen(keyFile.c_str(), "w");
    ASSERT_TRUE(key);
    // Written without a cipher, so the server can load the key without a passphrase.
    PEM_write_PrivateKey(key, leaf.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(key);
    {
        // The block ends the server before the folder with its certificate files is removed.
        ServerProcess server({"--tls-cert-file", certFile, "--tls-key-file", keyFile});
        const std::string port = std::to_string(server.Port());
        Client named("wss://127.0.0.1:" + port, "", caFile);
        EXPECT_TRUE(named.Connects());
        // Starts after the first client has connected, so the handshake failure found below comes
        // from the second attempt.
        LogCapture capture;
        Client otherName("wss://localhost:" + port, "", caFile);  // same server, a name the certificate lacks
        EXPECT_FALSE(otherName.Connects());
        EXPECT_NE(capture.text.str().find("TLS handshake failed"), std::string::npos) << capture.text.str();
    }
    fs::remove_all(folder);
}

}  // namespace
