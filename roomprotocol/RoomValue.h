#pragma once
// The typed values an event carries: 32-bit int, 32-bit float, string, bool,
// a room player (its actor number) and arrays of these.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Ludo::Room {

struct PlayerRef {
    std::int32_t actorNumber = 0;
    bool operator==(const PlayerRef&) const = default;
};

struct RoomValue;
using RoomArray = std::vector<RoomValue>;

struct RoomValue {
    std::variant<std::int32_t, float, std::string, bool, PlayerRef, RoomArray> data;

    RoomValue() : data(RoomArray{}) {}
    RoomValue(std::int32_t v) : data(v) {}
    RoomValue(float v) : data(v) {}
    RoomValue(std::string v) : data(std::move(v)) {}
    RoomValue(const char* v) : data(std::string(v)) {}
    RoomValue(bool v) : data(v) {}
    RoomValue(PlayerRef v) : data(v) {}
    RoomValue(RoomArray v) : data(std::move(v)) {}

    bool IsArray() const { return std::holds_alternative<RoomArray>(data); }
    const RoomArray* AsArray() const { return std::get_if<RoomArray>(&data); }
    const std::int32_t* AsInt() const { return std::get_if<std::int32_t>(&data); }
    const float* AsFloat() const { return std::get_if<float>(&data); }
    const std::string* AsString() const { return std::get_if<std::string>(&data); }
    const bool* AsBool() const { return std::get_if<bool>(&data); }
    const PlayerRef* AsPlayer() const { return std::get_if<PlayerRef>(&data); }

    bool operator==(const RoomValue&) const = default;
};

// msgpack form of a value (appended to out).
void EncodeValue(const RoomValue& value, std::string& out);
// Parses exactly one value filling all of bytes; false for anything that is
// not a well-formed typed value.
bool DecodeValue(std::string_view bytes, RoomValue& out);

}  // namespace Ludo::Room
