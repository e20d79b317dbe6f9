/*
 * Keeps one seat as a JSON record under a single key and hands it back only when both contest and
 * room match.
 */
#include "session/RoomRejoin.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "runtime/platform/SecretStore.h"

namespace Com::Zorvani::Pavrelo::RoomRejoin {

bool Keep(const std::string& contest, const Ludo::Net::RoomSeat& seat) {
    const nlohmann::json record = {
        {"contest", contest}, {"room", seat.room}, {"actor", seat.actorNumber}, {"token", seat.rejoinToken}};
    return Runtime::SecretStore::Device().Set(Key, record.dump());
}

// A missing, mistyped or mismatched field counts as no seat, so the caller goes on to an ordinary
// join.
std::optional<Ludo::Net::RoomSeat> Find(const std::string& contest, const std::string& room) {
    const std::string text = Runtime::SecretStore::Device().Get(Key);
    if (text.empty() || contest.empty()) return std::nullopt;
    // The false turns off parse exceptions; malformed text gives a discarded value, which the
    // object test rejects.
    const auto record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object()) return std::nullopt;
    auto textOf = [&](const char* key) {
        const auto it = record.find(key);
        return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto actor = record.find("actor");
    // The actor number is range-checked as 64 bits before narrowing, so 2147483648 is refused
    // instead of wrapping.
    if (textOf("contest") != contest || textOf("room") != room || actor == record.end() ||
        !actor->is_number_integer() || actor->get<long long>() < 1 || actor->get<long long>() > INT32_MAX ||
        textOf("token").empty())
        return std::nullopt;
    return Ludo::Net::RoomSeat{room, actor->get<std::int32_t>(), textOf("token")};
}

void Forget() {
    auto& store = Runtime::SecretStore::Device();
    if (store.Has(Key)) store.Remove(Key);
}

}  // namespace Com::Zorvani::Pavrelo::RoomRejoin
