#pragma once
// WebSocket framing (RFC 6455) as the server side needs it: reading the
// masked frames of a client and writing unmasked frames of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Ludo::Room::Ws {

enum class Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

struct FrameHeader {
    bool fin = false;
    Opcode opcode = Opcode::Binary;
    bool masked = false;
    std::uint8_t mask[4] = {0, 0, 0, 0};
    std::uint64_t length = 0;    // payload bytes
    std::size_t headerSize = 0;  // bytes before the payload
};

enum class Parse { Incomplete, Ok, Bad };

// Reads the header at the front of `bytes`. Bad: reserved bits set, an
// unknown opcode, a fragmented or oversized control frame, or a length that
// is not in its shortest form's range.
Parse ParseHeader(const unsigned char* bytes, std::size_t size, FrameHeader& out);

constexpr std::size_t MaxHeaderSize = 14;
constexpr std::size_t MaxServerHeaderSize = 10;

// Writes the header of an unmasked, final frame; returns its size.
std::size_t WriteHeader(Opcode opcode, std::size_t length, unsigned char* out);
// Appends a whole unmasked control frame (payload at most 125 bytes).
void AppendControl(Opcode opcode, std::string_view payload, std::string& out);
// Appends a close frame with a status code and a reason (cut to fit).
void AppendClose(std::uint16_t code, std::string_view reason, std::string& out);

void Unmask(unsigned char* data, std::size_t size, const std::uint8_t mask[4]);

// Sec-WebSocket-Accept for a client's Sec-WebSocket-Key.
std::string AcceptKey(std::string_view clientKey);

}  // namespace Ludo::Room::Ws
