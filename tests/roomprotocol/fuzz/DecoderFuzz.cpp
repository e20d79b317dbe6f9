// Feeds arbitrary bytes to both message decoders and the value decoder, as a
// WebSocket message would arrive.
#include "roomprotocol/Codec.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Ludo::Room;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    msgpack::zone zone;
    for (std::size_t offset = 0; offset < bytes.size();) {
        ClientMessage m;
        if (DecodeClient(bytes, offset, m, zone) != ErrorCode::Ok) break;
        if (auto* e = std::get_if<In::RaiseEvent>(&m)) {
            RoomValue v;
            if (!DecodeValue(e->content, v)) __builtin_trap();  // accepted content must decode
        }
    }
    zone.clear();
    for (std::size_t offset = 0; offset < bytes.size();) {
        ServerMessage m;
        if (DecodeServer(bytes, offset, m, zone) != ErrorCode::Ok) break;
    }
    RoomValue v;
    DecodeValue(bytes, v);

    // The bytes as an event's content: the quick reader of [9, code, content] and the general
    // one (which a trailing field sends it to) agree on what they accept.
    std::string quick = std::string("\x93\x09\x01") + std::string(bytes);
    std::string general = std::string("\x94\x09\x01") + std::string(bytes) + "\xc0";
    ClientMessage a, b;
    std::size_t at = 0, bt = 0;
    bool aOk = DecodeClient(quick, at, a, zone) == ErrorCode::Ok && at == quick.size();
    bool bOk = DecodeClient(general, bt, b, zone) == ErrorCode::Ok && bt == general.size() &&
               std::get<In::RaiseEvent>(b).content.size() == bytes.size();
    if (aOk != bOk) __builtin_trap();
    if (aOk && std::get<In::RaiseEvent>(a).content != std::get<In::RaiseEvent>(b).content) __builtin_trap();
    zone.clear();
    return 0;
}
