/*
 * Converts room events between the untyped values sent through the room and typed event structs.
 * The two decoders switch on the event code, read the elements through a Reader and end in Done,
 * which returns either the event or a refusal with the first fault found. A result with neither
 * means that the code is left to the other decoder. The Content overloads build what is sent, so
 * the order and types of their elements must agree with what the decoders read.
 */
#include "engine/events/RoomEvents.h"

#include <cmath>
#include <type_traits>

namespace Com::Zorvani::Pavrelo {

using Ludo::Room::PlayerRef;
using Ludo::Room::RoomArray;
using Ludo::Room::RoomValue;

namespace {

// The case numbers follow the order of the alternatives in RoomValue's variant, so a change of
// that order must be repeated here. The words end up in refusal texts only.
const char* TypeName(const RoomValue& v) {
    switch (v.data.index()) {
        case 0: return "an int";
        case 1: return "a float";
        case 2: return "a string";
        case 3: return "a bool";
        case 4: return "a player";
        default: return "an array";
    }
}

// Reads the elements of one content in order; the first fault found is kept as the reason.
class Reader {
public:
    // The needed count is a minimum, and extra elements are ignored. A reason set here also keeps
    // Get and Array from touching a null or too short array, since both look at why_ before they
    // index.
    Reader(const RoomValue& content, std::size_t needed) {
        array_ = content.AsArray();
        if (!array_) why_ = std::string("the content is ") + TypeName(content) + ", not an array";
        else if (array_->size() < needed)
            why_ = std::to_string(array_->size()) + " value(s), needs " + std::to_string(needed);
    }

    // After a fault this returns T{}, so a decoder can read its fields in a row and leave the
    // outcome to Done. The index is not checked here: it must be below the count passed to the
    // constructor.
    template <class T>
    T Get(std::size_t i, const char* name) {
        if (!why_.empty()) return T{};
        const RoomValue& v = (*array_)[i];
        const T* got = nullptr;
        const char* wanted = "";
        // Each instantiation compiles only the branch for its own type. Nothing is converted, so
        // an int is refused where a float is wanted.
        if constexpr (std::is_same_v<T, std::int32_t>) got = v.AsInt(), wanted = "an int";
        else if constexpr (std::is_same_v<T, float>) got = v.AsFloat(), wanted = "a float";
        else if constexpr (std::is_same_v<T, std::string>) got = v.AsString(), wanted = "a string";
        else if constexpr (std::is_same_v<T, bool>) got = v.AsBool(), wanted = "a bool";
        else got = v.AsPlayer(), wanted = "a player";
        if (!got) {
            why_ = std::string(name) + " is " + TypeName(v) + ", not " + wanted;
            return T{};
        }
        return *got;
    }

    // An element that is itself an array; null (with the reason kept) when it is not.
    const RoomArray* Array(std::size_t i, const char* name) {
        if (!why_.empty()) return nullptr;
        const RoomArray* a = (*array_)[i].AsArray();
        if (!a) why_ = std::string(name) + " is " + TypeName((*array_)[i]) + ", not an array";
        return a;
    }

    // A value outside what the event allows; the reason is only written out for a refusal
    // (the ring event is read every frame and costs no allocation).
    template <class Why>
    void Check(bool ok, Why why) {
        // The first fault wins. A dice value sent as a string is read as 0 and fails the range
        // check too, but the reason kept is the wrong type, which is the real cause.
        if (why_.empty() && !ok) why_ = why();
    }

