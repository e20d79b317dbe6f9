/*
 * Turns recorded room events and timestamps into short English text. DescribeEvent tries the
 * decoders in turn and passes the decoded variant to LobbyText or MatchText, which pick a phrase
 * by the type it holds. Shown shortens free text to printable characters, and ClockTime and
 * DateTime format milliseconds since 1970 in UTC. Nothing here keeps state between calls.
 */
#include "replay/EventText.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <variant>

#include "engine/events/RoomEvents.h"
#include "roomprotocol/Utf8.h"

namespace Com::Zorvani::Pavrelo::Replay {

namespace {

// Phrases start with a verb and leave out the sender. A variant holds one type at a time, so the
// order of the tests does not matter; types without a test reach the last line.
std::string MatchText(const MatchEvent::Any& e) {
    using namespace MatchEvent;
    if (auto* d = std::get_if<Dice>(&e)) return "rolled " + std::to_string(d->value);
    // Rounded to the nearest whole percent: a fill of 0.256 reads as 26 %.
    if (auto* t = std::get_if<Timer>(&e)) return "turn timer at " + std::to_string(std::lround(t->fill * 100)) + " %";
    if (std::holds_alternative<PlayerTurn>(e)) return "handed the turn over";
    if (auto* u = std::get_if<UserData>(&e)) return "showed avatar " + std::to_string(u->avatarNumber);
    if (auto* m = std::get_if<MarkerSelected>(&e))
        return "moved token " + std::string(1, m->markerName.back()) + " by " + std::to_string(m->dice);
    if (auto* l = std::get_if<LifeToRemove>(&e)) return "timed out: lost life " + std::to_string(l->life);
    // The sign alone decides: zero or more remaining chances reads as a win by tokens.
    if (auto* w = std::get_if<DeclareWinner>(&e))
        return w->remainingChances < 0 ? "declared its lives gone" : "declared its four tokens home";
    if (std::holds_alternative<OnQuit>(e)) return "quit the match";
    // Parts count from zero in the event and from one in the text, so part 0 of 3 reads "part 1 of
    // 3".
    if (auto* s = std::get_if<SyncOponentOnAlive>(&e))
        return s->ask ? "came back and asked for the match"
                      : "gave the match, part " + std::to_string(s->part + 1) + " of " + std::to_string(s->parts);
    if (std::holds_alternative<IsLive>(e)) return "is here (beacon)";
    if (std::holds_alternative<GameEndFromTimer>(e)) return "waited out the other player's absence";
    return "sent an event the match does not act on";
}

std::string LobbyText(const LobbyEvent::Any& e) {
    if (std::holds_alternative<LobbyEvent::SendClientTotalAmt>(e)) return "entered the room";
    if (std::holds_alternative<LobbyEvent::SendMasterBetAmtToOther>(e)) return "greeted the other player";
    return "sent a lobby event";
}

}  // namespace

std::string DescribeEvent(std::uint8_t code, std::int32_t sender, const Ludo::Room::RoomValue& content, bool inMatch) {
    if (!inMatch) {
        auto lobby = DecodeLobbyEvent(code, sender, content);
        if (lobby.event) return LobbyText(*lobby.event);
    }
    // Also reached outside a match when the lobby decoder gives no event. The reason shown below
    // is then the match decoder's; the lobby decoder's is dropped.
    auto match = DecodeMatchEvent(code, sender, content);
    if (match.event) return MatchText(*match.event);
    return "sent event " + std::to_string(code) + (match.refusal ? " (" + match.refusal->why + ")" : "");
}

std::string Shown(const std::string& text, std::size_t maxChars) {
    if (!Ludo::Room::IsUtf8(text)) return "(unreadable)";
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the character's length, e.g. 0xE2 means 3 bytes. This relies on the
        // UTF-8 check above, which keeps i on lead bytes and inside the text.
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Tested before adding, so text of exactly maxChars stays whole: with 3, "abc" is
        // unchanged and "abcd" becomes "abc...".
        if (chars == maxChars) return out + "...";
        if (c >= 0x20 && c != 0x7f) out.append(text, i, len);  // control characters are left out
        // Left-out control characters count towards the limit too.
        ++chars;
        i += len;
    }
    return out;
}

// Only the time of day is shown: 3723004 gives "01:02:03.004".
std::string ClockTime(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(((ms % 1000) + 1000) % 1000));
    return buffer;
}

std::string DateTime(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return buffer;
}

}  // namespace Com::Zorvani::Pavrelo::Replay
