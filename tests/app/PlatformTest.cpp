// The desktop's outside services: the browser opener, the share file, reachability and
// the host bridge.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/platform/DesktopHost.h"
#include "app/platform/DesktopReachability.h"
#include "app/platform/DesktopUrlOpener.h"
#include "app/platform/FileShare.h"

using namespace Ludo::Platform;
using Runtime::Platform::Reachability;

namespace {

// A folder that lives as long as the object. Its name holds the process id but no counter, so two
// objects alive at once in one process would share a folder, and the first to go would empty it
// for the other; each test here makes just one.
class TempFolder {
public:
    TempFolder() : path_(std::filesystem::temp_directory_path() / ("ludo-app-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits (a few seconds at most) for the file the opener's grandchild writes.
std::string WaitForFile(const std::filesystem::path& p) {
    // Up to 300 rounds of 10 ms, about 3 s, and it leaves as soon as the file exists. On a
    // time-out the read below gives an empty string.
    for (int i = 0; i < 300 && !std::filesystem::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates the file when it sets up the redirection, before printf has written into
    // it; the pause keeps the read from catching it empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ReadFile(p);
}

}  // namespace

TEST(DesktopUrlOpener, HandsWebAndMailAddressesOverAsOneArgumentAndRefusesTheRest) {
    TempFolder dir;
    const auto opener = dir.Path() / "opener";
    const auto seen = dir.Path() / "seen";
    // Records its arguments and where its standard output goes.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$(readlink /proc/$$/fd/1)\" > '"
                          << seen.string() << "'\n";
    // A freshly written file has no execute permission, and without it the opener could not be
    // started as a program.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    struct Case {
        std::string url;
        bool opened;
    };
    for (const Case& c : {
             Case{"https://example.org/terms?a=1&b=2", true},
             Case{"HTTP://example.org/x y;$(touch pwned)", true},
             Case{"mailto:support@example.org?subject=Hi", true},
             Case{"file:///etc/passwd", false},
             Case{"javascript:alert(1)", false},
             Case{"-https://example.org", false},
             Case{"https://example.org/\nsecond line", false},
         }) {
        // The record of the case before must go, or WaitForFile would find it at once and return
        // the wrong address.
        std::filesystem::remove(seen);
        EXPECT_EQ(DesktopUrlOpener(opener.string()).OpenUrl(c.url), c.opened) << c.url;
        if (c.opened) {
            EXPECT_EQ(WaitForFile(seen), "1|" + c.url + "|/dev/null")
                << "one argument, word for word, no shell; standard output is the host bridge's";
        }
    }
    // The second address holds $(touch pwned). Had a shell read it, that command would have left
    // this file in the working directory.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
    EXPECT_FALSE(DesktopUrlOpener("no-such-opener-program").OpenUrl("https://example.org")) << "skipped when missing";
}

TEST(FileShare, EachShareIsAddedToTheSharedFileOfTheDataFolder) {
    TempFolder dir;
    FileShare share(dir.Path());
    // Two shares on one object show that the second is added after the first instead of replacing
    // it, and that a picture is noted by its path with its text below.
    share.ShareText("Share via", "Ludo Quorra", "Please join Ludo Quorra with me");
    share.ShareImage("Share via", "/tmp/win.png", "I won");
    EXPECT_EQ(ReadFile(dir.Path() / "shared.txt"),
              "--- Share via: Ludo Quorra\nPlease join Ludo Quorra with me\n"
              "--- Share via: picture /tmp/win.png\nI won\n");
}

TEST(DesktopReachability, LoopbackDeploymentsAreReachableAndAScriptMayForceEitherAnswer) {
    struct Case {
        const char* url;
        bool loopback;
    };
    for (const Case& c : {
             Case{"https://127.0.0.1:8443/", true},     Case{"ws://127.3.4.5:9090", true},
             Case{"ws://localhost:9090", true},         Case{"https://LOCALHOST/", true},
             Case{"wss://[::1]:9443/room", true},       Case{"https://user@127.0.0.1/", true},
             Case{"https://127.example.org/", false},   Case{"https://api.example.org/", false},
             Case{"ws://10.0.0.2:9090", false},         Case{"not a url", false},
         })
        EXPECT_EQ(DesktopReachability::OnLoopback(c.url), c.loopback) << c.url;

    // With both services on loopback the answer is reachable without any forcing; forcing Off then
    // wins over that.
    DesktopReachability local("https://127.0.0.1:8443/", "ws://127.0.0.1:9090");
    EXPECT_EQ(local.Current(), Reachability::ViaLocalAreaNetwork);
    local.Force(DesktopReachability::Forced::Off);
    EXPECT_EQ(local.Current(), Reachability::NotReachable);
    // The remote pair is asked only after forcing On, so the expected answer does not hang on the
    // network of the machine that runs the test.
    DesktopReachability remote("https://api.example.org/", "wss://room.example.org");
    remote.Force(DesktopReachability::Forced::On);
    EXPECT_EQ(remote.Current(), Reachability::ViaLocalAreaNetwork);
}

TEST(DesktopReachability, OnlyInterfacesWithARouteCountLoopbackNever) {
    const std::string v4 =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n"
        "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    // The IPv6 table has no heading and puts the interface name last, after padding. The first row
    // is a link-local route on wlan0, the second the loopback address ::1 on lo.
    const std::string v6 =
        "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 00000100 00000001 00000000 00000001     wlan0\n"
        "00000000000000000000000000000001 80 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 00000000 00000002 00000000 80200001       lo\n";
    // eth0 is listed once despite its two routes, lo is left out of both tables, and the IPv4
    // names come before the IPv6 ones.
    EXPECT_EQ(DesktopReachability::RoutedInterfaces(v4, v6), (std::vector<std::string>{"eth0", "wlan0"}));
    EXPECT_TRUE(DesktopReachability::RoutedInterfaces("Iface\tDestination\n", "").empty());
}

TEST(DesktopHost, MessagesWaitForTheGameAndArriveInOrderFromTheCommandLineAndStandardInput) {
    std::ostringstream out;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Declared outside the block because the listener holds a reference to it and the host must be
    // gone before it is.
    std::vector<std::string> got;
    {
        DesktopHost host(out);
        host.Post("Bearer a:C1");
        host.ReadLinesFrom(pipeFds[0]);
        // Four things in one write: a carriage return to strip, a blank line that makes no
        // message, a plain line, and a last line ended only by the close of the pipe.
        const std::string lines = "Bearer b:C2\r\n\nBearer c:C3\nBearer d:C4";  // the last without its newline
        ASSERT_EQ(::write(pipeFds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        ::close(pipeFds[1]);  // the host closes its end: the reader hands over what it has
        // Gives the reader time to queue its lines, so that the Deliver without a listener has
        // something it could lose.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        host.Deliver();  // nobody listens yet: nothing is lost
        host.onMessage = [&](const std::string& m) { got.push_back(m); };
        // Polls for up to about a second, since the reader may still be handing over lines; it
        // stops once all four are there.
        for (int i = 0; i < 100 && got.size() < 4; ++i) {
            host.Deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }

        // The line break goes out as a space, so that one message stays one line for whoever reads
        // the output.
        host.SendToHost("result\nwith a line break");
        host.SendToHost("back");
        EXPECT_FALSE(host.QuitRequested());
        host.QuitApp();
        EXPECT_TRUE(host.QuitRequested());
    }
    ::close(pipeFds[0]);
    EXPECT_EQ(got, (std::vector<std::string>{"Bearer a:C1", "Bearer b:C2", "Bearer c:C3", "Bearer d:C4"}));
    EXPECT_EQ(out.str(), "result with a line break\nback\n");
}

TEST(DesktopHost, TheReaderEndsWithTheBridgeWhileStandardInputStaysOpen) {
    std::ostringstream out;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    {
        // The write end is still open, so no end of file will wake the reader; the destructor has
        // to end it by itself. Both descriptors are closed only after the host is gone.
        DesktopHost host(out);
        host.ReadLinesFrom(pipeFds[0]);
    }  // joins its reader: returning here is the test
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}
