/*
 * Checks how WebSocket frame headers are read and written, how payloads are unmasked and how the
 * handshake's accept key is made. A table of raw client headers goes through ParseHeader, covering
 * complete, truncated and forbidden ones. Headers from WriteHeader are then fed back to the same
 * parser, so the two must agree on length and size. The tests share no state and need no socket.
 */
#include "WsFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ludo::Room::Ws {
namespace {

// The last three fields matter just for rows that expect Ok; the others leave them at their
// defaults.
struct HeaderCase {
    const char* name;
    std::vector<unsigned char> bytes;
    Parse result;
    Opcode opcode = Opcode::Binary;
    std::uint64_t length = 0;
    std::size_t headerSize = 0;
};

// Header sizes add up from two fixed bytes, the extended length and a four-byte mask: 2 + 4 = 6, 2
// + 2 + 4 = 8 and 2 + 8 + 4 = 14.
TEST(WsFrame, ReadsClientHeadersAndRefusesWhatNoPeerMaySend) {
    const std::vector<HeaderCase> cases = {
        {"masked binary", {0x82, 0x85, 1, 2, 3, 4}, Parse::Ok, Opcode::Binary, 5, 6},
        {"16-bit length", {0x82, 0xfe, 0x01, 0x00, 1, 2, 3, 4}, Parse::Ok, Opcode::Binary, 256, 8},
        {"64-bit length", {0x82, 0xff, 0, 0, 0, 0, 0, 1, 0, 0, 1, 2, 3, 4}, Parse::Ok, Opcode::Binary, 65536, 14},
        {"ping", {0x89, 0x80, 1, 2, 3, 4}, Parse::Ok, Opcode::Ping, 0, 6},
        {"one byte", {0x82}, Parse::Incomplete},
        {"mask not all here", {0x82, 0x85, 1, 2}, Parse::Incomplete},
        {"16-bit length not all here", {0x82, 0xfe, 0x01}, Parse::Incomplete},
        {"reserved bit", {0xc2, 0x80, 1, 2, 3, 4}, Parse::Bad},
        {"unknown opcode", {0x83, 0x80, 1, 2, 3, 4}, Parse::Bad},
        {"fragmented ping", {0x09, 0x80, 1, 2, 3, 4}, Parse::Bad},
        {"control frame over 125 bytes", {0x89, 0xfe, 0x00, 0x7e, 1, 2, 3, 4}, Parse::Bad},
        {"16-bit form of a short length", {0x82, 0xfe, 0x00, 0x05, 1, 2, 3, 4}, Parse::Bad},
        {"64-bit length with its top bit", {0x82, 0xff, 0x80, 0, 0, 0, 0, 1, 0, 0, 1, 2, 3, 4}, Parse::Bad},
    };
    for (const auto& c : cases) {
        FrameHeader h;
        EXPECT_EQ(ParseHeader(c.bytes.data(), c.bytes.size(), h), c.result) << c.name;
        // After Incomplete or Bad the header's fields are not compared, so callers should not rely
        // on them.
        if (c.result != Parse::Ok) continue;
        EXPECT_EQ(h.opcode, c.opcode) << c.name;
        EXPECT_EQ(h.length, c.length) << c.name;
        EXPECT_EQ(h.headerSize, c.headerSize) << c.name;
        EXPECT_TRUE(h.masked && h.fin) << c.name;
    }
}

TEST(WsFrame, WrittenHeadersReadBackAtEverySizeBoundary) {
    // 125 is the longest short form, 126 the first 16-bit length, 65535 the last, and 65536 the
    // first needing 64 bits.
    for (std::size_t length : {0u, 125u, 126u, 65535u, 65536u}) {
        unsigned char head[MaxServerHeaderSize];
        std::size_t size = WriteHeader(Opcode::Binary, length, head);
        FrameHeader h;
        ASSERT_EQ(ParseHeader(head, size, h), Parse::Ok) << length;
        EXPECT_EQ(h.length, length);
        EXPECT_EQ(h.headerSize, size);
        // The parser reports a missing mask without refusing the frame, so telling client from
        // server frames is left to its caller.
        EXPECT_FALSE(h.masked);
    }
}

TEST(WsFrame, UnmaskingAndTheAcceptKey) {
    std::string text = "Hello, masked world";  // longer than one 8-byte word
    const std::uint8_t mask[4] = {0x37, 0xfa, 0x21, 0x3d};
    std::string masked = text;
    // XOR undoes itself, so masking byte by byte here checks Unmask independently. The 19
    // characters make two whole words and three bytes over, which covers the tail too.
    for (std::size_t i = 0; i < masked.size(); ++i) masked[i] = static_cast<char>(masked[i] ^ mask[i % 4]);
    Unmask(reinterpret_cast<unsigned char*>(masked.data()), masked.size(), mask);
    EXPECT_EQ(masked, text);
    // The worked example of the WebSocket standard.
    EXPECT_EQ(AcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

}  // namespace
}  // namespace Ludo::Room::Ws
