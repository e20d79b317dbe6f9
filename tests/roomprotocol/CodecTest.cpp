#include "roomprotocol/Codec.h"

#include <gtest/gtest.h>

namespace Ludo::Room {
namespace {

std::string Pack(const std::function<void(msgpack::packer<msgpack::sbuffer>&)>& f) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    f(pk);
    return std::string(buffer.data(), buffer.size());
}

TEST(Codec, TypedValuesRoundTrip) {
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
    offset = 0;
    ServerMessage back;
    ASSERT_EQ(DecodeServer(out, offset, back, zone), ErrorCode::Ok);
    EXPECT_EQ(std::get<Out::Event>(back).content, content);
}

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

struct BadCase {
    const char* name;
    std::string bytes;
    ErrorCode expected;
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRefusedWithItsCode) {
    msgpack::zone zone;
    std::size_t offset = 0;
    ClientMessage out;
    EXPECT_EQ(DecodeClient(GetParam().bytes, offset, out, zone), GetParam().expected);
}

using PK = msgpack::packer<msgpack::sbuffer>;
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
