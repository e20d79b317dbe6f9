// The home screen's quick-match and friends panels: the stake chooser, the room code, the
// session check before matching and where each way in leads.
#include <gtest/gtest.h>

#include "engine/GameConstants.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "session/SessionRoom.h"
#include "session/StakeChoice.h"
#include "tests/session/SessionDevices.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/ProgressLoading.h"

using namespace Com::Zorvani::Pavrelo;
using Testing::SessionDevices;

namespace {

// Both paths end at the panel's Card child, which holds the controls the tests reach through P;
// OpenPanel cuts that last part off again to switch on the panel itself.
constexpr const char* Quick = "HomeScene/Session/QuickMatchPanel/Card";
constexpr const char* Friends = "HomeScene/Session/PlayWithFriendsPanel/Card";

std::string P(const char* panel, const std::string& rest) { return std::string(panel) + "/" + rest; }

// A path that finds nothing, or a node without a Selectable, also gives false, so a false result
// alone does not prove that the control exists.
bool Interactable(SessionDevices& s, const std::string& path) {
    return s.On<bool>(0, [&] {
        auto* n = Runtime::Driver::Find(path);
        auto* b = n ? n->GetComponent<Runtime::Selectable>() : nullptr;
        return b && b->IsInteractable();
    });
}
// The loader counts as hidden when it has no instance or no panel as well as when its panel is
// switched off.
bool LoaderShown(SessionDevices& s) {
    return s.On<bool>(0, [] {
        auto* l = ProgressLoading::instance().Get();
        return l && l->loaderPanel && l->loaderPanel->ActiveSelf();
    });
}

// One device signed in with `coins`, its verification refused so that no contest room is
// made on its own, the lobby out of the way and the panel opened.
void OpenPanel(SessionDevices& s, const char* panel, int coins) {
    // The refusal has to be in place before Open, since the device may ask for its verification
    // from then on.
    s.Run(0, [&] { s.Backend(0).verifyReply = SessionDevices::Refused("No contest."); });
    s.Open(0);
    s.Seconds(3);
    s.Run(0, [&] {
        // The balance is written after the start-up seconds and before the panel goes active, so
        // the panel already opens on it: the friends test with 400 coins reads its error without
        // tapping anything first.
        GameConstants::Current().totalCoins = coins;
        auto& root = Runtime::World::Current().SceneRoot();
        root.FindPath("HomeScene/Session/WaitingLobby/PlayersWaitingPanel")->SetActive(false);
        Runtime::Driver::Find("Overlay/ErrorPopup/errorPanel")->SetActive(false);
        // Cutting at the last slash turns HomeScene/Session/QuickMatchPanel/Card into
        // HomeScene/Session/QuickMatchPanel, the node to activate.
        root.FindPath(std::string(panel).substr(0, std::string(panel).rfind('/')))->SetActive(true);
    });
    s.Seconds(0.5);
}

}  // namespace

TEST(StakeChoice, StakesBelowAThousandAreShownWholeAndAboveInThousands) {
    // The cases sit on both sides of the switch at 1000: 500 stays whole, 1000 has no decimal and
    // 1500 keeps its half as 1.5K.
    const std::pair<int, const char*> cases[] = {{500, "500"}, {1000, "1K"}, {1500, "1.5K"}, {10500, "10.5K"},
                                                 {25000, "25K"}, {50000, "50K"}};
    for (auto [stake, text] : cases) EXPECT_EQ(StakeChoice::Text(stake), text) << stake;
}

TEST(QuickMatchPanel, PlusAndMinusFollowTheBalance) {
    SessionDevices s;
    // 1200 lies between the second stake, 1000, and the third, 1500, so two taps on Plus step just
    // past what the player can pay.
    OpenPanel(s, Quick, 1200);
    ASSERT_TRUE(s.Tap(0, P(Quick, "Next_Btn")));
    s.Seconds(0.3);
    const std::string stake = P(Quick, "SelectBetMode/BetAmt_Txt"), error = P(Quick, "SelectBetMode/errorInsufficentAmount");
    const std::string plus = P(Quick, "SelectBetMode/Plus_Coins"), minus = P(Quick, "SelectBetMode/Minus_Coins");
    EXPECT_EQ(s.Read(0, stake), "500");
    ASSERT_TRUE(s.Tap(0, plus));
    EXPECT_EQ(s.Read(0, stake), "1K");
    EXPECT_EQ(s.Read(0, error), "");
    // The chooser may go one step beyond the balance: 1500 is shown with the error, and Plus and
    // Play are then off until Minus brings the stake back to 1000.
    ASSERT_TRUE(s.Tap(0, plus));
    EXPECT_EQ(s.Read(0, stake), "1.5K");
    EXPECT_EQ(s.Read(0, error), "Insufficient Balance");
    EXPECT_FALSE(Interactable(s, plus));
    EXPECT_FALSE(Interactable(s, P(Quick, "Play_Btn")));
    EXPECT_TRUE(Interactable(s, minus)) << "the player can step down";
    ASSERT_TRUE(s.Tap(0, minus));
    EXPECT_EQ(s.Read(0, stake), "1K");
    EXPECT_EQ(s.Read(0, error), "");
    EXPECT_TRUE(Interactable(s, P(Quick, "Play_Btn")));
    // From 1K the first tap reaches 500 and the second has to leave it there; Minus must still
    // take that second tap, or the assertion stops the test.
    ASSERT_TRUE(s.Tap(0, minus));
    ASSERT_TRUE(s.Tap(0, minus));
    EXPECT_EQ(s.Read(0, stake), "500") << "no stake below 500";
    // This raises the chosen stake to 1000, so that the 500 shown after Back can be told apart
    // from the stake still held in betAmount.
    ASSERT_TRUE(s.Tap(0, plus));
    // Back from the stake step shows 500 again; the chosen stake stays until the next change.
    ASSERT_TRUE(s.Tap(0, P(Quick, "Back_Btn")));
    EXPECT_EQ(s.Read(0, stake), "500");
    EXPECT_EQ(s.On<int>(0, [] { return GameConstants::Current().betAmount; }), 1000);
}

