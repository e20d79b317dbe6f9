/*
 * Reads and writes WebSocket frame headers, builds whole control frames, removes client masking
 * and computes the handshake's accept key. The functions keep no state about a connection: they
 * work on the caller's bytes, and the writers of control frames append to the caller's string.
 * AppendClose builds on AppendControl, which builds on WriteHeader.
 */
#include "WsFrame.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

namespace Ludo::Room::Ws {

// Consumes nothing: on Incomplete the caller tries again from the same first byte once more has
// arrived. The output may be partly filled by then, so it counts only on Ok, which speaks for the
// header and not for the payload's arrival. An unmasked frame is also Ok, with masked left false
// for the caller to judge.
Parse ParseHeader(const unsigned char* b, std::size_t size, FrameHeader& out) {
    if (size < 2) return Parse::Incomplete;
    if (b[0] & 0x70) return Parse::Bad;  // no extension was agreed on
    out.fin = (b[0] & 0x80) != 0;
    unsigned op = b[0] & 0x0f;
    bool control = op >= 8;
    if (op != 0 && op != 1 && op != 2 && op != 8 && op != 9 && op != 10) return Parse::Bad;
    out.opcode = static_cast<Opcode>(op);
    out.masked = (b[1] & 0x80) != 0;
    std::uint64_t length = b[1] & 0x7f;
    std::size_t at = 2;
    if (length == 126) {
        if (size < 4) return Parse::Incomplete;
        // Big-endian: bytes 1 and 44 give 256 + 44 = 300.
        length = (std::uint64_t(b[2]) << 8) | b[3];
        if (length < 126) return Parse::Bad;
        at = 4;
    } else if (length == 127) {
        if (size < 10) return Parse::Incomplete;
        length = 0;
        for (int i = 0; i < 8; ++i) length = (length << 8) | b[2 + i];
        // This form must hold at least 65536, and its top bit must be clear.
        if (length <= 0xffff || (length >> 63)) return Parse::Bad;
        at = 10;
    }
    if (control && (!out.fin || length > 125)) return Parse::Bad;
    if (out.masked) {
        if (size < at + 4) return Parse::Incomplete;
        std::memcpy(out.mask, b + at, 4);
        at += 4;
    }
    out.length = length;
    out.headerSize = at;
    return Parse::Ok;
}

// The buffer must have room for 10 bytes. A length of 5 takes 2 bytes, 300 takes 4 (126, 1, 44)
// and 65536 takes 10.
std::size_t WriteHeader(Opcode opcode, std::size_t length, unsigned char* out) {
    out[0] = static_cast<unsigned char>(0x80 | static_cast<unsigned>(opcode));
    if (length < 126) {
        out[1] = static_cast<unsigned char>(length);
        return 2;
    }
    if (length <= 0xffff) {
        out[1] = 126;
        out[2] = static_cast<unsigned char>(length >> 8);
        out[3] = static_cast<unsigned char>(length);
        return 4;
    }
    out[1] = 127;
    for (int i = 0; i < 8; ++i) out[2 + i] = static_cast<unsigned char>(std::uint64_t(length) >> (56 - 8 * i));
    return 10;
}

// Cutting the payload to 125 bytes keeps the length in the second byte, so the header is 2 bytes
// long.
void AppendControl(Opcode opcode, std::string_view payload, std::string& out) {
    payload = payload.substr(0, 125);
    unsigned char head[MaxServerHeaderSize];
    out.append(reinterpret_cast<const char*>(head), WriteHeader(opcode, payload.size(), head));
    out.append(payload);
}

// The code goes first, high byte first: 1000 becomes 0x03 0xE8. Those 2 bytes leave 123 of the 125
// for the reason.
void AppendClose(std::uint16_t code, std::string_view reason, std::string& out) {
    std::string payload;
    payload += static_cast<char>(code >> 8);
    payload += static_cast<char>(code & 0xff);
    payload.append(reason.substr(0, 123));
    AppendControl(Opcode::Close, payload, out);
}

// Data must start at the payload's first byte, or a multiple of 4 bytes into it, since the mask is
// applied from its byte 0.
void Unmask(unsigned char* data, std::size_t size, const std::uint8_t mask[4]) {
    std::size_t i = 0;
    if (size >= 8) {
        std::uint64_t wide;
        unsigned char m8[8];
        for (int k = 0; k < 8; ++k) m8[k] = mask[k & 3];
        std::memcpy(&wide, m8, 8);
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            // memcpy allows data at any alignment. Byte order doesn't matter, as the mask word is
            // loaded the same way.
            std::memcpy(&word, data + i, 8);
            word ^= wide;
            std::memcpy(data + i, &word, 8);
        }
    }
    // Here i is a multiple of 8, so the mask stays in step: with 13 bytes, bytes 8 to 12 take mask
    // bytes 0, 1, 2, 3, 0.
    for (; i < size; ++i) data[i] ^= mask[i & 3];
}

std::string AcceptKey(std::string_view clientKey) {
    static constexpr std::string_view guid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::string joined(clientKey);
    joined += guid;
    unsigned char digest[SHA_DIGEST_LENGTH];
    // Fetched once: looking the algorithm up is most of a one-shot digest's cost.
    static EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    unsigned int size = 0;
    EVP_Digest(joined.data(), joined.size(), digest, &size, sha1, nullptr);
    // The 20 digest bytes encode to 4 * 7 = 28 characters, plus one for the terminating zero that
    // EVP_EncodeBlock writes but leaves out of n.
    unsigned char encoded[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
    int n = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
}

}  // namespace Ludo::Room::Ws
