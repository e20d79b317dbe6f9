/*
 * Checks how room messages are turned into bytes and back. A message is a msgpack array that
 * starts with an operation number, followed by its fields; event content travels inside it as
 * bytes that are already encoded. Decoding starts at an offset and moves it past the message, so
 * several can be read from one buffer. The tests first send values and messages both ways, then
 * compare the hand-written event path with the library's packer and the quick reading path with
 * the general one. Damaged or disallowed input comes last, with the error code it must give.
 */
#include "roomprotocol/Codec.h"

#include <gtest/gtest.h>

namespace Ludo::Room {
namespace {

// Builds bytes with the library alone, so expected results do not depend on the codec under test.
// The packer does not check that an announced array is filled, which is how the truncated inputs
// are made.
std::string Pack(const std::function<void(msgpack::packer<msgpack::sbuffer>&)>& f) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    f(pk);
    return std::string(buffer.data(), buffer.size());
}
using PK = msgpack::packer<msgpack::sbuffer>;

TEST(Codec, TypedValuesRoundTrip) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // 0.25 has an exact binary form, so comparing with == is sound. The nested array puts a player
    // reference and a bool two levels down.
    const RoomValue values[] = {
        RoomValue(std::int32_t{-2147483647 - 1}),
        RoomValue(0.25f),
        RoomValue("GM1"),
        RoomValue(true),
        RoomValue(PlayerRef{2}),
        RoomValue(RoomArray{RoomValue(3), RoomValue("BM4"), RoomValue(RoomArray{RoomValue(false), RoomValue(PlayerRef{9})})}),
        RoomValue(RoomArray{}),
    };
    for (const auto& v : values) {
        std::string bytes;
        EncodeValue(v, bytes);
        RoomValue back;
        ASSERT_TRUE(DecodeValue(bytes, back));
        EXPECT_EQ(back, v);
    }
}

// The content is encoded once and then handled as plain bytes in both directions. What reaches the
// receiver must equal what was raised, byte for byte, with no decoding and encoding again in
// between.
TEST(Codec, EventContentIsRelayedAsSent) {
    std::string content;
    EncodeValue(RoomArray{RoomValue(4), RoomValue(0.5f)}, content);
    std::string wire;
    EncodeClient(In::RaiseEvent{5, content}, wire);
    msgpack::zone zone;
    std::size_t offset = 0;
    ClientMessage in;
    ASSERT_EQ(DecodeClient(wire, offset, in, zone), ErrorCode::Ok);
    auto& raise = std::get<In::RaiseEvent>(in);
    EXPECT_EQ(raise.code, 5);
    EXPECT_EQ(raise.content, content);

    std::string out;
    EncodeServer(Out::Event{5, 1, raise.content}, out);
    // The outgoing message is in a buffer of its own, so reading starts at 0 again.
    offset = 0;
    ServerMessage back;
    ASSERT_EQ(DecodeServer(out, offset, back, zone), ErrorCode::Ok);
    EXPECT_EQ(std::get<Out::Event>(back).content, content);
}

// The ticket rides at the end of a join, only when there is one: a join without it is the
// message older peers know.
TEST(Codec, AJoinCarriesItsTicketAtTheEnd) {
    for (const std::string ticket : {"", "t1.7a.61.9.sig"}) {
        std::string wire;
        EncodeClient(In::JoinOrCreateRoom{"zv", {true, true, 2, 0}, ticket}, wire);
        // Both joins go into one buffer. The second can only be read correctly if the first
        // decode, with or without a ticket, left the offset exactly at its end.
        EncodeClient(In::JoinRoom{"zv", ticket}, wire);
        msgpack::zone zone;
        std::size_t offset = 0;
        ClientMessage first, second;
        ASSERT_EQ(DecodeClient(wire, offset, first, zone), ErrorCode::Ok);
        ASSERT_EQ(DecodeClient(wire, offset, second, zone), ErrorCode::Ok);
        EXPECT_EQ(std::get<In::JoinOrCreateRoom>(first).ticket, ticket);
        EXPECT_EQ(std::get<In::JoinRoom>(second).ticket, ticket);
        if (ticket.empty()) {
            // 0x93 is an array of three elements. An empty ticket written out as a field would
            // make it 0x94.
            EXPECT_EQ(wire.substr(0, 2), "\x93\x05");  // [5, name, options]
        }
    }
}

// The relayed event is written without the packer: in the very bytes the packer writes.
TEST(Codec, EventsAreWrittenAsThePackerWritesThem) {
    // Codes and senders sit on the borders between msgpack's integer sizes: 127 is the last to fit
    // one byte, 128 needs a prefix byte, 300 two value bytes and 70000 four. -1 is a single byte
    // again, and the smallest int takes the full signed form.
    const std::string content = Pack([](PK& p) { p.pack_array(2); p.pack(7); p.pack("x"); });
    for (int code : {0, 5, 127, 128, 255})
        for (std::int32_t sender : {1, 127, 128, 300, 70000, -1, -2147483647 - 1}) {
            std::string ours;
            EncodeServer(Out::Event{static_cast<std::uint8_t>(code), sender, content}, ours);
            // The content is appended after the packer is done, as the fourth of the announced
            // elements, because it is encoded already.
            std::string packed = Pack([&](PK& p) {
                p.pack_array(4);
                p.pack_uint8(113);
                p.pack_uint8(static_cast<std::uint8_t>(code));
                p.pack_int32(sender);
            }) + content;
            EXPECT_EQ(ours, packed) << code << " " << sender;
        }
}