TEST(QuickMatchPanel, PlayChecksTheSessionFirst) {
    struct Case {
        const char* name;
        int code;          // 0: no reply at all
        bool lobby;        // the stake's lobby is entered
        bool logout;       // the session-expired panel opens
        // An upper bound, not an exact moment: the loader may go sooner, but must be gone once
        // this time has passed. The case without a reply needs by far the longest.
        double releasedIn; // seconds until the loader goes
    } cases[] = {
        {"valid", 200, true, false, 3},  // no verified contest here: the lobby, and no room
        {"signed out", 803, false, true, 1},
        {"refused", 500, false, false, 1},
        {"no reply", 0, false, false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own devices, so a lobby entered or a panel opened by one case cannot
        // show up in the next.
        SessionDevices s;
        OpenPanel(s, Quick, 5000);
        s.Run(0, [&] {
            auto reply = std::make_shared<UserProfileModel>();
            reply->response_code = c.code;
            reply->message = "Session expired";
            s.Backend(0).profileReply = reply;
            // Only the case with code 0 takes the backend down; the others leave it up and are
            // told apart by the response code alone.
            s.Backend(0).down = c.code == 0;
        });
        ASSERT_TRUE(s.Tap(0, P(Quick, "Next_Btn")));
        s.Seconds(0.3);
        // One step up from 500 makes the stake 1000, which is why the lobby expected below is
        // Online1K; the 5000 coins cover it.
        ASSERT_TRUE(s.Tap(0, P(Quick, "SelectBetMode/Plus_Coins")));
        ASSERT_TRUE(s.Tap(0, P(Quick, "Play_Btn")));
        // Read right after the tap, with no time advanced in between: the loader has to be up
        // before the session check is answered.
        EXPECT_TRUE(LoaderShown(s));
        s.Seconds(c.releasedIn);
        EXPECT_FALSE(LoaderShown(s)) << "the player is never left under the loader";
        EXPECT_EQ(s.On<std::string>(0, [] { return SessionRoom::Current().Service().CurrentLobby(); }),
                  c.lobby ? "Online1K" : "");
        EXPECT_EQ(s.Shown(0, s.PathOf(0, "logOutPanel")), c.logout);
    }
}

TEST(FriendsPanel, TheCodeEnablesJoinOnlyAtSixCharacters) {
    SessionDevices s;
    OpenPanel(s, Friends, 5000);
    ASSERT_TRUE(s.Tap(0, P(Friends, "Top_Join_Btn")));
    s.Seconds(0.3);
    // The order matters: the empty code follows a full one, so Join must also go off again and not
    // merely start off.
    const std::pair<const char*, bool> codes[] = {{"AB", false}, {"ABCDEF", true}, {"", false}, {"123456", true}};
    for (auto [code, enabled] : codes) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(s.On<bool>(0, [&] {
            return static_cast<bool>(Runtime::Driver::Type(P(Friends, "PrivateRoomCode/EnteredRoomCode"), code));
        }));
        EXPECT_EQ(Interactable(s, P(Friends, "Join_Btn")), enabled);
        // The remainder is 2 for AB, which gives the hint, and 0 for both the six-character codes
        // and the empty one: an empty field shows no hint although Join is off. It fits only
        // lengths such as these; twelve characters would also give 0.
        EXPECT_EQ(s.Read(0, P(Friends, "PrivateRoomCode/inValidCodeText")),
                  std::string(code).size() % 6 ? "Please Enter 6 Digit Code" : "");
    }
    // A code naming no open room: the loader goes, the panel stays for another try.
    s.Run(0, [&] {
        // With the session check answered by 200, what stops the join is the code itself, the
        // 123456 left in the field by the last pass of the loop.
        auto reply = std::make_shared<UserProfileModel>();
        reply->response_code = 200;
        s.Backend(0).profileReply = reply;
    });
    ASSERT_TRUE(s.Tap(0, P(Friends, "Join_Btn")));
    s.Seconds(1.5);
    EXPECT_FALSE(s.InRoom(0));
    EXPECT_FALSE(LoaderShown(s));
    EXPECT_TRUE(s.Shown(0, Friends));
}

TEST(FriendsPanel, WithTooFewCoinsNothingCanBeStarted) {
    SessionDevices s;
    // 400 is below 500, the lowest stake the quick-match chooser shows, so creating is blocked,
    // and on the join side even the code field is closed.
    OpenPanel(s, Friends, 400);
    EXPECT_EQ(s.Read(0, P(Friends, "SelectLobbyBase/errorInsufficentAmount")), "Insufficient Balance");
    EXPECT_FALSE(Interactable(s, P(Friends, "Next_Btn")));
    ASSERT_TRUE(s.Tap(0, P(Friends, "Top_Join_Btn")));
    s.Seconds(0.3);
    EXPECT_FALSE(Interactable(s, P(Friends, "PrivateRoomCode/EnteredRoomCode")));
    EXPECT_FALSE(Interactable(s, P(Friends, "Join_Btn")));
}
