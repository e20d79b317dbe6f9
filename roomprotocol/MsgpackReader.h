#pragma once
// Reads a protocol message element by element so that the byte span of each
// element is known (event contents are relayed as these raw bytes).
#include "Protocol.h"

#include <msgpack.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace Ludo::Room {

class MsgpackReader {
public:
    MsgpackReader(std::string_view bytes, std::size_t& offset, msgpack::zone& zone)
        : bytes_(bytes), offset_(offset), zone_(zone) {}

    // Reads an array header; false if the next bytes are not one.
    bool ArrayHeader(std::uint32_t& count);
    // Reads one complete element; raw receives its bytes. False if the bytes are not one
    // complete msgpack element; `tooDeep` (when given) then says whether the element was
    // well on its way but nested deeper than any value may be.
    bool Element(msgpack::object& out, std::string_view* raw = nullptr, bool* tooDeep = nullptr);

private:
    std::string_view bytes_;
    std::size_t& offset_;
    msgpack::zone& zone_;
};

bool ReadInt(const msgpack::object& o, std::int64_t low, std::int64_t high, std::int64_t& out);
bool ReadString(const msgpack::object& o, std::string& out);
bool ReadBool(const msgpack::object& o, bool& out);
// A well-formed typed value (see RoomValue.h) of at most `depth` array levels.
bool IsTypedValue(const msgpack::object& o, int depth = MaxValueDepth);

}  // namespace Ludo::Room
