// Standalone players without a host's contest: the backend's matchmaking seats them, the
// lobby searches while a seat waits, and a paired seat's contest is verified and played as a
// host's; leaving the wait, its end and a refused code, as the player meets them.
#include <gtest/gtest.h>

#include "engine/GameConstants.h"
#include "engine/outcome/ContestExit.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "session/MatchSeatWait.h"
#include "session/SessionRoom.h"
#include "session/WaitingLobbyPanelView.h"
#include "tests/session/SessionDevices.h"
#include "ui/ProgressLoading.h"

using namespace Com::Zorvani::Pavrelo;
using Testing::SessionDevices;

namespace {

constexpr const char* Quick = "HomeScene/Session/QuickMatchPanel/Card";
constexpr const char* Friends = "HomeScene/Session/PlayWithFriendsPanel/Card";
constexpr const char* Lobby = "HomeScene/Session/WaitingLobby/PlayersWaitingPanel";

std::string P(const char* at, const std::string& rest) { return std::string(at) + "/" + rest; }
std::string OppName(SessionDevices& s, int d) { return s.Read(d, P(Lobby, "OppCard/OpponentsplayerName")); }

// Every reply built here is a successful call; the state alone tells a waiting, paired, left or
// expired seat apart. The coins are the balance after the seat's effect: 500 while the stake of
// 500 is held out of 1000, and 1000 once it is returned.
BackendReply<MatchSeatModel> SeatReply(const std::string& state, int secondsLeft, int coins,
                                       const std::string& code = "", const std::string& contest = "") {
    BackendReply<MatchSeatModel> reply;
    reply.outcome = CallOutcome::Success;
    reply.httpStatus = 200;
    reply.record = std::make_shared<MatchSeatModel>();
    reply.record->status = true;
    reply.record->response_code = 200;
    // Any state but left carries the second text, so the message means something only for a seat
    // that has ended.
    reply.record->message = state == "left" ? "You left: your stake is returned." : "Nobody came: your stake is returned.";
    MatchSeat seat;
    seat.seatId = "SEAT1";
    seat.state = state;
    seat.stake = 500;
    // Code and contest are set only when given, so a seat without them keeps the fields as a new
    // MatchSeat has them.
    if (!code.empty()) seat.code = code;
    if (!contest.empty()) seat.contestId = contest;
    seat.secondsLeft = secondsLeft;
    seat.numOfCoins = coins;
    reply.record->data = seat;
    return reply;
}

// The call fails at the HTTP level yet still carries a record, because the backend's message has
// to reach the player; the record's data is left unset, as there is no seat.
BackendReply<MatchSeatModel> Refusal(long http, const std::string& message) {
    BackendReply<MatchSeatModel> reply;
    reply.outcome = CallOutcome::HttpError;
    reply.httpStatus = http;
    reply.record = std::make_shared<MatchSeatModel>();
    reply.record->response_code = static_cast<int>(http);
    reply.record->message = message;
    return reply;
}

// Standalone devices: signed in with 1000 coins, no contest handed over, the session check
// answered, the home screen open.
void OpenStandalone(SessionDevices& s, std::initializer_list<int> devices) {
    for (int d : devices) {
        s.Run(d, [&s, d] {
            // Cleared before Open, so the device starts with no contest and Play has to ask for a
            // seat.
            GameConstants::Current().contestId.clear();
            auto profile = std::make_shared<UserProfileModel>();
            profile->response_code = 200;
            s.Backend(d).profileReply = profile;
        });
        s.Open(d);
    }
    s.Seconds(2);
    // Set only after the start-up seconds, so that the tests begin from a known 1000, of which a
    // seat holds 500.
    for (int d : devices) s.Run(d, [] { GameConstants::Current().totalCoins = 1000; });
}

void OpenPanel(SessionDevices& s, int d, const char* panel) {
    s.Run(d, [&] {
        const std::string path(panel);
        Runtime::World::Current().SceneRoot().FindPath(path.substr(0, path.rfind('/')))->SetActive(true);
    });
    s.Seconds(0.5);
}

// Plus is not tapped, so the stake stays at the first step, 500, the one SeatReply answers with. A
// failing ASSERT leaves only this helper; the calling test goes on.
void PlayQuickMatch(SessionDevices& s, int d) {
    OpenPanel(s, d, Quick);
    ASSERT_TRUE(s.Tap(d, P(Quick, "Next_Btn")));
    s.Seconds(0.5);
    ASSERT_TRUE(s.Tap(d, P(Quick, "Play_Btn")));
}

// False also when no MatchSeatWait exists yet, so it can be polled from the start.
bool Waiting(SessionDevices& s, int d) {
    return s.On<bool>(d, [] { return MatchSeatWait::instance() && MatchSeatWait::instance()->Waiting(); });
}

}  // namespace