// The relayed message is read straight from its bytes; a trailing field sends it through the
// general reader instead. Both accept and refuse the same contents.
TEST(Codec, EventContentIsCheckedAlikeOnBothReadingPaths) {
    // Integers are judged by value and not by the type they were packed from, so -7 and 7 appear
    // as 64-bit numbers, next to values just outside the 32-bit range. The four-byte bodies give
    // their length explicitly, since they contain zero bytes. This table says nothing about which
    // contents are valid; it only demands that both paths agree.
    const std::pair<const char*, std::string> contents[] = {
        {"fixint", Pack([](PK& p) { p.pack(5); })},
        {"int32 bounds", Pack([](PK& p) { p.pack_array(2); p.pack_int32(-2147483647 - 1); p.pack_uint32(2147483647); })},
        {"int64 small", Pack([](PK& p) { p.pack_int64(-7); })},
        {"uint64 small", Pack([](PK& p) { p.pack_uint64(7); })},
        {"uint32 over", Pack([](PK& p) { p.pack_uint32(2147483648u); })},
        {"int64 under", Pack([](PK& p) { p.pack_int64(-2147483649ll); })},
        {"float32", Pack([](PK& p) { p.pack_float(0.5f); })},
        {"float64", Pack([](PK& p) { p.pack_double(0.5); })},
        {"string", Pack([](PK& p) { p.pack("GM1 é"); })},
        {"long string", Pack([](PK& p) { p.pack(std::string(300, 'x')); })},
        {"broken utf8", Pack([](PK& p) { p.pack_str(1); p.pack_str_body("\xe9", 1); })},
        {"player", Pack([](PK& p) { p.pack_ext(4, PlayerExtType); p.pack_ext_body("\0\0\0\2", 4); })},
        {"other ext", Pack([](PK& p) { p.pack_ext(4, 7); p.pack_ext_body("\0\0\0\2", 4); })},
        {"bool", Pack([](PK& p) { p.pack(true); })},
        {"nil", Pack([](PK& p) { p.pack_nil(); })},
        {"map", Pack([](PK& p) { p.pack_map(0); })},
        {"eight levels", Pack([](PK& p) { for (int i = 0; i < 8; ++i) p.pack_array(1); p.pack(1); })},
        {"nine levels", Pack([](PK& p) { for (int i = 0; i < 9; ++i) p.pack_array(1); p.pack(1); })},
        {"nil inside", Pack([](PK& p) { p.pack_array(2); p.pack(1); p.pack_nil(); })},
        {"truncated", Pack([](PK& p) { p.pack_array(3); p.pack(1); })},
    };
    for (const auto& [name, content] : contents) {
        const std::string quick = "\x93\x09\x01" + content;
        // The array now announces four elements and ends with a nil that must be ignored. For the
        // truncated content that nil is taken as the second of three promised elements, so the
        // message still ends too early.
        const std::string general = "\x94\x09\x01" + content + "\xc0";
        msgpack::zone zone;
        ClientMessage a, b;
        std::size_t at = 0, bt = 0;
        ErrorCode ac = DecodeClient(quick, at, a, zone), bc = DecodeClient(general, bt, b, zone);
        EXPECT_EQ(ac, bc) << name;
        // Contents can be compared only when both were accepted; after a refusal there may be no
        // RaiseEvent to get.
        if (ac == ErrorCode::Ok && bc == ErrorCode::Ok)
            EXPECT_EQ(std::get<In::RaiseEvent>(a).content, std::get<In::RaiseEvent>(b).content) << name;
    }
}

