// Every setting of the room server from its flag and from its TOML key of the same name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ServerSettings.h"

namespace Ludo::Room {
namespace {

// One value in two spellings, so that a command line and a file built from the same rows should
// give equal settings.
struct Setting {
    const char* flag;  // the TOML key is this without the dashes, '-' read as '_'
    const char* flagValue;
    // Written unquoted after the key and " = ", so it has to be a complete TOML literal: text
    // carries its own quotes, the rates a decimal point, and the address list its brackets.
    const char* tomlValue;
};

// A value other than the default for each one.
const Setting kSettings[] = {
    {"--listen-address", "0.0.0.0", "\"0.0.0.0\""},
    {"--port", "6001", "6001"},
    {"--worker-base-port", "7000", "7000"},
    {"--advertised-host", "rooms.example", "\"rooms.example\""},
    {"--threads", "3", "3"},
    {"--ping-interval-ms", "700", "700"},
    {"--timeout-ms", "9000", "9000"},
    {"--max-message-bytes", "4096", "4096"},
    {"--messages-per-second", "120", "120.0"},
    {"--message-burst", "300", "300.0"},
    {"--bytes-per-second", "20000", "20000.0"},
    {"--byte-burst", "90000", "90000.0"},
    {"--max-name-bytes", "48", "48"},
    {"--max-rooms", "50", "50"},
    {"--max-connections", "60", "60"},
    {"--max-connections-per-address", "7", "7"},
    {"--max-rooms-per-address", "3", "3"},
    {"--max-player-ttl-ms", "60000", "60000"},
    {"--empty-room-ttl-ms", "30000", "30000"},
    {"--handshake-timeout-ms", "4000", "4000"},
    {"--idle-timeout-ms", "20000", "20000"},
    {"--max-upgrade-bytes", "4096", "4096"},
    {"--max-send-queue-bytes", "65536", "65536"},
    {"--loop-coalesce-us", "50", "50"},
    {"--tls-cert-file", "/etc/room/cert.pem", "\"/etc/room/cert.pem\""},
    {"--tls-key-file", "/etc/room/key.pem", "\"/etc/room/key.pem\""},
    {"--log-level", "debug", "\"debug\""},
    {"--log-summary-seconds", "5", "5"},
    {"--stats-from", "10.1.0.0/16", "[\"10.1.0.0/16\"]"},
    {"--port-file", "/run/room.ports", "\"/run/room.ports\""},
};

// Drops the first two characters unchecked, so the flag must begin with "--": "--ping-interval-ms"
// gives "ping_interval_ms".
std::string KeyOf(const char* flag) {
    std::string key(flag + 2);
    for (char& c : key)
        if (c == '-') c = '_';
    return key;
}

// Takes its arguments by value because it changes them and passes writable pointers into them. An
// empty result means the settings were refused; the exit code is dropped.
std::optional<ServerSettings> Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "ludo-roomserver");
    std::vector<char*> argv;
    // The pointers are collected after the program name goes in, since that insertion can move the
    // strings.
    for (auto& a : args) argv.push_back(a.data());
    int exitCode = 0;
    return ParseServerSettings(static_cast<int>(argv.size()), argv.data(), exitCode);
}

TEST(ServerSettings, EveryFlagHasItsTomlKeyOfTheSameName) {
    // The process id keeps test processes running side by side from writing the same file.
    const std::string file = "/tmp/roomserver-keys-" + std::to_string(::getpid()) + ".toml";
    std::ofstream toml(file);
    // The app ids stay out of the table because their names differ: the flag is singular and
    // repeated, the key is plural and holds a list.
    toml << "app_ids = [\"a\", \"b\"]\n";
    std::vector<std::string> flags{"--app-id", "a", "--app-id", "b"};
    for (const Setting& s : kSettings) {
        toml << KeyOf(s.flag) << " = " << s.tomlValue << "\n";
        flags.push_back(s.flag);
        flags.push_back(s.flagValue);
    }
    // Closing flushes the buffered text; without it the parser could read a file cut short.
    toml.close();
    auto fromFlags = Parse(flags);
    auto fromFile = Parse({"--config", file});
    // Removed ahead of the assertions, so that a failing ASSERT leaves no file behind.
    std::remove(file.c_str());
    ASSERT_TRUE(fromFlags && fromFile);
    EXPECT_TRUE(*fromFlags == *fromFile) << "a key the file ignores, or a flag of another name";

    // Each row sets something: alone, it changes the defaults.
    auto defaults = Parse({"--app-id", "a", "--app-id", "b"});
    ASSERT_TRUE(defaults);
    // This guards the table itself: a row holding the default value would let the comparison above
    // pass even if its key were ignored.
    for (const Setting& s : kSettings) {
        std::vector<std::string> one{"--app-id", "a", "--app-id", "b", s.flag, s.flagValue};
        // The certificate and key flags go in as a pair, whichever of the two the row names.
        if (std::string(s.flag) == "--tls-cert-file") one.insert(one.end(), {"--tls-key-file", "/k"});
        if (std::string(s.flag) == "--tls-key-file") one.insert(one.end(), {"--tls-cert-file", "/c"});
        auto changed = Parse(one);
        ASSERT_TRUE(changed) << s.flag;
        EXPECT_FALSE(*changed == *defaults) << s.flag;
    }
}

// An IPv4 prefix has at most 32 bits and an IPv6 one at most 128, so /33 and /129 are refused, as
// are a slash with no length and a word that is no address.
TEST(ServerSettings, OperatorsPagesNeedAddressPrefixes) {
    auto defaults = Parse({"--app-id", "a"});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->statsFrom, (std::vector<std::string>{"127.0.0.0/8", "::1/128"}));
    for (const char* bad : {"everyone", "10.0.0.0/33", "10.0.0.0/", "::1/129"})
        EXPECT_FALSE(Parse({"--app-id", "a", "--stats-from", bad})) << bad;
    // A lone address needs no prefix length, and the flag may be repeated with both address
    // families.
    EXPECT_TRUE(Parse({"--app-id", "a", "--stats-from", "192.168.1.7", "--stats-from", "fd00::/8"}));
}

}  // namespace
}  // namespace Ludo::Room
