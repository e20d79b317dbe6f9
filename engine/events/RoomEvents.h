#pragma once
// Every room event of the game in one table: a struct per code with the values it carries,
// the content each is sent with, and one decoder that turns a received content into its
// struct or refuses it with the reason. The lobby (before the match scene loads) and the
// match reuse the codes 12 to 14 with other meanings; they are told apart by which decoder
// reads them, so `MatchEvent::IsAlive` and `LobbyEvent::SendMasterBetAmtToOther` are both 12.
//
// Contents are the room service's own values. A content with more elements than an event
// needs is read; one with fewer, or an element of another type, is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "roomprotocol/RoomValue.h"

namespace Com::Zorvani::Pavrelo {

// One event of a match as a device met it: its sender's actor number, its code and its content.
struct LoggedEvent {
    std::int32_t sender = 0;
    std::uint8_t code = 0;
    Ludo::Room::RoomValue content;
    bool operator==(const LoggedEvent&) const = default;
};

namespace MatchEvent {

// Sent by the roller as soon as the value is fixed.
struct Dice {
    static constexpr std::uint8_t Code = 1;
    std::int32_t value = 0;  // 1..6
};
// Sent every frame while the sender's turn timer counts.
struct Timer {
    static constexpr std::uint8_t Code = 2;
    float fill = 0;  // time left / turn time; finite
};
// Ends the sender's turn: names the player who has it now.
struct PlayerTurn {
    static constexpr std::uint8_t Code = 3;
    std::int32_t nextActor = 0;
};
// Each device once, when its match controller is created.
struct UserData {
    static constexpr std::uint8_t Code = 4;
    std::int32_t avatarNumber = 0;
};
// The mover's token, named as the receiver knows it ("GM1".."GM4"), and the dice value.
struct MarkerSelected {
    static constexpr std::uint8_t Code = 5;
    std::string markerName;
    std::int32_t dice = 0;  // 1..6
};
// Reserved for sending a token back; nothing sends it and its content is not read.
struct BackTrack {
    static constexpr std::uint8_t Code = 6;
};
// The sender lost a life to a timed-out turn.
struct LifeToRemove {
    static constexpr std::uint8_t Code = 7;
    std::int32_t life = 0;  // the life number removed, 1..5
};
// The sender's device decided the match: a negative remainingChances means its lives are
// gone, any other that its four tokens are home.
struct DeclareWinner {
    static constexpr std::uint8_t Code = 8;
    std::int32_t remainingChances = 0;
    std::int32_t status = 2;  // the sender's match status, 0..2 (InActive 2)
};
// The sender quit. The content is a bare status value and is not read.
struct OnQuit {
    static constexpr std::uint8_t Code = 9;
};
// Not sent by the game: the opponent's picture by avatar number or address.
struct InGameProfilePic {
    static constexpr std::uint8_t Code = 11;
    std::int32_t avatarNumber = 0;
    std::string pictureUrl;
};
// Not sent in a match (12 is a lobby code there): the opponent's presence flag; element 0 is not read.
struct IsAlive {
    static constexpr std::uint8_t Code = 12;
    bool present = false;
};
// Codes of the match controller that are neither sent nor handled; their content is not read.
struct OpponentLifeToRemove {
    static constexpr std::uint8_t Code = 13;
};
struct DeclareOponentResult {
    static constexpr std::uint8_t Code = 14;
};
// A device that rejoined its room asks the other for the match (ask); the other answers with
// every event that changed it, as it met them, in parts of a size the room relays.
struct SyncOponentOnAlive {
    static constexpr std::uint8_t Code = 15;
    static constexpr std::int32_t MaxParts = 64;
    bool ask = true;
    std::int32_t part = 0, parts = 1;  // this part's number (0 first) and how many there are
    std::int32_t firstActor = 0;       // the player who took the match's first turn
    std::vector<LoggedEvent> events;
};
// The presence beacon, every 0.5 s; its content (the next player) is not read.
struct IsLive {
    static constexpr std::uint8_t Code = 16;
};
// The sender waited out the receiver's absence: the receiver has lost.
struct GameEndFromTimer {
    static constexpr std::uint8_t Code = 17;
    std::int32_t status = 2;  // 0..2 (InActive 2)
};

// The events that change a match (the turn cycle, lives and results): what a device keeps of
// it, and what a device that rejoined is given.
bool ChangesTheMatch(std::uint8_t code);

using Any = std::variant<Dice, Timer, PlayerTurn, UserData, MarkerSelected, BackTrack, LifeToRemove, DeclareWinner,
                         OnQuit, InGameProfilePic, IsAlive, OpponentLifeToRemove, DeclareOponentResult,
                         SyncOponentOnAlive, IsLive, GameEndFromTimer>;

}  // namespace MatchEvent

namespace LobbyEvent {

// Not sent by the game: the opponent's avatar number and name.
struct SendProfilePic {
    static constexpr std::uint8_t Code = 10;
    std::int32_t avatarNumber = 0;
    std::string playerName;
};
// From the device already in the room, each time another player enters it.
struct SendMasterBetAmtToOther {
    static constexpr std::uint8_t Code = 12;
    std::string playerName;
    std::string playerID;
};
// From every player as soon as it has joined a room.
struct SendClientTotalAmt {
    static constexpr std::uint8_t Code = 13;
    std::int32_t totalCoins = 0;
    std::string playerName;
    std::string playerID;
};
// Neither sent nor handled; its content is not read.
struct DeductBetAmt {
    static constexpr std::uint8_t Code = 14;
};

using Any = std::variant<SendProfilePic, SendMasterBetAmtToOther, SendClientTotalAmt, DeductBetAmt>;

}  // namespace LobbyEvent

// A received event the decoder would not read, and why.
struct EventRefusal {
    std::uint8_t code = 0;
    std::int32_t sender = 0;
    std::string why;
    // "room event 5 from actor 2 refused: ..."
    std::string Describe() const;
};

// What the decoder made of one received event: the event, nothing (a code the reader does
// not take: the other phase's, which is not a fault), or a refusal.
template <class AnyEvent>
struct Decoded {
    std::optional<AnyEvent> event;
    std::optional<EventRefusal> refusal;
};

// The match's reading of a received event. Lobby-only codes (10) give nothing; a code the
// game does not know, or a content of the wrong shape, is refused.
Decoded<MatchEvent::Any> DecodeMatchEvent(std::uint8_t code, std::int32_t sender, const Ludo::Room::RoomValue& content);
// The lobby's reading. Match codes give nothing: the other device may load the match a
// moment sooner and its first match events meet the lobby still listening.
Decoded<LobbyEvent::Any> DecodeLobbyEvent(std::uint8_t code, std::int32_t sender, const Ludo::Room::RoomValue& content);

// The content each event is sent with.
Ludo::Room::RoomValue Content(const MatchEvent::Dice& e);
Ludo::Room::RoomValue Content(const MatchEvent::Timer& e);
Ludo::Room::RoomValue Content(const MatchEvent::PlayerTurn& e);
Ludo::Room::RoomValue Content(const MatchEvent::UserData& e);
Ludo::Room::RoomValue Content(const MatchEvent::MarkerSelected& e);
Ludo::Room::RoomValue Content(const MatchEvent::LifeToRemove& e);
Ludo::Room::RoomValue Content(const MatchEvent::DeclareWinner& e);
Ludo::Room::RoomValue Content(const MatchEvent::OnQuit& e, std::int32_t status);  // a bare value
Ludo::Room::RoomValue Content(const MatchEvent::InGameProfilePic& e);
Ludo::Room::RoomValue Content(const MatchEvent::GameEndFromTimer& e);
Ludo::Room::RoomValue Content(const MatchEvent::SyncOponentOnAlive& e);
Ludo::Room::RoomValue Content(const LobbyEvent::SendProfilePic& e);
Ludo::Room::RoomValue Content(const LobbyEvent::SendMasterBetAmtToOther& e);
Ludo::Room::RoomValue Content(const LobbyEvent::SendClientTotalAmt& e);
// The beacon names the next player; its receivers do not read it.
Ludo::Room::RoomValue BeaconContent(std::int32_t nextActor);
// The ring goes out every frame: the fill is written into a content made once, which then
// costs no allocation per frame.
void SetTimerFill(Ludo::Room::RoomValue& content, float fill);

}  // namespace Com::Zorvani::Pavrelo
