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
    return 0;
}
