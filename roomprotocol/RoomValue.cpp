/*
 * Converts event values to msgpack bytes and back. Encoding visits the variant and recurses
 * through arrays, appending to the caller's string. Decoding runs in two stages: the reader and
 * IsTypedValue first accept the whole element, then FromObject builds the value without checks of
 * its own, so it must not be called on an object that has not passed them.
 */
#include "RoomValue.h"

#include "MsgpackReader.h"
#include "Protocol.h"

#include <msgpack.hpp>

namespace Ludo::Room {

namespace {
// The output the msgpack packer writes to. It holds a reference, so the string must outlive the
// packer; what the string already holds is kept.
struct StringSink {
    std::string& out;
    void write(const char* data, std::size_t size) { out.append(data, size); }
};

void Pack(msgpack::packer<StringSink>& pk, const RoomValue& value) {
    std::visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int32_t>) {
            // msgpack picks the shortest form: 5 takes the single byte 05 and -1 the single byte
            // ff. The sign therefore decides which integer type the decoder sees.
            pk.pack_int32(v);
        } else if constexpr (std::is_same_v<T, float>) {
            pk.pack_float(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            pk.pack_str(static_cast<std::uint32_t>(v.size()));
            pk.pack_str_body(v.data(), static_cast<std::uint32_t>(v.size()));
        } else if constexpr (std::is_same_v<T, bool>) {
            if (v) pk.pack_true(); else pk.pack_false();
        } else if constexpr (std::is_same_v<T, PlayerRef>) {
            // Big-endian by hand, so the bytes do not depend on the host: actor 258 becomes 00 00
            // 01 02.
            auto n = static_cast<std::uint32_t>(v.actorNumber);
            char body[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
            pk.pack_ext(4, PlayerExtType);
            pk.pack_ext_body(body, 4);
        } else {
            // The one alternative left is RoomArray. An empty one is just its header, and that is
            // also what a default RoomValue encodes to.
            pk.pack_array(static_cast<std::uint32_t>(v.size()));
            for (const auto& item : v) Pack(pk, item);
        }
    }, value.data);
}

RoomValue FromObject(const msgpack::object& o) {
    switch (o.type) {
    case msgpack::type::POSITIVE_INTEGER:
        return RoomValue(static_cast<std::int32_t>(o.via.u64));
    case msgpack::type::NEGATIVE_INTEGER:
        return RoomValue(static_cast<std::int32_t>(o.via.i64));
    case msgpack::type::FLOAT32:
        // msgpack keeps a 32-bit float widened to double in f64, so narrowing it again loses
        // nothing.
        return RoomValue(static_cast<float>(o.via.f64));
    case msgpack::type::STR:
        // Copied, because the object's memory does not outlive DecodeValue's zone and input bytes.
        return RoomValue(std::string(o.via.str.ptr, o.via.str.size));
    case msgpack::type::BOOLEAN:
        return RoomValue(o.via.boolean);
    case msgpack::type::EXT: {
        // Unsigned bytes keep a value such as 0xff from being sign-extended into the higher ones.
        // 00 00 01 02 gives 258 again.
        const auto* p = reinterpret_cast<const unsigned char*>(o.via.ext.data());
        auto n = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        return RoomValue(PlayerRef{static_cast<std::int32_t>(n)});
    }
    default: {
        // Reads the union as an array for every type not named above, which holds only because
        // IsTypedValue ran first.
        RoomArray items;
        items.reserve(o.via.array.size);
        for (std::uint32_t i = 0; i < o.via.array.size; ++i) items.push_back(FromObject(o.via.array.ptr[i]));
        return RoomValue(std::move(items));
    }
    }
}
}  // namespace

void EncodeValue(const RoomValue& value, std::string& out) {
    StringSink sink{out};
    msgpack::packer<StringSink> pk(sink);
    Pack(pk, value);
}

bool DecodeValue(std::string_view bytes, RoomValue& out) {
    // Must live as long as o, whose nested parts may be allocated in it.
    msgpack::zone zone;
    std::size_t offset = 0;
    msgpack::object o;
    MsgpackReader reader(bytes, offset, zone);
    // The offset test refuses trailing bytes: 05 06 holds two elements, so reading stops at 1 of 2
    // and the result is false. On failure out is left untouched.
    if (!reader.Element(o) || offset != bytes.size() || !IsTypedValue(o)) return false;
    out = FromObject(o);
    return true;
}

}  // namespace Ludo::Room