// The first decode must stop right where the second message begins, and the offset must finish at
// the end of the buffer with nothing left over.
TEST(Codec, SeveralMessagesInOneBuffer) {
    std::string wire;
    EncodeClient(In::Ping{42}, wire);
    EncodeClient(In::JoinOrCreateRoom{"room", {false, true, 2, 180000}}, wire);
    msgpack::zone zone;
    std::size_t offset = 0;
    ClientMessage a, b;
    ASSERT_EQ(DecodeClient(wire, offset, a, zone), ErrorCode::Ok);
    ASSERT_EQ(DecodeClient(wire, offset, b, zone), ErrorCode::Ok);
    EXPECT_EQ(offset, wire.size());
    EXPECT_EQ(std::get<In::Ping>(a).clientTime, 42);
    auto& join = std::get<In::JoinOrCreateRoom>(b);
    EXPECT_EQ(join.options, (RoomOptions{false, true, 2, 180000}));
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The labels with spaces in the table above would not do here.
struct BadCase {
    const char* name;
    std::string bytes;
    ErrorCode expected;
};

// The expected codes fall into three groups. Bytes that do not form a complete, non-empty array
// are malformed. A complete array with an unfamiliar or non-numeric operation is an unknown op. A
// known operation with missing, mistyped or disallowed fields has bad arguments.
class BadInput : public ::testing::TestWithParam<BadCase> {};

// Only the returned code is checked; the output and the offset after a refusal are left open.
TEST_P(BadInput, IsRefusedWithItsCode) {
    msgpack::zone zone;
    std::size_t offset = 0;
    ClientMessage out;
    EXPECT_EQ(DecodeClient(GetParam().bytes, offset, out, zone), GetParam().expected);
}

// Completeness comes before content: a whole map is a bad argument, but one that promises two
// pairs and stops after a key is malformed. The forged lengths claim 4294967295 bytes or pairs
// with nothing behind them, so a length must not be believed before the data is there. In the text
// cases, 0xc3 lacks a valid following byte and ed a0 80 encodes a surrogate, which UTF-8 forbids.
// Event code 256 is one more than a byte holds. Nine levels and forty must give the same answer.
INSTANTIATE_TEST_SUITE_P(Codec, BadInput, ::testing::Values(
    BadCase{"Empty", "", ErrorCode::MalformedMessage},
    BadCase{"NotAnArray", Pack([](PK& p) { p.pack(7); }), ErrorCode::MalformedMessage},
    BadCase{"EmptyArray", Pack([](PK& p) { p.pack_array(0); }), ErrorCode::MalformedMessage},
    BadCase{"Truncated", Pack([](PK& p) { p.pack_array(2); p.pack(6); }), ErrorCode::MalformedMessage},
    BadCase{"ForgedLength", std::string("\x92\x06\xdb\xff\xff\xff\xff", 7), ErrorCode::MalformedMessage},
    BadCase{"UnknownOp", Pack([](PK& p) { p.pack_array(1); p.pack(99); }), ErrorCode::UnknownOp},
    BadCase{"OpNotANumber", Pack([](PK& p) { p.pack_array(1); p.pack("x"); }), ErrorCode::UnknownOp},
    BadCase{"MissingField", Pack([](PK& p) { p.pack_array(1); p.pack(6); }), ErrorCode::BadArguments},
    BadCase{"WrongFieldType", Pack([](PK& p) { p.pack_array(2); p.pack(6); p.pack(1); }), ErrorCode::BadArguments},
    BadCase{"EventCodeTooBig", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(256); p.pack(1); }), ErrorCode::BadArguments},
    BadCase{"Float64Content", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_double(1.5); }), ErrorCode::BadArguments},
    BadCase{"IntBeyond32Bits", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack(int64_t{1} << 40); }), ErrorCode::BadArguments},
    BadCase{"MapContent", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_map(0); }), ErrorCode::BadArguments},
    BadCase{"NilContent", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_nil(); }), ErrorCode::BadArguments},
    BadCase{"TooDeep", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); for (int i = 0; i < 9; ++i) p.pack_array(1); p.pack(1); }), ErrorCode::BadArguments},
    BadCase{"FarTooDeep", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); for (int i = 0; i < 40; ++i) p.pack_array(1); p.pack(1); }), ErrorCode::BadArguments},
    BadCase{"FilledMapContent", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_map(1); p.pack(1); p.pack(2); }), ErrorCode::BadArguments},
    BadCase{"BinaryContent", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_bin(2); p.pack_bin_body("ab", 2); }), ErrorCode::BadArguments},
    BadCase{"EmptyBinaryContent", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_bin(0); }), ErrorCode::BadArguments},
    BadCase{"MapInArrayContent", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_array(2); p.pack(1); p.pack_map(1); p.pack("k"); p.pack(2); }), ErrorCode::BadArguments},
    BadCase{"BinaryInArrayContent", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_array(1); p.pack_array(1); p.pack_bin(1); p.pack_bin_body("x", 1); }), ErrorCode::BadArguments},
    BadCase{"InvalidUtf8Content", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_str(2); p.pack_str_body("\xc3\x28", 2); }), ErrorCode::BadArguments},
    BadCase{"InvalidUtf8InArrayContent", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_array(2); p.pack("ok"); p.pack_str(3); p.pack_str_body("\xed\xa0\x80", 3); }), ErrorCode::BadArguments},
    BadCase{"MapAsName", Pack([](PK& p) { p.pack_array(2); p.pack(3); p.pack_map(1); p.pack(1); p.pack(2); }), ErrorCode::BadArguments},
    BadCase{"TruncatedMap", Pack([](PK& p) { p.pack_array(3); p.pack(9); p.pack(1); p.pack_map(2); p.pack(1); }), ErrorCode::MalformedMessage},
    BadCase{"ForgedMapLength", std::string("\x93\x09\x01\xdf\xff\xff\xff\xff", 8), ErrorCode::MalformedMessage},
    BadCase{"BadOptions", Pack([](PK& p) { p.pack_array(3); p.pack(5); p.pack("r"); p.pack_array(4); p.pack(true); p.pack(true); p.pack(-1); p.pack(0); }), ErrorCode::BadArguments}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Ludo::Room
