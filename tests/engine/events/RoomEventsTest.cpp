// The room events' one decoder: each event read back from the content it is sent with, the
// lobby's and the match's meanings of 12 to 14, and the reasons it refuses a content for.
#include <limits>

#include <gtest/gtest.h>

#include "engine/events/RoomEvents.h"

using namespace Com::Zorvani::Pavrelo;
using Ludo::Room::PlayerRef;
using Ludo::Room::RoomArray;
using Ludo::Room::RoomValue;

namespace {
// Decodes a content as if actor 2 had sent it and fails the test on a refusal or on an event of
// another type. In that case it returns a default E, so the caller's field checks still run
// instead of std::get throwing.
template <class E>
E Match(std::uint8_t code, const RoomValue& content) {
    auto d = DecodeMatchEvent(code, 2, content);
    // The streamed text is evaluated only when the expectation fails, which is exactly when a
    // refusal exists, so the dereference never meets an empty one.
    EXPECT_FALSE(d.refusal) << d.refusal->Describe();
    EXPECT_TRUE(d.event && std::holds_alternative<E>(*d.event)) << int(code);
    return d.event && std::holds_alternative<E>(*d.event) ? std::get<E>(*d.event) : E{};
}
// The lobby twin of Match. The decoder must be chosen by the caller, because the code alone does
// not settle the type: 12 is a different event in each phase.
template <class E>
E Lobby(std::uint8_t code, const RoomValue& content) {
    auto d = DecodeLobbyEvent(code, 2, content);
    EXPECT_FALSE(d.refusal) << d.refusal->Describe();
    EXPECT_TRUE(d.event && std::holds_alternative<E>(*d.event)) << int(code);
    return d.event && std::holds_alternative<E>(*d.event) ? std::get<E>(*d.event) : E{};
}
}  // namespace

// Every content is built by the sending side's own Content or BeaconContent and then decoded, so a
// change of order or type on one side only breaks the test. Calls whose result is dropped still
// check something: the helper asserts the type.
TEST(RoomEvents, EachEventReadsBackFromWhatItIsSentWith) {
    using namespace MatchEvent;
    EXPECT_EQ(Match<Dice>(1, Content(Dice{4})).value, 4);
    EXPECT_FLOAT_EQ(Match<Timer>(2, Content(Timer{0.25f})).fill, 0.25f);
    EXPECT_EQ(Match<PlayerTurn>(3, Content(PlayerTurn{2})).nextActor, 2);
    EXPECT_EQ(Match<UserData>(4, Content(UserData{7})).avatarNumber, 7);
    const auto moved = Match<MarkerSelected>(5, Content(MarkerSelected{"GM3", 6}));
    EXPECT_EQ(moved.markerName, "GM3");
    EXPECT_EQ(moved.dice, 6);
    EXPECT_EQ(Match<LifeToRemove>(7, Content(LifeToRemove{5})).life, 5);
    const auto declared = Match<DeclareWinner>(8, Content(DeclareWinner{-1, 2}));
    EXPECT_EQ(declared.remainingChances, -1);
    EXPECT_EQ(declared.status, 2);
    Match<OnQuit>(9, Content(OnQuit{}, 2));
    EXPECT_EQ(Match<InGameProfilePic>(11, Content(InGameProfilePic{3, ""})).avatarNumber, 3);
    Match<IsLive>(16, BeaconContent(1));
    EXPECT_EQ(Match<GameEndFromTimer>(17, Content(GameEndFromTimer{2})).status, 2);
    // A default event is the question and carries no parts; the answer below clears ask and brings
    // the events.
    EXPECT_TRUE(Match<SyncOponentOnAlive>(15, Content(SyncOponentOnAlive{})).ask);
    // Parts count from 0, so part 1 of 3 is the middle one. Each stored event is sender, code and
    // its complete content, here a dice of 6 from actor 1 and a turn handed to actor 1 by actor 2.
    // Nested contents must survive the trip, which the comparison of the whole list verifies.
    const SyncOponentOnAlive part{false, 1, 3, 2, {{1, 1, Content(Dice{6})}, {2, 3, Content(PlayerTurn{1})}}};
    const auto answered = Match<SyncOponentOnAlive>(15, Content(part));
    EXPECT_FALSE(answered.ask);
    EXPECT_EQ(answered.part, 1);
    EXPECT_EQ(answered.parts, 3);
    EXPECT_EQ(answered.firstActor, 2);
    EXPECT_EQ(answered.events, part.events);

    using namespace LobbyEvent;
    EXPECT_EQ(Lobby<SendProfilePic>(10, Content(SendProfilePic{2, "Ann"})).playerName, "Ann");
    EXPECT_EQ(Lobby<SendMasterBetAmtToOther>(12, Content(SendMasterBetAmtToOther{"Ann", "u1"})).playerID, "u1");
    const auto joined = Lobby<SendClientTotalAmt>(13, Content(SendClientTotalAmt{900, "Bo", "u2"}));
    EXPECT_EQ(joined.totalCoins, 900);
    EXPECT_EQ(joined.playerID, "u2");

    RoomValue ring = Content(Timer{1});
    // The fill is overwritten inside a content that already exists, so a sender can reuse one
    // value instead of building an array each time. Decoding must give the new 0.5, not the 1 it
    // was built with.
    SetTimerFill(ring, 0.5f);
    EXPECT_FLOAT_EQ(Match<Timer>(2, ring).fill, 0.5f);
}