// The first device waits, searching, with the time left; the second is paired at once, the
// first on its next look. Both verify the one contest and meet in its room, the match follows.
TEST(MatchSeat, AQuickMatchPairsTwoStandaloneDevicesIntoOneContestPlayedAsAHostsIs) {
    SessionDevices s;
    // Both devices' answers share this flag. It turns true with the second device's quick request
    // and stays so, which makes the first device's next look come back paired.
    bool paired = false;
    for (int d : {0, 1})
        s.Backend(d).seatAnswer = [&paired, d](const SeatRequest& r) {
            EXPECT_TRUE(r.kind == SeatRequest::Kind::Quick || r.kind == SeatRequest::Kind::Look);
            if (r.kind == SeatRequest::Kind::Quick) EXPECT_EQ(r.stake, 500);
            // The flag is set before the reply is chosen, so the second device is answered as
            // paired by this very request and never waits.
            if (d == 1 && r.kind == SeatRequest::Kind::Quick) paired = true;
            return paired ? SeatReply("paired", 0, 500, "", "contest-1") : SeatReply("waiting", 60, 500);
        };
    OpenStandalone(s, {0, 1});
    PlayQuickMatch(s, 0);
    ASSERT_TRUE(s.Until([&] { return Waiting(s, 0); }, 3));
    s.Seconds(0.2);
    EXPECT_TRUE(s.Shown(0, Lobby));
    EXPECT_EQ(OppName(s, 0), WaitingLobbyPanelView::SearchingText);
    // The 60 seconds of the reply are shown as minutes and seconds; it is read soon after the seat
    // appears, before the countdown has moved on.
    EXPECT_EQ(s.Read(0, P(Lobby, "OppCard/searchTime")), "1:00");
    EXPECT_FALSE(s.Shown(0, P(Lobby, "RoomcodeCaption"))) << "a quick match has no code";
    // 1000 less the stake of 500, as the reply's balance has it.
    EXPECT_EQ(s.On<int>(0, [] { return GameConstants::Current().totalCoins; }), 500) << "the stake is held from the seat on";
    EXPECT_EQ(s.Backend(0).verifications, 0) << "nothing to verify before a pairing";
    s.Seconds(1);
    EXPECT_TRUE(s.On<bool>(0, [] {
        auto* exit = Runtime::Driver::Find(std::string(Lobby) + "/BackBtnFunc/Back_Btn");
        return exit && exit->GetComponent<Runtime::Button>()->interactable;
    })) << "nothing but the wait is left by the exit: it is open at once";

    PlayQuickMatch(s, 1);
    // The limit leaves the first device time for its next look, for the verification and for
    // entering the room.
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0) && s.InRoom(1); }, 10));
    for (int d : {0, 1}) {
        SCOPED_TRACE(d);
        EXPECT_FALSE(Waiting(s, d));
        // One verification each: the pairing starts it, and neither the looks nor the room may
        // start another.
        EXPECT_EQ(s.Backend(d).verifications, 1);
        EXPECT_TRUE(s.On<bool>(d, [] { return ContestExit::Matched() && GameConstants::Current().contestId == "contest-1"; }));
        EXPECT_EQ(s.On<std::string>(d, [] { return SessionRoom::Current().Service().RoomName(); }), "ZV-room");
    }
    // More than one request means the quick one and at least one look after it.
    EXPECT_GT(s.Backend(0).seatRequests.size(), 1u) << "the waiting seat was looked at";
    ASSERT_TRUE(s.Until([&] { return s.Scene(0) == "ZorvaniLudo" && s.Scene(1) == "ZorvaniLudo"; }, 10));
}

