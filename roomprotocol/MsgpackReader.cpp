/*
 * Walks msgpack bytes element by element and checks the objects that come out. ArrayHeader and
 * Element share an offset that belongs to the caller, so each success leaves it at the next unread
 * byte. The free functions then narrow a parsed object to an integer, string or bool, or check a
 * whole event value, and refuse other msgpack types instead of converting them.
 */
#include "MsgpackReader.h"

#include "Utf8.h"

#include <cstring>
#include <limits>

namespace Ludo::Room {

namespace {
// Strings reference the input buffer instead of being copied into the zone.
bool ReferenceAll(msgpack::type::object_type, std::size_t, void*) { return true; }

// Most significant byte first: 01 02 gives 258. The unsigned char cast keeps bytes from 0x80 up
// from being sign-extended into the higher bits.
std::uint32_t BigEndian(const char* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
}  // namespace

// On failure the offset has not moved. count is what the header declares; no elements are read
// here, so missing ones surface as a failed Element call.
bool MsgpackReader::ArrayHeader(std::uint32_t& count) {
    if (offset_ >= bytes_.size()) return false;
    auto tag = static_cast<unsigned char>(bytes_[offset_]);
    // Short form with the count in the low four bits: 0x93 is an array of 3.
    if ((tag & 0xf0) == 0x90) {
        count = tag & 0x0f;
        offset_ += 1;
        return true;
    }
    // Long forms, with a 2-byte or 4-byte count after the tag: dc 00 10 declares 16 elements and
    // moves the offset by 3.
    int width = tag == 0xdc ? 2 : tag == 0xdd ? 4 : 0;
    if (width == 0 || bytes_.size() - offset_ < 1u + width) return false;
    count = BigEndian(bytes_.data() + offset_ + 1, width);
    offset_ += 1 + width;
    return true;
}

// raw is written on success alone, and tooDeep is cleared first so that it never keeps a value
// from an earlier call.
bool MsgpackReader::Element(msgpack::object& out, std::string_view* raw, bool* tooDeep) {
    if (tooDeep) *tooDeep = false;
    if (offset_ >= bytes_.size()) return false;
    std::size_t start = offset_;
    // Bound every container by the bytes present so a forged length cannot make the parser
    // reserve memory for elements that are not there. Maps and binaries are read like any
    // other element, so that the message is refused for what it carries, not as garbage.
    std::size_t left = bytes_.size() - offset_;
    // A map pair takes at least two bytes, hence left / 2: with 10 bytes left, at most 5 pairs.
    // The nesting limit is 8 + 2 = 10; IsTypedValue applies the tighter one.
    msgpack::unpack_limit limit(left, left / 2, left, left, left, MaxValueDepth + 2);
    try {
        bool referenced = false;
        auto result = msgpack::v3::detail::unpack_imp(bytes_.data(), bytes_.size(), offset_, zone_,
                                                      out, referenced, ReferenceAll, nullptr, limit);
        // Extra bytes are normal, since further elements may follow this one; a truncated element
        // gives neither result.
        if (result != msgpack::PARSE_SUCCESS && result != msgpack::PARSE_EXTRA_BYTES) return false;
    } catch (const msgpack::depth_size_overflow&) {
        // This handler must precede the general one, which would also catch this exception.
        if (tooDeep) *tooDeep = true;
        return false;
    } catch (const std::exception&) {
        return false;
    }
    if (raw) *raw = bytes_.substr(start, offset_ - start);
    return true;
}

// out may already be written when the range check fails, so use it only after true.
bool ReadInt(const msgpack::object& o, std::int64_t low, std::int64_t high, std::int64_t& out) {
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
        // Without this check the cast could wrap: 2^64 - 1 would become -1 and might pass the
        // range test.
        if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(o.via.u64);
    } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        out = o.via.i64;
    } else {
        return false;
    }
    return out >= low && out <= high;
}

bool ReadString(const msgpack::object& o, std::string& out) {
    if (o.type != msgpack::type::STR) return false;
    out.assign(o.via.str.ptr, o.via.str.size);
    return true;
}

bool ReadBool(const msgpack::object& o, bool& out) {
    if (o.type != msgpack::type::BOOLEAN) return false;
    out = o.via.boolean;
    return true;
}

// Doubles, nil, maps and binaries fall to the default and are refused; integers must fit 32 bits.
bool IsTypedValue(const msgpack::object& o, int depth) {
    std::int64_t ignored = 0;
    switch (o.type) {
    case msgpack::type::POSITIVE_INTEGER:
    case msgpack::type::NEGATIVE_INTEGER:
        return ReadInt(o, std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max(), ignored);
    case msgpack::type::FLOAT32:
    case msgpack::type::BOOLEAN:
        return true;
    case msgpack::type::STR:
        return IsUtf8(std::string_view(o.via.str.ptr, o.via.str.size));
    case msgpack::type::EXT:
        return o.via.ext.type() == PlayerExtType && o.via.ext.size == 4;
    case msgpack::type::ARRAY:
        // Each array level uses up one: starting from 8, the eighth nested array is checked with
        // depth 1 and passes, the ninth gets 0 and is refused even if empty.
        if (depth <= 0) return false;
        for (std::uint32_t i = 0; i < o.via.array.size; ++i)
            if (!IsTypedValue(o.via.array.ptr[i], depth - 1)) return false;
        return true;
    default:
        return false;
    }
}

}  // namespace Ludo::Room