TEST(RoomEvents, TwelveToFourteenMeanOneThingInTheLobbyAndAnotherInTheMatch) {
    const RoomValue welcome = Content(LobbyEvent::SendMasterBetAmtToOther{"Ann", "u1"});
    Lobby<LobbyEvent::SendMasterBetAmtToOther>(12, welcome);
    // The very content the lobby has just accepted is refused here, because the match reads a
    // presence flag where the lobby has text. Mixing up the phases therefore shows as a refusal,
    // not as a wrong value.
    EXPECT_EQ(DecodeMatchEvent(12, 1, welcome).refusal->why, "the presence flag is a string, not a bool");
    EXPECT_TRUE(Match<MatchEvent::IsAlive>(12, RoomArray{std::int32_t(0), true}).present);

    const RoomValue joined = Content(LobbyEvent::SendClientTotalAmt{900, "Bo", "u2"});
    Match<MatchEvent::OpponentLifeToRemove>(13, joined);  // not handled in a match: read as nothing more
    Lobby<LobbyEvent::DeductBetAmt>(14, RoomArray{});
    Match<MatchEvent::DeclareOponentResult>(14, RoomArray{});

    // Each reader passes over the other phase's own codes without a fault.
    for (std::uint8_t code : {1, 5, 16, 17}) {
        // A third outcome beside event and refusal: both stay empty when the code belongs to the
        // other phase. A code that no phase knows, such as 18 in the next test, is refused
        // instead.
        auto d = DecodeLobbyEvent(code, 1, RoomArray{});
        EXPECT_FALSE(d.event || d.refusal) << int(code);
    }
    auto profile = DecodeMatchEvent(10, 1, RoomArray{});
    EXPECT_FALSE(profile.event || profile.refusal);
}

TEST(RoomEvents, RefusesAMalformedContentSayingWhy) {
    // The rows follow the checks from outside in: array or not, number of values, type of each,
    // then range. Some limits depend on the content: part 3 of 3 is refused because parts run from
    // 0 to 2. In the nested event, 300 does not fit the eight-bit code the decoders take, and the
    // refusal names the event by its index.
    struct Case {
        std::uint8_t code;
        RoomValue content;
        const char* why;
    } cases[] = {
        {1, RoomValue(std::int32_t(4)), "the content is an int, not an array"},
        {1, RoomArray{}, "0 value(s), needs 1"},
        {1, RoomArray{std::int32_t(7)}, "the dice value 7 is not in 1..6"},
        {2, RoomArray{std::int32_t(1)}, "the fill is an int, not a float"},
        {2, RoomArray{std::numeric_limits<float>::quiet_NaN()}, "the fill is not a finite number"},
        {3, RoomArray{std::int32_t(2)}, "the next player is an int, not a player"},
        {5, RoomArray{"GM1"}, "1 value(s), needs 2"},
        {5, RoomArray{std::int32_t(1), std::int32_t(6)}, "the token name is an int, not a string"},
        {7, RoomArray{std::int32_t(0)}, "the life number 0 is not in 1..5"},
        {8, RoomArray{std::int32_t(-1)}, "1 value(s), needs 2"},
        {8, RoomArray{-1.0f, std::int32_t(2)}, "the remaining chances is a float, not an int"},
        {8, RoomArray{std::int32_t(-1), std::int32_t(3)}, "the status 3 is not in 0..2"},
        {17, RoomArray{"InActive"}, "the status is a string, not an int"},
        {15, RoomArray{std::int32_t(2)}, "the kind 2 is not in 0..1"},
        {15, RoomArray{std::int32_t(1), std::int32_t(0), std::int32_t(1), std::int32_t(1)}, "4 value(s), needs 5"},
        {15, RoomArray{std::int32_t(1), std::int32_t(3), std::int32_t(3), std::int32_t(1), RoomArray{}},
         "the part 3 is not in 0..2"},
        {15, RoomArray{std::int32_t(1), std::int32_t(0), std::int32_t(65), std::int32_t(1), RoomArray{}},
         "the parts 65 is not in 1..64"},
        {15, RoomArray{std::int32_t(1), std::int32_t(0), std::int32_t(1), std::int32_t(1), std::int32_t(7)},
         "the events is an int, not an array"},
        {15, RoomArray{std::int32_t(1), std::int32_t(0), std::int32_t(1), std::int32_t(1),
                       RoomArray{RoomArray{std::int32_t(1), std::int32_t(300), RoomArray{}}}},
         "event 0 of the part is not [sender, code, content]"},
        {18, RoomArray{}, "no event has this code"},
    };
    for (const Case& c : cases) {
        auto d = DecodeMatchEvent(c.code, 2, c.content);
        // This has to be an ASSERT, since the lines below dereference the refusal.
        ASSERT_TRUE(d.refusal) << c.why;
        EXPECT_FALSE(d.event);
        EXPECT_EQ(d.refusal->why, c.why);
        // The description wraps the reason with code and sender, for example "room event 1 from
        // actor 2 refused: 0 value(s), needs 1". The 2 is the actor passed to the decoder above.
        EXPECT_EQ(d.refusal->Describe(), "room event " + std::to_string(c.code) + " from actor 2 refused: " + c.why);
    }
    // The lobby decoder words its refusals in the same way, and the number of values is checked
    // here too.
    EXPECT_EQ(DecodeLobbyEvent(13, 2, RoomArray{std::int32_t(5), "Bo"}).refusal->why, "2 value(s), needs 3");
    EXPECT_EQ(DecodeLobbyEvent(12, 2, RoomValue(true)).refusal->why, "the content is a bool, not an array");
    // Contents that are not read are never refused.
    for (std::uint8_t code : {6, 9, 16}) EXPECT_FALSE(DecodeMatchEvent(code, 2, RoomValue(1.5f)).refusal) << int(code);
}