// Leaving by the exit, or a wait the backend ends: the lobby goes, the balance is the
// backend's again and the player is told.
TEST(MatchSeat, LeavingTheWaitOrItsEndClosesTheLobbyWithTheStakeBack) {
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "left by the exit" : "nobody came");
        SessionDevices s;
        // Counts looks only, as the count sits behind the kind check. The quick request is
        // answered with 3 seconds left, the first look with 2, the second with 1, and the third
        // ends the seat as expired with the full 1000.
        int looks = 0;
        s.Backend(0).seatAnswer = [&](const SeatRequest& r) {
            if (r.kind == SeatRequest::Kind::Leave) return SeatReply("left", 0, 1000);
            if (r.kind == SeatRequest::Kind::Look && ++looks >= 3) return SeatReply("expired", 0, 1000);
            return SeatReply("waiting", 3 - looks, 500);
        };
        OpenStandalone(s, {0});
        // For the leaving case each look now says waiting, so the wait cannot expire by itself and
        // only the exit can end it. The earlier answer is copied into the capture because the
        // assignment replaces it; quick and leave requests still go through it.
        if (leave) s.Backend(0).seatAnswer = [inner = s.Backend(0).seatAnswer](const SeatRequest& r) {
            return r.kind == SeatRequest::Kind::Look ? SeatReply("waiting", 50, 500) : inner(r);
        };
        PlayQuickMatch(s, 0);
        ASSERT_TRUE(s.Until([&] { return Waiting(s, 0); }, 3));
        if (leave) {
            s.Seconds(1);
            ASSERT_TRUE(s.Tap(0, P(Lobby, "BackBtnFunc/Back_Btn")));
            s.Seconds(0.6);
            // While searching, the exit asks first, under a title of its own; the seat is given up
            // only by the Yes tapped next.
            EXPECT_EQ(s.Read(0, P(Lobby, "QuitPanel/Card/Title")), WaitingLobbyPanelView::QuitSearchTitle);
            ASSERT_TRUE(s.Tap(0, P(Lobby, "QuitPanel/Card/YesQuitWaitingRoom_Btn")));
        }
        ASSERT_TRUE(s.Until([&] { return !Waiting(s, 0); }, 6));
        s.Seconds(0.5);
        EXPECT_FALSE(s.Shown(0, Lobby));
        // The 500 held is back because the final reply carries 1000.
        EXPECT_EQ(s.On<int>(0, [] { return GameConstants::Current().totalCoins; }), 1000);
        // The two endings are told in different places: the player's own leaving in a passing
        // toast, a wait that ended by itself in the error popup.
        if (leave) EXPECT_EQ(s.Read(0, "Overlay/Notices/Toast/Text"), "You left: your stake is returned.");
        else EXPECT_EQ(s.Read(0, "Overlay/ErrorPopup/errorPanel/Card/errorText"), "Nobody came: your stake is returned.");
        // A seat that was never paired has no contest, so nothing may be verified and no room
        // entered.
        EXPECT_EQ(s.Backend(0).verifications, 0);
        EXPECT_FALSE(s.InRoom(0));
    }
}

// A code the backend refuses: its word under Join, the loader gone, the panel as it was.
TEST(MatchSeat, ARefusedCodeIsToldUnderJoin) {
    SessionDevices s;
    // The checks on the request run inside the answer, so they hold for whatever is sent; the
    // count at the end makes sure that something was.
    s.Backend(0).seatAnswer = [](const SeatRequest& r) {
        EXPECT_EQ(r.kind, SeatRequest::Kind::JoinRoom);
        EXPECT_EQ(r.code, "AB12CD");
        return Refusal(410, "This room code has expired.");
    };
    OpenStandalone(s, {0});
    OpenPanel(s, 0, Friends);
    ASSERT_TRUE(s.Tap(0, P(Friends, "Top_Join_Btn")));
    s.Seconds(0.5);
    s.Run(0, [] {
        auto* input = Runtime::Driver::Find(std::string(Friends) + "/PrivateRoomCode/EnteredRoomCode");
        // The code is put straight into the input field rather than typed through the driver; its
        // six characters are what enables Join.
        input->GetComponent<Runtime::InputField>()->SetText("AB12CD");
    });
    ASSERT_TRUE(s.Tap(0, P(Friends, "Join_Btn")));
    s.Seconds(1);
    EXPECT_EQ(s.Read(0, P(Friends, "errorInvalidCode")), "This room code has expired.");
    EXPECT_TRUE(s.Shown(0, Friends));
    EXPECT_FALSE(s.Shown(0, Lobby));
    EXPECT_FALSE(s.On<bool>(0, [] {
        auto* l = ProgressLoading::instance().Get();
        return l && l->loaderPanel && l->loaderPanel->ActiveSelf();
    }));
    // Exactly one request: a refused join leaves no seat, so no look may follow it.
    EXPECT_EQ(s.Backend(0).seatRequests.size(), 1u);
}