    const std::string& Why() const { return why_; }

private:
    const RoomArray* array_ = nullptr;
    std::string why_;
};

// Call this after the last Get and Check, because it looks at the reason only once. When there is
// a reason, the partly filled event is dropped.
template <class AnyEvent, class E>
Decoded<AnyEvent> Done(const Reader& r, E event, std::uint8_t code, std::int32_t sender) {
    if (!r.Why().empty()) return {std::nullopt, EventRefusal{code, sender, r.Why()}};
    return {AnyEvent(std::move(event)), std::nullopt};
}

// Only words the refusal and compares nothing, so the bounds passed here must match those in the
// caller's check. A 7 on the dice gives "the dice value 7 is not in 1..6".
std::string InRange(const char* name, std::int32_t v, int lo, int hi) {
    return std::string(name) + " " + std::to_string(v) + " is not in " + std::to_string(lo) + ".." + std::to_string(hi);
}

// Code 15: [0] asks; [1, part, parts, first actor, [[sender, code, content], ...]] is a part of
// the answer. Each logged event's content is read by its own decoder when it is replayed.
Decoded<MatchEvent::Any> DecodeSync(std::uint8_t code, std::int32_t sender, const RoomValue& c) {
    using MatchEvent::SyncOponentOnAlive;
    // For kind 0 this struct is returned untouched, so its default state has to mean an ask; the
    // answer branch clears the flag itself.
    SyncOponentOnAlive e;
    Reader head(c, 1);
    const std::int32_t kind = head.Get<std::int32_t>(0, "the kind");
    head.Check(kind == 0 || kind == 1, [&] { return InRange("the kind", kind, 0, 1); });
    if (!head.Why().empty() || kind == 0) return Done<MatchEvent::Any>(head, e, code, sender);
    // A second reader is needed because the two forms differ in length: an ask may consist of its
    // kind alone, while an answer must have five elements.
    Reader r(c, 5);
    e.ask = false;
    e.part = r.Get<std::int32_t>(1, "the part");
    e.parts = r.Get<std::int32_t>(2, "the parts");
    e.firstActor = r.Get<std::int32_t>(3, "the first player");
    r.Check(e.parts >= 1 && e.parts <= SyncOponentOnAlive::MaxParts,
            [&] { return InRange("the parts", e.parts, 1, SyncOponentOnAlive::MaxParts); });
    // Parts are counted from zero: of 3 parts, 0 to 2 pass and 3 is refused.
    r.Check(e.part >= 0 && e.part < e.parts, [&] { return InRange("the part", e.part, 0, e.parts - 1); });
    if (const RoomArray* events = r.Array(4, "the events")) {
        e.events.reserve(events->size());
        for (const RoomValue& entry : *events) {
            const RoomArray* a = entry.AsArray();
            // The size is tested before indexing. An entry that is no array, is too short or has a
            // wrong type leaves a null pointer, and the one check below reports all three.
            const std::int32_t* sent = a && a->size() >= 3 ? (*a)[0].AsInt() : nullptr;
            const std::int32_t* logged = a && a->size() >= 3 ? (*a)[1].AsInt() : nullptr;
            r.Check(sent && logged && *logged >= 0 && *logged <= 255, [&] {
                return "event " + std::to_string(e.events.size()) + " of the part is not [sender, code, content]";
            });
            // Leaving the loop here protects the next statement, which dereferences sent, logged
            // and a; a failed check is sure to have left a reason.
            if (!r.Why().empty()) break;
            // The cast loses nothing, since the value was checked to lie in 0..255.
            e.events.push_back({*sent, static_cast<std::uint8_t>(*logged), (*a)[2]});
        }
    }
    return Done<MatchEvent::Any>(r, std::move(e), code, sender);
}

}  // namespace

std::string EventRefusal::Describe() const {
    return "room event " + std::to_string(code) + " from actor " + std::to_string(sender) + " refused: " + why;
}

Decoded<MatchEvent::Any> DecodeMatchEvent(std::uint8_t code, std::int32_t sender, const RoomValue& c) {
    using namespace MatchEvent;
    using Out = Decoded<Any>;
    // For events that carry no data: the content is not looked at, so whatever was sent with them
    // is accepted.
    auto bare = [&](auto event) { return Out{Any(event), std::nullopt}; };
    switch (code) {
        case Dice::Code: {
            Reader r(c, 1);
            Dice e{r.Get<std::int32_t>(0, "the dice value")};
            r.Check(e.value >= 1 && e.value <= 6, [&] { return InRange("the dice value", e.value, 1, 6); });
            return Done<Any>(r, e, code, sender);
        }
        case Timer::Code: {
            Reader r(c, 1);
            Timer e{r.Get<float>(0, "the fill")};
            // NaN and the infinities are floats and pass Get, so they have to be refused
            // separately. The fill is not held to a range here.
            r.Check(std::isfinite(e.fill), [] { return "the fill is not a finite number"; });
            return Done<Any>(r, e, code, sender);
        }
        case PlayerTurn::Code: {
            Reader r(c, 1);
            // Only the actor number is kept from the player reference. If the read failed, the
            // number comes from a default PlayerRef, and Done discards it.
            return Done<Any>(r, PlayerTurn{r.Get<PlayerRef>(0, "the next player").actorNumber}, code, sender);
        }
        case UserData::Code: {
            Reader r(c, 1);
            return Done<Any>(r, UserData{r.Get<std::int32_t>(0, "the avatar number")}, code, sender);
        }
        case MarkerSelected::Code: {
            Reader r(c, 2);
            MarkerSelected e;
            e.markerName = r.Get<std::string>(0, "the token name");
            e.dice = r.Get<std::int32_t>(1, "the dice value");
            r.Check(e.dice >= 1 && e.dice <= 6, [&] { return InRange("the dice value", e.dice, 1, 6); });
            return Done<Any>(r, std::move(e), code, sender);
        }
        case BackTrack::Code: return bare(BackTrack{});
        case LifeToRemove::Code: {
            Reader r(c, 1);
            LifeToRemove e{r.Get<std::int32_t>(0, "the life number")};
            r.Check(e.life >= 1 && e.life <= 5, [&] { return InRange("the life number", e.life, 1, 5); });
            return Done<Any>(r, e, code, sender);
        }
        case DeclareWinner::Code: {
            Reader r(c, 2);
            // Elements in a braced list are evaluated left to right, so when both are faulty the
            // reason names the remaining chances.
            DeclareWinner e{r.Get<std::int32_t>(0, "the remaining chances"), r.Get<std::int32_t>(1, "the status")};
            r.Check(e.status >= 0 && e.status <= 2, [&] { return InRange("the status", e.status, 0, 2); });
            return Done<Any>(r, e, code, sender);
        }
        case OnQuit::Code: return bare(OnQuit{});
        case InGameProfilePic::Code: {
            Reader r(c, 2);
            InGameProfilePic e;
            e.avatarNumber = r.Get<std::int32_t>(0, "the avatar number");
            e.pictureUrl = r.Get<std::string>(1, "the picture address");
            return Done<Any>(r, std::move(e), code, sender);
        }
        case IsAlive::Code: {
            Reader r(c, 2);
            // The flag is element 1. Element 0 must be present to satisfy the count, but it is
            // neither read nor checked.
            return Done<Any>(r, IsAlive{r.Get<bool>(1, "the presence flag")}, code, sender);
        }
        case OpponentLifeToRemove::Code: return bare(OpponentLifeToRemove{});
        case DeclareOponentResult::Code: return bare(DeclareOponentResult{});
        case SyncOponentOnAlive::Code: return DecodeSync(code, sender, c);
        case IsLive::Code: return bare(IsLive{});
        case GameEndFromTimer::Code: {
            Reader r(c, 1);
            GameEndFromTimer e{r.Get<std::int32_t>(0, "the status")};
            r.Check(e.status >= 0 && e.status <= 2, [&] { return InRange("the status", e.status, 0, 2); });
            return Done<Any>(r, e, code, sender);
        }
        // A lobby event seen during a match gives an empty result, so the caller can pass over it
        // without reporting a refusal.
        case LobbyEvent::SendProfilePic::Code: return {};
        default: return {std::nullopt, EventRefusal{code, sender, "no event has this code"}};
    }
}

Decoded<LobbyEvent::Any> DecodeLobbyEvent(std::uint8_t code, std::int32_t sender, const RoomValue& c) {
    using namespace LobbyEvent;
    switch (code) {
        case SendProfilePic::Code: {
            Reader r(c, 2);
            SendProfilePic e;
            e.avatarNumber = r.Get<std::int32_t>(0, "the avatar number");
            e.playerName = r.Get<std::string>(1, "the player name");
            return Done<Any>(r, std::move(e), code, sender);
        }
        case SendMasterBetAmtToOther::Code: {
            Reader r(c, 2);
            SendMasterBetAmtToOther e;
            e.playerName = r.Get<std::string>(0, "the player name");
            e.playerID = r.Get<std::string>(1, "the player id");
            return Done<Any>(r, std::move(e), code, sender);
        }
        case SendClientTotalAmt::Code: {
            Reader r(c, 3);
            SendClientTotalAmt e;
            e.totalCoins = r.Get<std::int32_t>(0, "the total coins");
            e.playerName = r.Get<std::string>(1, "the player name");
            e.playerID = r.Get<std::string>(2, "the player id");
            return Done<Any>(r, std::move(e), code, sender);
        }
        case DeductBetAmt::Code: return {Any(DeductBetAmt{}), std::nullopt};
        default:
            // This relies on the match codes lying between those of Dice and GameEndFromTimer; a
            // match event numbered outside that span would be refused here. The cases above are
            // tried first, so a lobby code within the span is still decoded.
            if (code >= MatchEvent::Dice::Code && code <= MatchEvent::GameEndFromTimer::Code) return {};
            return {std::nullopt, EventRefusal{code, sender, "no event has this code"}};
    }
}

RoomValue Content(const MatchEvent::Dice& e) { return RoomArray{e.value}; }
RoomValue Content(const MatchEvent::Timer& e) { return RoomArray{e.fill}; }
RoomValue Content(const MatchEvent::PlayerTurn& e) { return RoomArray{PlayerRef{e.nextActor}}; }
RoomValue Content(const MatchEvent::UserData& e) { return RoomArray{e.avatarNumber}; }
RoomValue Content(const MatchEvent::MarkerSelected& e) { return RoomArray{e.markerName, e.dice}; }
RoomValue Content(const MatchEvent::LifeToRemove& e) { return RoomArray{e.life}; }
RoomValue Content(const MatchEvent::DeclareWinner& e) { return RoomArray{e.remainingChances, e.status}; }
// This content is a bare int and not an array. The match decoder accepts it because it reads
// nothing from an OnQuit.
RoomValue Content(const MatchEvent::OnQuit&, std::int32_t status) { return RoomValue(status); }
RoomValue Content(const MatchEvent::InGameProfilePic& e) { return RoomArray{e.avatarNumber, e.pictureUrl}; }
RoomValue Content(const MatchEvent::GameEndFromTimer& e) { return RoomArray{e.status}; }
RoomValue Content(const MatchEvent::SyncOponentOnAlive& e) {
    // An ask is sent as the array [0], without the part numbers or the log.
    if (e.ask) return RoomArray{std::int32_t(0)};
    RoomArray events;
    events.reserve(e.events.size());
    // The code is widened to a 32-bit int because DecodeSync reads it back with AsInt before
    // narrowing it again.
    for (const LoggedEvent& l : e.events) events.push_back(RoomArray{l.sender, std::int32_t(l.code), l.content});
    // The five elements stand in the order in which DecodeSync reads them: kind, part, parts,
    // first actor, events.
    return RoomArray{std::int32_t(1), e.part, e.parts, e.firstActor, std::move(events)};
}

// A code that is not listed, known or not, counts as changing nothing, so a new event that alters
// the play must be added here by hand.
bool MatchEvent::ChangesTheMatch(std::uint8_t code) {
    switch (code) {
        case Dice::Code:
        case PlayerTurn::Code:
        case MarkerSelected::Code:
        case LifeToRemove::Code:
        case DeclareWinner::Code:
        case OnQuit::Code:
        case GameEndFromTimer::Code: return true;
        default: return false;
    }
}
RoomValue Content(const LobbyEvent::SendProfilePic& e) { return RoomArray{e.avatarNumber, e.playerName}; }
RoomValue Content(const LobbyEvent::SendMasterBetAmtToOther& e) { return RoomArray{e.playerName, e.playerID}; }
RoomValue Content(const LobbyEvent::SendClientTotalAmt& e) {
    return RoomArray{e.totalCoins, e.playerName, e.playerID};
}
// Has the same shape as a PlayerTurn content: one player reference in an array.
RoomValue BeaconContent(std::int32_t nextActor) { return RoomArray{PlayerRef{nextActor}}; }

// Overwrites the first element in place, so the same array can serve for one timer event after
// another. Content that is empty or no array is replaced by a fresh one-element array.
void SetTimerFill(RoomValue& content, float fill) {
    RoomArray* a = std::get_if<RoomArray>(&content.data);
    if (a && !a->empty()) (*a)[0] = RoomValue(fill);
    else content = Content(MatchEvent::Timer{fill});
}

}  // namespace Com::Zorvani::Pavrelo
