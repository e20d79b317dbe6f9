/*
 * Converts room messages to and from MessagePack arrays whose first element is the op and whose
 * other elements are the fields. Encoding appends to the caller's string without clearing it.
 * Decoding splits the array into Fields, reads them through a FieldReader that gathers failures in
 * one flag, and lets Finish store the message if that flag still holds. Relayed events have
 * shorter paths, AppendEvent for writing and QuickRaiseEvent for reading, which must agree with
 * the general ones. Field order in the encoding and decoding branches must stay in step.
 */
#include "Codec.h"

#include "MsgpackReader.h"
#include "Utf8.h"

#include <limits>

namespace Ludo::Room {

namespace {

// The stream a msgpack packer writes to, which needs just this write method. It holds a reference,
// so the string must outlive the packer.
struct StringSink {
    std::string& out;
    void write(const char* data, std::size_t size) { out.append(data, size); }
};
using Packer = msgpack::packer<StringSink>;

// The header carries the length in bytes, not characters, and the body must be exactly that long
// or the next element is read from the wrong place.
void Str(Packer& pk, std::string_view s) {
    pk.pack_str(static_cast<std::uint32_t>(s.size()));
    pk.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}
void Bool(Packer& pk, bool b) { if (b) pk.pack_true(); else pk.pack_false(); }
// The op is not counted in fields, so Head(pk, Op::Ping, 1) opens an array of two. The caller must
// then write exactly that many elements, since the array has no end mark.
void Head(Packer& pk, Op op, std::uint32_t fields) {
    pk.pack_array(fields + 1);
    pk.pack_uint8(static_cast<std::uint8_t>(op));
}
// ReadOptions takes these four by position, so a change of order has to be made in both.
void Options(Packer& pk, const RoomOptions& o) {
    pk.pack_array(4);
    Bool(pk, o.isVisible);
    Bool(pk, o.isOpen);
    pk.pack_int32(o.maxPlayers);
    pk.pack_int32(o.playerTtlMs);
}
// ReadPlayer expects this order, and the same four elements serve both the snapshot's player list
// and PlayerEntered.
void Player(Packer& pk, const PlayerInfo& p) {
    pk.pack_array(4);
    pk.pack_int32(p.actorNumber);
    Str(pk, p.userId);
    Str(pk, p.nickName);
    Bool(pk, p.isActive);
}

// The elements of one message after its op, with their raw bytes.
constexpr std::uint32_t MaxFields = 8;
// item[i] and raw[i] describe the same element, once parsed and once as its bytes. The raw form
// lets event content be passed on without packing it again.
struct Fields {
    std::uint32_t count = 0;
    msgpack::object item[MaxFields];
    std::string_view raw[MaxFields];
};

// An empty array has no op and is malformed, while a first element that is not an integer from 0
// to 255 is an unknown op. That second case returns before the fields are read.
ErrorCode ReadMessage(std::string_view bytes, std::size_t& offset, msgpack::zone& zone,
                      std::int64_t& op, Fields& f) {
    MsgpackReader reader(bytes, offset, zone);
    std::uint32_t count = 0;
    if (!reader.ArrayHeader(count) || count == 0) return ErrorCode::MalformedMessage;
    msgpack::object head;
    if (!reader.Element(head)) return ErrorCode::MalformedMessage;
    if (!ReadInt(head, 0, 255, op)) return ErrorCode::UnknownOp;
    f.count = count - 1;
    // Extra trailing elements are read past and ignored.
    for (std::uint32_t i = 0; i < f.count; ++i) {
        // Elements past the eighth are parsed into scratch so that reading still gets to the end
        // of the message. With ten fields, the last two are dropped this way.
        msgpack::object scratch;
        bool tooDeep = false;
        if (!reader.Element(i < MaxFields ? f.item[i] : scratch, i < MaxFields ? &f.raw[i] : nullptr, &tooDeep))
            return tooDeep ? ErrorCode::BadArguments : ErrorCode::MalformedMessage;  // no value nests so deep
    }
    // At checks indexes against count, so count must not exceed the size of the two arrays.
    if (f.count > MaxFields) f.count = MaxFields;
    return ErrorCode::Ok;
}

// Field readers: each returns false when the field is missing or mistyped.
struct FieldReader {
    const Fields& f;
    // Once false, it stays false. Later reads return defaults, so a caller can read all fields in
    // one expression and leave the check to Finish.
    bool ok = true;
    // Null means that this field is missing or that an earlier read failed. The flag is already
    // cleared then, so callers test just the objects they get.
    const msgpack::object* At(std::uint32_t i) {
        if (i >= f.count) ok = false;
        return ok ? &f.item[i] : nullptr;
    }
    std::string Str(std::uint32_t i) {
        std::string s;
        if (auto* o = At(i); o && !ReadString(*o, s)) ok = false;
        return s;
    }
    // A trailing field later versions added: "" when absent.
    std::string OptionalStr(std::uint32_t i) { return i < f.count ? Str(i) : std::string(); }
    // A value outside low to high counts as mistyped and clears the flag, which is why the
    // narrowing casts on its results lose nothing.
    std::int64_t Int(std::uint32_t i, std::int64_t low, std::int64_t high) {
        std::int64_t v = 0;
        if (auto* o = At(i); o && !ReadInt(*o, low, high, v)) ok = false;
        return v;
    }
    std::int32_t Int32(std::uint32_t i) {
        return static_cast<std::int32_t>(Int(i, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()));
    }
    std::int64_t Int64(std::uint32_t i) {
        return Int(i, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    }
    bool Bool(std::uint32_t i) {
        bool b = false;
        if (auto* o = At(i); o && !ReadBool(*o, b)) ok = false;
        return b;
    }
    // The type is checked on the parsed object, but the raw bytes are returned, so the content is
    // relayed in the form it arrived in.
    std::string_view Value(std::uint32_t i) {
        if (auto* o = At(i); o && !IsTypedValue(*o)) ok = false;
        return ok ? f.raw[i] : std::string_view{};
    }
    // The size is a minimum: longer arrays pass and their extra elements are ignored. After a
    // non-null result the caller may index the first minSize elements unchecked.
    const msgpack::object* Array(std::uint32_t i, std::uint32_t minSize) {
        auto* o = At(i);
        if (o && (o->type != msgpack::type::ARRAY || o->via.array.size < minSize)) ok = false;
        return ok ? o : nullptr;
    }
};

// The caller must already have checked that this is an array of at least four elements, as nothing
// here does. On failure out may be partly filled, and the callers then drop the message.
bool ReadOptions(const msgpack::object& o, RoomOptions& out) {
    std::int64_t maxPlayers = 0, ttl = 0;
    const auto* a = o.via.array.ptr;
    if (!ReadBool(a[0], out.isVisible) || !ReadBool(a[1], out.isOpen)) return false;
    // The encoder writes both as plain int32, but here the player limit must be 0 to 255 and the
    // time must not be negative.
    if (!ReadInt(a[2], 0, 255, maxPlayers) || !ReadInt(a[3], 0, std::numeric_limits<std::int32_t>::max(), ttl))
        return false;
    out.maxPlayers = static_cast<std::int32_t>(maxPlayers);
    out.playerTtlMs = static_cast<std::int32_t>(ttl);
    return true;
}

// Actor numbers start at 1, so a player numbered 0 is refused. Unlike ReadOptions, this checks the
// array's shape itself.
bool ReadPlayer(const msgpack::object& o, PlayerInfo& out) {
    if (o.type != msgpack::type::ARRAY || o.via.array.size < 4) return false;
    const auto* a = o.via.array.ptr;
    std::int64_t actor = 0;
    if (!ReadInt(a[0], 1, std::numeric_limits<std::int32_t>::max(), actor)) return false;
    out.actorNumber = static_cast<std::int32_t>(actor);
    return ReadString(a[1], out.userId) && ReadString(a[2], out.nickName) && ReadBool(a[3], out.isActive);
}

bool ReadSnapshot(const msgpack::object& o, RoomSnapshot& out) {
    if (o.type != msgpack::type::ARRAY || o.via.array.size < 5) return false;
    const auto* a = o.via.array.ptr;
    std::int64_t master = 0;
    if (!ReadString(a[0], out.name)) return false;
    // The shape test has to come before ReadOptions in this chain, because that function indexes
    // four elements at once.
    if (a[1].type != msgpack::type::ARRAY || a[1].via.array.size < 4 || !ReadOptions(a[1], out.options)) return false;
    // 0 is accepted for the master, although no listed player can have that number.
    if (!ReadInt(a[2], 0, std::numeric_limits<std::int32_t>::max(), master)) return false;
    out.masterActor = static_cast<std::int32_t>(master);
    if (!ReadString(a[3], out.scene) || a[4].type != msgpack::type::ARRAY) return false;
    // Each slot exists before ReadPlayer fills it in place. One bad player fails the whole
    // snapshot.
    out.players.resize(a[4].via.array.size);
    for (std::uint32_t i = 0; i < a[4].via.array.size; ++i)
        if (!ReadPlayer(a[4].via.array.ptr[i], out.players[i])) return false;
    return true;
}

// The message argument is built before this body runs, so the flag already reflects all its field
// reads. On failure out keeps its former value.
template <class T>
ErrorCode Finish(FieldReader& r, T&& value, auto& out) {
    if (!r.ok) return ErrorCode::BadArguments;
    out = std::forward<T>(value);
    return ErrorCode::Ok;
}

// Any byte is accepted, so the result need not be one of the named ops.
Op ReadOp(FieldReader& r, std::uint32_t i) { return static_cast<Op>(r.Int(i, 0, 255)); }
ErrorCode ReadCode(FieldReader& r, std::uint32_t i) {
    return static_cast<ErrorCode>(r.Int(i, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// The branch is chosen at compile time for each message type. The final static_assert stops the
// build when a new type is added without a branch of its own.
void EncodeClient(const ClientMessage& message, std::string& out) {
    StringSink sink{out};
    Packer pk(sink);
    std::visit([&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, In::Hello>) {
            Head(pk, Op::Hello, 4); Str(pk, m.appId); Str(pk, m.appVersion); Str(pk, m.userId); Str(pk, m.nickName);
        } else if constexpr (std::is_same_v<T, In::Ping>) {
            Head(pk, Op::Ping, 1); pk.pack_int64(m.clientTime);
        } else if constexpr (std::is_same_v<T, In::JoinLobby>) {
            Head(pk, Op::JoinLobby, 1); Str(pk, m.name);
        } else if constexpr (std::is_same_v<T, In::LeaveLobby>) {
            Head(pk, Op::LeaveLobby, 0);
        } else if constexpr (std::is_same_v<T, In::JoinOrCreateRoom>) {
            // The ticket goes at the end, and only when there is one: older servers read past it.
            Head(pk, Op::JoinOrCreateRoom, m.ticket.empty() ? 2 : 3); Str(pk, m.name); Options(pk, m.options);
            if (!m.ticket.empty()) Str(pk, m.ticket);
        } else if constexpr (std::is_same_v<T, In::JoinRoom>) {
            // The count and the write below depend on the same test and must stay together. An
            // empty ticket is left out, and OptionalStr turns the missing field back into "".
            Head(pk, Op::JoinRoom, m.ticket.empty() ? 1 : 2); Str(pk, m.name);
            if (!m.ticket.empty()) Str(pk, m.ticket);
        } else if constexpr (std::is_same_v<T, In::RejoinRoom>) {
            Head(pk, Op::RejoinRoom, 3); Str(pk, m.name); pk.pack_int32(m.actorNumber); Str(pk, m.token);
        } else if constexpr (std::is_same_v<T, In::LeaveRoom>) {
            Head(pk, Op::LeaveRoom, 0);
        } else if constexpr (std::is_same_v<T, In::RaiseEvent>) {
            // The content is already packed, so it is appended as it stands and must be exactly
            // one value, as Head counted one. The packer writes straight to the same string, which
            // keeps the bytes in order.
            Head(pk, Op::RaiseEvent, 2); pk.pack_uint8(m.code); out.append(m.content);
        } else if constexpr (std::is_same_v<T, In::SetMasterClient>) {
            Head(pk, Op::SetMasterClient, 1); pk.pack_int32(m.actorNumber);
        } else if constexpr (std::is_same_v<T, In::SetRoomVisible>) {
            Head(pk, Op::SetRoomVisible, 1); Bool(pk, m.value);
        } else if constexpr (std::is_same_v<T, In::SetRoomOpen>) {
            Head(pk, Op::SetRoomOpen, 1); Bool(pk, m.value);
        } else if constexpr (std::is_same_v<T, In::LoadScene>) {
            Head(pk, Op::LoadScene, 1); Str(pk, m.name);
        } else {
            static_assert(std::is_same_v<T, In::Disconnect>);
            Head(pk, Op::Disconnect, 0);
        }
    }, message);
}

namespace {
// [113, code, sender, content] in the same bytes the packer writes, with no packer: the message
// every relayed event becomes.
void AppendEvent(const Out::Event& e, std::string& out) {
    // 0x94 opens an array of four. Op 113 is below 0x80, so it is its own single byte.
    char head[9] = {static_cast<char>(0x94), static_cast<char>(Op::Event)};
    std::size_t n = 2;
    // Codes from 0x80 up need the 8-bit prefix: 5 is written as 05, but 200 as cc c8.
    if (e.code >= 0x80) head[n++] = static_cast<char>(0xcc);
    head[n++] = static_cast<char>(e.code);
    std::int32_t s = e.sender;
    if (s >= 0 && s < 0x80) {
        head[n++] = static_cast<char>(s);
    } else {
        // Rare (a sender past 127, or negative): the packer's own choice of form.
        out.append(head, n);
        // The gathered bytes had to be appended first, as this packer writes directly to out. A
        // sender of 300 becomes cd 01 2c.
        StringSink sink{out};
        Packer(sink).pack_int32(s);
        out.append(e.content);
        return;
    }
    out.append(head, n);
    out.append(e.content);
}
}  // namespace

// Events are handled before any packer is set up; all other types go through the visitor.
void EncodeServer(const ServerMessage& message, std::string& out) {
    if (auto* e = std::get_if<Out::Event>(&message)) return AppendEvent(*e, out);
    StringSink sink{out};
    Packer pk(sink);
    std::visit([&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Out::Welcome>) {
            Head(pk, Op::Welcome, 3); Str(pk, m.userId); pk.pack_int32(m.pingIntervalMs); pk.pack_int32(m.timeoutMs);
        } else if constexpr (std::is_same_v<T, Out::Pong>) {
            Head(pk, Op::Pong, 1); pk.pack_int64(m.clientTime);
        } else if constexpr (std::is_same_v<T, Out::LobbyJoined>) {
            Head(pk, Op::LobbyJoined, 1); Str(pk, m.name);
        } else if constexpr (std::is_same_v<T, Out::LobbyLeft>) {
            Head(pk, Op::LobbyLeft, 1); Str(pk, m.name);
        } else if constexpr (std::is_same_v<T, Out::JoinedRoom>) {
            // The room counts as one field although it is an array of five itself. Its players are
            // nested one level deeper, with their own count.
            Head(pk, Op::JoinedRoom, 4);
            pk.pack_array(5);
            Str(pk, m.room.name);
            Options(pk, m.room.options);
            pk.pack_int32(m.room.masterActor);
            Str(pk, m.room.scene);
            pk.pack_array(static_cast<std::uint32_t>(m.room.players.size()));
            for (const auto& p : m.room.players) Player(pk, p);
            Bool(pk, m.created); pk.pack_int32(m.localActor); Str(pk, m.rejoinToken);
        } else if constexpr (std::is_same_v<T, Out::JoinFailed>) {
            Head(pk, Op::JoinFailed, 3); pk.pack_uint8(static_cast<std::uint8_t>(m.request));
            pk.pack_int32(static_cast<std::int32_t>(m.code)); Str(pk, m.message);
        } else if constexpr (std::is_same_v<T, Out::LeftRoom>) {
            Head(pk, Op::LeftRoom, 0);
        } else if constexpr (std::is_same_v<T, Out::PlayerEntered>) {
            Head(pk, Op::PlayerEntered, 1); Player(pk, m.player);
        } else if constexpr (std::is_same_v<T, Out::PlayerActivity>) {
            Head(pk, Op::PlayerActivity, 2); pk.pack_int32(m.actorNumber); Bool(pk, m.isActive);
        } else if constexpr (std::is_same_v<T, Out::PlayerLeft>) {
            Head(pk, Op::PlayerLeft, 1); pk.pack_int32(m.actorNumber);
        } else if constexpr (std::is_same_v<T, Out::MasterClientChanged>) {
            Head(pk, Op::MasterClientChanged, 1); pk.pack_int32(m.actorNumber);
        } else if constexpr (std::is_same_v<T, Out::RoomPropertiesChanged>) {
            Head(pk, Op::RoomPropertiesChanged, 2); Bool(pk, m.isVisible); Bool(pk, m.isOpen);
        } else if constexpr (std::is_same_v<T, Out::Event>) {
            // Events have already returned above, but the visitor is compiled for every type, and
            // without this branch the static_assert at the end would fail.
            Head(pk, Op::Event, 3); pk.pack_uint8(m.code); pk.pack_int32(m.sender); out.append(m.content);
        } else if constexpr (std::is_same_v<T, Out::SceneLoad>) {
            Head(pk, Op::SceneLoad, 1); Str(pk, m.name);
        } else if constexpr (std::is_same_v<T, Out::Redirect>) {
            Head(pk, Op::Redirect, 2); Str(pk, m.host); pk.pack_int32(m.port);
        } else if constexpr (std::is_same_v<T, Out::Error>) {
            Head(pk, Op::Error, 3); pk.pack_uint8(static_cast<std::uint8_t>(m.request));
            pk.pack_int32(static_cast<std::int32_t>(m.code)); Str(pk, m.message);
        } else if constexpr (std::is_same_v<T, Out::Heartbeat>) {
            Head(pk, Op::Heartbeat, 0);
        } else {
            static_assert(std::is_same_v<T, Out::Disconnected>);
            Head(pk, Op::Disconnected, 2); pk.pack_int32(static_cast<std::int32_t>(m.code)); Str(pk, m.message);
        }
    }, message);
}

namespace {

// The size of the typed value at `b` (see IsTypedValue), read straight from its bytes; 0 when
// it is not one or takes a form this reader leaves to the general one.
std::size_t TypedValueSize(const unsigned char* b, std::size_t left, int depth) {
    // left is the number of bytes available at b, and depth the number of array levels still
    // allowed. A result of 0 never means an empty value, since even that takes one byte.
    if (left == 0) return 0;
    const unsigned char t = b[0];
    if (t <= 0x7f || t >= 0xe0) return 1;  // fixints
    // Gives n when that many bytes are present and 0 otherwise, so a value that is cut short goes
    // to the general reader.
    auto fits = [left](std::size_t n) { return left >= n ? n : std::size_t(0); };
    switch (t) {
    case 0xc2: case 0xc3: return 1;           // bool
    case 0xca: return fits(5);                // float 32
    case 0xcc: case 0xd0: return fits(2);     // 8 bits: always within 32
    case 0xcd: case 0xd1: return fits(3);     // 16 bits
    case 0xd2: return fits(5);                // int 32
    case 0xce: return left >= 5 && b[1] < 0x80 ? 5 : 0;  // uint 32 up to 2^31 - 1
    // A 4-byte extension takes six bytes: the marker, the type and the data. Extensions of another
    // type are not accepted.
    case 0xd6: return left >= 6 && b[1] == static_cast<unsigned char>(PlayerExtType) ? 6 : 0;
    default: break;
    }
    std::size_t head = 0, length = 0;
    // The short form keeps the length in its low five bits, so a5 announces five bytes. The longer
    // forms carry it in one or two bytes, high byte first: da 01 00 means 256.
    if ((t & 0xe0) == 0xa0) head = 1, length = t & 0x1f;
    else if (t == 0xd9 && left >= 2) head = 2, length = b[1];
    else if (t == 0xda && left >= 3) head = 3, length = (std::size_t(b[1]) << 8) | b[2];
    if (head) {
        // Each branch above made sure that left covers the head, so this subtraction cannot wrap
        // around.
        if (left - head < length) return 0;
        return IsUtf8(std::string_view(reinterpret_cast<const char*>(b + head), length)) ? head + length : 0;
    }
    std::size_t items = 0;
    if ((t & 0xf0) == 0x90) head = 1, items = t & 0x0f;
    else if (t == 0xdc && left >= 3) head = 3, items = (std::size_t(b[1]) << 8) | b[2];
    // 64-bit integers, longer strings and arrays, other forms: the general reader decides.
    if (!head || depth <= 0) return 0;
    // The items are measured one after another: 92 01 a1 61 has a head of 1 and items of 1 and 2,
    // so 4 in all. An empty array skips the loop and is just its head.
    std::size_t at = head;
    for (std::size_t i = 0; i < items; ++i) {
        std::size_t n = TypedValueSize(b + at, left - at, depth - 1);
        if (n == 0) return 0;
        at += n;
    }
    return at;
}

// The relayed message, [9, code, content], read without building objects; false leaves it
// (and every fault in it) to the general reader.
bool QuickRaiseEvent(std::string_view bytes, std::size_t& offset, ClientMessage& out) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    // The offset must not lie past the end of the bytes, as this subtraction is unsigned.
    const std::size_t left = bytes.size() - offset;
    // The shortest such message has four bytes: array head, op, code and a one-byte content.
    // Arrays with extra trailing elements do not start with 0x93 and take the general path.
    if (left < 4 || b[0] != 0x93 || b[1] != static_cast<unsigned char>(Op::RaiseEvent)) return false;
    std::size_t at = 2;
    std::uint8_t code = 0;
    // A code in the cc form takes one byte more, so the message then needs at least five. Other
    // integer forms are left to the general reader.
    if (b[at] <= 0x7f) {
        code = b[at++];
    } else if (b[at] == 0xcc && left > 4) {
        code = b[at + 1];
        at += 2;
    } else {
        return false;
    }
    std::size_t size = TypedValueSize(b + at, left - at, MaxValueDepth);
    if (size == 0) return false;
    // Neither out nor offset is touched before this point, so a false return lets the general
    // reader start from the same place. For 93 09 05 07 the code is 5, the content is the byte 07
    // and the offset moves by 4.
    out = In::RaiseEvent{code, bytes.substr(offset + at, size)};
    offset += at + size;
    return true;
}

}  // namespace

ErrorCode DecodeClient(std::string_view bytes, std::size_t& offset, ClientMessage& out, msgpack::zone& zone) {
    if (QuickRaiseEvent(bytes, offset, out)) return ErrorCode::Ok;
    std::int64_t op = 0;
    Fields f;
    if (auto e = ReadMessage(bytes, offset, zone, op, f); e != ErrorCode::Ok) return e;
    FieldReader r{f};
    switch (static_cast<Op>(op)) {
    case Op::Hello:
        return Finish(r, In::Hello{r.Str(0), r.Str(1), r.Str(2), r.Str(3)}, out);
    case Op::Ping:
        return Finish(r, In::Ping{r.Int64(0)}, out);
    case Op::JoinLobby:
        return Finish(r, In::JoinLobby{r.Str(0)}, out);
    case Op::LeaveLobby:
        return Finish(r, In::LeaveLobby{}, out);
    case Op::JoinOrCreateRoom: {
        In::JoinOrCreateRoom m{r.Str(0), {}, {}};
        // ReadOptions does not know the reader, so its failure has to be entered in the flag by
        // hand for Finish to see it.
        if (auto* o = r.Array(1, 4); o && !ReadOptions(*o, m.options)) r.ok = false;
        // The ticket may be absent, but one that is present and not a string still fails the
        // message.
        m.ticket = r.OptionalStr(2);
        return Finish(r, std::move(m), out);
    }
    case Op::JoinRoom: {
        In::JoinRoom m{r.Str(0), {}};
        m.ticket = r.OptionalStr(1);
        return Finish(r, std::move(m), out);
    }
    case Op::RejoinRoom:
        return Finish(r, In::RejoinRoom{r.Str(0), r.Int32(1), r.Str(2)}, out);
    case Op::LeaveRoom:
        return Finish(r, In::LeaveRoom{}, out);
    case Op::RaiseEvent: {
        auto code = static_cast<std::uint8_t>(r.Int(0, 0, 255));
        return Finish(r, In::RaiseEvent{code, r.Value(1)}, out);
    }
    case Op::SetMasterClient:
        return Finish(r, In::SetMasterClient{r.Int32(0)}, out);
    case Op::SetRoomVisible:
        return Finish(r, In::SetRoomVisible{r.Bool(0)}, out);
    case Op::SetRoomOpen:
        return Finish(r, In::SetRoomOpen{r.Bool(0)}, out);
    case Op::LoadScene:
        return Finish(r, In::LoadScene{r.Str(0)}, out);
    case Op::Disconnect:
        return Finish(r, In::Disconnect{}, out);
    // Ops that are known but belong to the server's messages, such as Welcome, end here too.
    default:
        return ErrorCode::UnknownOp;
    }
}

// There is no short path in this direction: events from the server are also parsed into Fields.
ErrorCode DecodeServer(std::string_view bytes, std::size_t& offset, ServerMessage& out, msgpack::zone& zone) {
    std::int64_t op = 0;
    Fields f;
    if (auto e = ReadMessage(bytes, offset, zone, op, f); e != ErrorCode::Ok) return e;
    FieldReader r{f};
    switch (static_cast<Op>(op)) {
    case Op::Welcome:
        return Finish(r, Out::Welcome{r.Str(0), r.Int32(1), r.Int32(2)}, out);
    case Op::Pong:
        return Finish(r, Out::Pong{r.Int64(0)}, out);
    case Op::LobbyJoined:
        return Finish(r, Out::LobbyJoined{r.Str(0)}, out);
    case Op::LobbyLeft:
        return Finish(r, Out::LobbyLeft{r.Str(0)}, out);
    case Op::JoinedRoom: {
        Out::JoinedRoom m;
        // At is enough here because ReadSnapshot checks the array's type and size itself. The
        // reads that follow are harmless after a failure, as they return defaults.
        if (auto* o = r.At(0); o && !ReadSnapshot(*o, m.room)) r.ok = false;
        m.created = r.Bool(1);
        m.localActor = r.Int32(2);
        m.rejoinToken = r.Str(3);
        return Finish(r, std::move(m), out);
    }
    case Op::JoinFailed:
        return Finish(r, Out::JoinFailed{ReadOp(r, 0), ReadCode(r, 1), r.Str(2)}, out);
    case Op::LeftRoom:
        return Finish(r, Out::LeftRoom{}, out);
    case Op::PlayerEntered: {
        Out::PlayerEntered m;
        if (auto* o = r.At(0); o && !ReadPlayer(*o, m.player)) r.ok = false;
        return Finish(r, std::move(m), out);
    }
    case Op::PlayerActivity:
        return Finish(r, Out::PlayerActivity{r.Int32(0), r.Bool(1)}, out);
    case Op::PlayerLeft:
        return Finish(r, Out::PlayerLeft{r.Int32(0)}, out);
    case Op::MasterClientChanged:
        return Finish(r, Out::MasterClientChanged{r.Int32(0)}, out);
    case Op::RoomPropertiesChanged:
        return Finish(r, Out::RoomPropertiesChanged{r.Bool(0), r.Bool(1)}, out);
    case Op::Event: {
        auto code = static_cast<std::uint8_t>(r.Int(0, 0, 255));
        auto sender = r.Int32(1);
        // The code and sender are read first, in field order; the content comes back as raw bytes,
        // just as AppendEvent had added them.
        return Finish(r, Out::Event{code, sender, r.Value(2)}, out);
    }
    case Op::SceneLoad:
        return Finish(r, Out::SceneLoad{r.Str(0)}, out);
    case Op::Redirect:
        return Finish(r, Out::Redirect{r.Str(0), r.Int32(1)}, out);
    case Op::Error:
        return Finish(r, Out::Error{ReadOp(r, 0), ReadCode(r, 1), r.Str(2)}, out);
    case Op::Disconnected:
        return Finish(r, Out::Disconnected{ReadCode(r, 0), r.Str(1)}, out);
    case Op::Heartbeat:
        return Finish(r, Out::Heartbeat{}, out);
    default:
        return ErrorCode::UnknownOp;
    }
}

}  // namespace Ludo::Room
