// The home screen: the profile fetch and its replies, the login bonus, play online, the
// spin tap, the coin credit and the score update, the reward pop-up and the panel
// animations.
#include <gtest/gtest.h>

#include "ui/ProgressLoading.h"
#include "home/HomePanels.h"
#include "home/UIManager.h"
#include "runtime/tweens/TweenManager.h"
#include "tests/home/HomeFixture.h"
#include "ui/RewardPopUps.h"

namespace HomeTesting {
namespace {

// Drives the home scene against the canned replies of the fixture and reads back what a player
// would see, together with the shared GameConstants. A test loads the scene, sets a reply or hands
// a model straight to the screen, lets requests finish with Settle and animations with Frames,
// then checks texts, sprites and visibility. Load has to come before Screen() or Home(), which
// dereference the live instances. GameConstants outlives a reload, so the table tests set the
// values they depend on before acting, or rely on the profile reply to set them again.
TEST_F(HomeSceneTest, GuestProfileFillsTheHeaderTheProfilePanelAndTheSharedState) {
    GameConstants::Current().totalCoins = 99;  // the server's balance replaces whatever was held
    Load();
    // The fixture matches requests by the start of their target, so a second fetch with a query
    // string would be counted here too.
    ASSERT_EQ(RequestsTo("/api/profile/fetch").size(), 1u);
    EXPECT_EQ(RequestsTo("/api/profile/fetch")[0].method, "GET");
    EXPECT_EQ(ReadText(At("Header/Name")), "Guest 4821");
    EXPECT_EQ(ReadText(At("Header/Coins/Coins_Homescreen_Text")), "2500");
    EXPECT_EQ(ReadText(At("Header/DizudEroz/Gamercash_Homescreen_Text")), "40");
    EXPECT_EQ(ReadSprite(At("Header/Avatar")), "Avatars/Avatar_3");
    EXPECT_EQ(ReadText(At("UserProfilePanel/ProfileCard/Name")), "Guest 4821");
    EXPECT_EQ(ReadText(At("UserProfilePanel/ProfileCard/Wins/Value")), "5");
    EXPECT_EQ(ReadText(At("UserProfilePanel/ProfileCard/Losses/Value")), "2");
    EXPECT_EQ(ReadText(At("UserProfilePanel/ProfileCard/Captured/Value")), "9");
    EXPECT_EQ(GameConstants::Current().playerID, "u-17");
    EXPECT_EQ(GameConstants::Current().playerName, "Guest 4821");
    EXPECT_EQ(GameConstants::Current().UserXP, 12);
    EXPECT_EQ(GameConstants::Current().totalCoins, 2500);
    EXPECT_EQ(GameConstants::Current().gamerCash, 40);
    EXPECT_EQ(GameConstants::Current().referralCode, "QX7P");
    EXPECT_EQ(GameConstants::Current().AvatarNumber, 3);
    // The fixture stores TutorialCompleted as "true" before the scene loads; without that setting
    // the tutorial would be expected over the screen.
    EXPECT_FALSE(IsShown(At("Tutorial")));
}

TEST_F(HomeSceneTest, RefusedProfileRepliesLeaveTheScreenAsItWas) {
    struct Case {
        std::shared_ptr<UserProfileModel> reply;
        bool blocked, expired;
        std::string error;
    };
    // A refused reply still carries a full profile, with another name and a balance of 1, so a
    // handler that applied the data before looking at the code would be caught by the header
    // checks.
    auto reply = [](int code, std::string message) {
        auto m = std::make_shared<UserProfileModel>();
        m->response_code = code;
        m->message = std::move(message);
        m->data = UserProfileModelData{};
        m->data->name = "Someone Else";
        m->data->numOfCoins = 1;
        return m;
    };
    const Case cases[] = {
        {reply(805, "blocked"), true, false, ""},
        {reply(803, "Your session has expired"), false, true, ""},
        {reply(500, "Profile unavailable"), false, false, "Profile unavailable"},
        {nullptr, false, false, ""},  // no reply at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply->response_code : 0);
        // Loading again puts the good guest profile back, which is where the expected name and the
        // 2500 coins come from.
        Load();
        // The model goes straight to the handler, without the server, which also allows a null
        // reply to be tried.
        Screen().UserProfileResponse(c.reply);
        // At sixty steps a second this makes 37 frames, enough for the pop-in to finish, so the
        // scale can be compared with exactly 1 below.
        Frames(0.6f);
        EXPECT_EQ(ReadText(At("Header/Name")), "Guest 4821");
        EXPECT_EQ(ReadText(At("Header/Coins/Coins_Homescreen_Text")), "2500");
        EXPECT_EQ(GameConstants::Current().totalCoins, 2500);
        EXPECT_EQ(IsShown(At("BlackPanel")), c.blocked);
        EXPECT_EQ(IsShown(At("BlockUserPanel")), c.blocked);
        EXPECT_EQ(IsShown("Overlay/LogoutUser/logOutPanel"), c.expired);
        if (c.expired) {
            EXPECT_EQ(ReadText("Overlay/LogoutUser/logOutPanel/Card/messageText"), "Your session has expired");
        }
        // A missing reply has no message to show, so it must raise no error panel, and neither may
        // the blocked and expired codes, which have panels of their own.
        EXPECT_EQ(IsShown("Overlay/ErrorPopup/errorPanel"), !c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Invalid Profile");
            EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorText"), c.error);
        }
        if (c.blocked) {
            EXPECT_EQ(Home().BlockUserPanel->rect.localScale.x, 1.f) << "popped in";
            ASSERT_TRUE(Tap(At("BlockUserPanel/BlockUserQuit")));
            EXPECT_TRUE(Runtime::World::Current().quitRequested);
        }
    }
}

// A number from 1 to 10 picks that avatar whatever the sign-in. Anything else falls back to avatar
// 1 for a guest, but a social player whose photo is a link keeps the avatar held before.
TEST_F(HomeSceneTest, ThePhotoChoosesTheAvatarForGuestsAndNumbersOnly) {
    struct Case {
        LoginState login;
        std::string photo;
        int avatar;  // expected afterwards; 5 is the one held before
        std::string name;
    };
    const Case cases[] = {
        {LoginState::Guest, "3", 3, "Ana"},
        {LoginState::Guest, "10", 10, "Ana"},
        {LoginState::Guest, "https://pictures.example/ana.png", 1, "Ana"},  // not a number: the default avatar
        {LoginState::Guest, "", 1, ""},                                      // no name: the previous one stays
        {LoginState::Guest, "12", 1, "Ana"},
        {LoginState::Gmail, "https://pictures.example/ana.png", 5, "Ana"},   // a social picture: unchanged
        {LoginState::Facebook, "7", 7, "Ana"},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        // The scene is loaded only once, so each pass first puts the shared values, the header
        // picture and the label back to a known state. Otherwise a value left by the previous row
        // could pass for the result of this one.
        GameConstants::Current().loginState = c.login;
        GameConstants::Current().AvatarNumber = 5;
        GameConstants::Current().playerName = "Before";
        Screen().SetAvatar("5");
        Screen().Username_Homescreen_Text->text = "Before";
        auto m = std::make_shared<UserProfileModel>();
        m->response_code = 200;
        m->data = UserProfileModelData{};
        m->data->photo = c.photo;
        m->data->name = c.name;
        Screen().UserProfileResponse(m);
        EXPECT_EQ(GameConstants::Current().AvatarNumber, c.avatar);
        EXPECT_EQ(ReadSprite(At("Header/Avatar")), "Avatars/Avatar_" + std::to_string(c.avatar));
        // An empty name must change neither the label nor the shared name, although the photo of
        // the same reply is still applied.
        const std::string shownName = c.name.empty() ? "Before" : c.name;
        EXPECT_EQ(ReadText(At("Header/Name")), shownName);
        EXPECT_EQ(GameConstants::Current().playerName, shownName);
    }
}

// The bonus needs a social sign-in and a previous-login flag that reads "false" in either case of
// letters. An empty flag does not count as false, and a guest's flag is left as it was.
TEST_F(HomeSceneTest, TheLoginBonusShowsOnceToAReturningSocialPlayer) {
    struct Case {
        LoginState login;
        std::string prevLogin;
        bool shown;
        std::string after;
    };
    const Case cases[] = {
        {LoginState::Gmail, "false", true, "true"},   {LoginState::Facebook, "FALSE", true, "true"},
        {LoginState::Gmail, "true", false, "true"},   {LoginState::Gmail, "", false, ""},
        {LoginState::Guest, "false", false, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prevLogin);
        // These values have to be in place before Load, because the panel is decided while the
        // home screen starts.
        GameConstants::Current().loginState = c.login;
        GameConstants::Current().isPrevLogin = c.prevLogin;
        GameConstants::Current().joiningBonus = "750";
        Load();
        EXPECT_EQ(IsShown(At("LoginBonusPanel")), c.shown);
        EXPECT_EQ(GameConstants::Current().isPrevLogin, c.after);
        if (!c.shown) continue;
        EXPECT_EQ(ReadText(At("LoginBonusPanel/Card/Amount")), "750");
        ASSERT_TRUE(Tap(At("LoginBonusPanel/Card/ClaimNow_Btn")));
        EXPECT_FALSE(IsShown(At("LoginBonusPanel")));
        // Showing the panel turned the flag to "true", and the flag survives the reload, so the
        // second start finds nothing to give.
        Load();  // the next start of the home screen after the same sign-in
        EXPECT_FALSE(IsShown(At("LoginBonusPanel")));
    }
}

TEST_F(HomeSceneTest, PlayOnlineOpensTheQuickMatchPanelOnceUntilItCloses) {
    Load();
    // With an empty handle the tap must neither lock the button nor move the play state on, or the
    // player would be left with a dead button and no panel.
    Home().QuickMatchPanel.Reset();  // the session layer's own panel is set aside here
    EXPECT_TRUE(Tap(At("PlayOnline_Btn"))) << "without a quick-match panel the button stays usable";
    EXPECT_TRUE(Tap(At("PlayOnline_Btn")));
    EXPECT_EQ(GameConstants::Current().gamePlayState, GamePlayState::None);

    // The session layer publishes its panel when it builds it.
    Runtime::Node& quick = Runtime::World::Current().SceneRoot().Find("HomeScene")->CreateChild("QuickMatchPanel");
    // The panel starts hidden at scale 0, so the later checks for active and scale 1 can only be
    // met by the tap's own pop-in.
    quick.rect.localScale = {0, 0, 1};
    quick.SetActive(false);
    Home().QuickMatchPanel = Runtime::Handle<Runtime::Node>(&quick);
    ASSERT_TRUE(Tap(At("PlayOnline_Btn")));
    // The first tap locks the button at once, before any frame has run, so a quick double tap
    // cannot open the panel twice. The refusal must come from the locked button and not, for
    // example, from a missing node.
    auto second = Tap(At("PlayOnline_Btn"));
    EXPECT_FALSE(second);
    EXPECT_NE(second.reason.find("not interactable"), std::string::npos) << second.reason;
    Frames(0.6f);
    EXPECT_TRUE(quick.ActiveSelf());
    EXPECT_EQ(quick.rect.localScale.x, 1.f);
    EXPECT_TRUE(IsShown(At("BlackPanel")));
    EXPECT_EQ(GameConstants::Current().gamePlayState, GamePlayState::Online);
    EXPECT_FALSE(Tap(At("PlayOnline_Btn")));

    quick.SetActive(false);  // the quick-match panel closes
    Home().BlackPanel->SetActive(false);
    // No call tells the button that the panel has closed: the screen notices it while stepping, so
    // one frame has to pass before the next tap.
    Frame();
    EXPECT_TRUE(Tap(At("PlayOnline_Btn")));
}

// A wheel standing in for the spin wheel's own screen.
class RecordingWheel : public Runtime::Behaviour, public SpinWheelView {
public:
    // Keeps the model for the checks; it stays null when the home never hands any data over, which
    // is how the refused cases are told apart.
    void renderSpinWheelData(std::shared_ptr<SpinWheelModel> spinData) override { received = spinData; }
    std::shared_ptr<SpinWheelModel> received;
};

TEST_F(HomeSceneTest, TheSpinTapOpensTheWheelOrReportsAndAlwaysHidesTheLoader) {
    struct Case {
        int status;
        std::string body;
        bool wheel, expired;
        std::string error;
    };
    const Case cases[] = {
        {200, R"({"status":true,"response_code":200,"response":{"spin":[10,20,30,40,50,60,70,80],"winningNumber":3}})",
         true, false, ""},
        {200, R"({"response_code":803,"message":"Your session has expired"})", false, true, ""},
        {200, R"({"response_code":409,"message":"No spins left today"})", false, false, "No spins left today"},
        {500, "", false, false, ""},  // an empty body: no reply record
    };
    // The response code in the body decides the outcome, not the HTTP status: the expired and the
    // refused replies both arrive with status 200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Load();
        Runtime::Node& panel = Runtime::World::Current().SceneRoot().Find("HomeScene")->CreateChild("SpinWheelPanel");
        panel.rect.localScale = {0, 0, 1};
        panel.SetActive(false);
        auto& wheel = panel.AddComponent<RecordingWheel>();
        Home().spinWheel = Runtime::Handle<Runtime::Behaviour>(&wheel);
        Home().spinWheelPanel = Runtime::Handle<Runtime::Node>(&panel);
        SetReplyFor("/api/auth/getSpinWheel", c.status, c.body);
        ASSERT_TRUE(Tap(At("Dock/Spin_Btn")));
        // Has to be checked before Settle, since the loader is gone again once the reply has been
        // handled.
        EXPECT_TRUE(IsShown("Overlay/ProgressLoading")) << "busy while the request runs";
        ASSERT_TRUE(Settle());
        Frames(0.6f);
        // The server keeps the requests of the earlier passes, so only the last one belongs to
        // this case.
        EXPECT_EQ(RequestsTo("/api/auth/getSpinWheel").back().method, "GET");
        EXPECT_EQ(wheel.received != nullptr, c.wheel);
        if (c.wheel) {
            EXPECT_EQ(wheel.received->response->winningNumber, 3);
        }
        EXPECT_EQ(panel.ActiveSelf(), c.wheel);
        EXPECT_EQ(IsShown("Overlay/LogoutUser/logOutPanel"), c.expired);
        EXPECT_EQ(IsShown("Overlay/ErrorPopup/errorPanel"), !c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Spin Data");
        }
        EXPECT_FALSE(ProgressLoading::instance()->loaderPanel->ActiveSelf());
        // The second tap is tried only where neither the log-out panel nor the error panel has
        // been raised.
        if (!c.expired && c.error.empty()) {
            EXPECT_TRUE(Tap(At("Dock/Spin_Btn"))) << "the screen stays usable";
        }
        // That second tap can start another request; it is finished here so that its reply does
        // not run into the next pass, which replaces the scene.
        ASSERT_TRUE(Settle());
    }
}

TEST_F(HomeSceneTest, CoinCreditStoresTheServersBalanceAndOnlyLiveScreensHearIt) {
    Load();
    SetReplyFor("/api/reward/updateSpinCoins", 200, R"({"status":true,"response_code":200,"updatedCoins":1200})");
    // Starting from 50 with a credit of 100, a local sum would give 150. The expected 1200 can
    // only come from the reply.
    GameConstants::Current().totalCoins = 50;
    UIManager::Instance().UpdateScore(100, "true", "false", 1);
    ASSERT_TRUE(Settle());
    Frame();
    auto sent = RequestsTo("/api/reward/updateSpinCoins");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "numOfCoins=100&isAds=true&isSeenAds=false");
    EXPECT_EQ(GameConstants::Current().totalCoins, 1200);
    EXPECT_EQ(ReadText(At("Header/Coins/Coins_Homescreen_Text")), "1200");

    // A second home screen replaces the first; the notification reaches only the live one.
    Load();
    // A count of 2 would mean that the replaced screen is still registered and would be called
    // after its scene is gone.
    EXPECT_EQ(UIManagerHomeScreen::onScoreUpdate().ListenerCount(), 1u);
    EXPECT_EQ(&UIManager::Instance(), &UIManager::Instance());

    struct Case {
        std::string body;
        int coins;
        bool expired;
        std::string error;
    };
    // Both rows expect 2500 because the second Load fetched the profile again and overwrote the
    // 1200. A refused credit must leave that balance alone.
    const Case cases[] = {
        {R"({"response_code":400,"message":"Spin already used"})", 2500, false, "Spin already used"},
        {R"({"response_code":803,"message":"expired"})", 2500, true, ""},
    };
    // The screen is not reloaded between the rows, and nothing in the loop closes the log-out
    // panel. The expired row therefore has to stay last, or the other row would find that panel
    // still up.
    for (const Case& c : cases) {
        SetReplyFor("/api/reward/updateSpinCoins", 200, c.body);
        UIManager::Instance().UpdateScore(10, "false", "false", 1);
        ASSERT_TRUE(Settle());
        Frame();
        EXPECT_EQ(GameConstants::Current().totalCoins, c.coins);
        EXPECT_EQ(IsShown("Overlay/LogoutUser/logOutPanel"), c.expired);
        if (!c.error.empty()) {
            EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Spin Data");
            EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorText"), c.error);
        }
    }
}

// Type 1 names Dizud Eroz and shows its icon; 0 and 2 both mean coins. The amount is passed as
// text and appears unchanged in front of the currency.
TEST_F(HomeSceneTest, RewardPopUpsNameTheirCurrencyAndShareOneBackdrop) {
    Load();
    struct Case {
        int type;
        std::string text;
        bool coins, gamer;
    };
    const Case cases[] = {
        {1, "250 Dizud Eroz", false, true}, {0, "250 Coins", true, false}, {2, "250 Coins", true, false}};
    Runtime::Node& clones = *Home().WinPopUpClones;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Home().GenerateWinPopUp("250", c.type);
        Frames(0.6f);
        // The backdrop is child 0 and a new pop-up is appended, so the last child is the one just
        // made. That holds for each row because the previous pop-up has been released by then.
        Runtime::Node& popup = *clones.Child(clones.ChildCount() - 1);
        auto& reward = *popup.GetComponent<ClaimedReward>();
        EXPECT_EQ(reward.Amt_Txt->text, c.text);
        EXPECT_EQ(reward.Coins->ActiveSelf(), c.coins);
        EXPECT_EQ(reward.GamerCoins->ActiveSelf(), c.gamer);
        EXPECT_EQ(popup.rect.localScale.x, 1.f);
        EXPECT_TRUE(clones.Child(0)->ActiveSelf()) << "the shared backdrop";
        ASSERT_TRUE(Tap(*reward.Done_Btn->node().Parent()->Find("Done_Btn")));
        // The backdrop goes with the tap itself, while the pop-up node lives on until its closing
        // animation has run, hence the frames before the count.
        EXPECT_FALSE(clones.Child(0)->ActiveSelf());
        Frames(0.6f);
        EXPECT_EQ(clones.ChildCount(), 1u) << "the closed pop-up is released, the backdrop stays first";
    }
}

TEST_F(HomeSceneTest, PanelAnimations) {
    Load();
    Runtime::Node& panel = Runtime::World::Current().SceneRoot().Find("HomeScene")->CreateChild("Panel");
    panel.rect.localScale = {0, 0, 1};
    panel.SetActive(false);
    Runtime::Handle<Runtime::Node> h(&panel);
    auto& home = Home();

    // An unknown mode must end without touching the panel, which is still hidden afterwards.
    home.StartCoroutine(HomeScript::Animation(h, 7));  // not a mode
    Frames(0.6f);
    EXPECT_FALSE(panel.ActiveSelf());
    home.StartCoroutine(HomeScript::Animation(h, 1));
    // The panel is switched on as the pop-in begins, not when it ends; the scale reaches 1 only
    // later.
    Frame();
    EXPECT_TRUE(panel.ActiveSelf());
    Frames(0.6f);
    EXPECT_EQ(panel.rect.localScale.x, 1.f);

    // A pop in during the pop out's last wait is undone by the pop out's hide.
    home.StartCoroutine(HomeScript::Animation(h, 0));
    Frames(0.25f);
    // Starting a second animation does not stop the first: both coroutines run on, and the
    // pop-out, 16 frames ahead, still hides the panel at its end. Code that reopens a panel must
    // wait until the pop-out is over.
    home.StartCoroutine(HomeScript::Animation(h, 1));
    Frames(0.6f);
    EXPECT_FALSE(panel.ActiveSelf());

    struct Slide {
        int mode;
        float x;
    };
    // Mode 0 brings the panel to the centre, 1 moves it 1200 to the right and 2 the same distance
    // to the left. The panel is hidden when the first slide starts, so the slide itself has to
    // switch it on.
    for (Slide s : {Slide{0, 0}, Slide{1, 1200}, Slide{2, -1200}}) {
        home.StartCoroutine(HomeScript::AnimationTwo(h, s.mode));
        Frames(0.4f);
        EXPECT_NEAR(panel.LocalPosition().x, s.x, 0.01f) << s.mode;
        EXPECT_EQ(panel.ActiveSelf(), true) << "slid panels stay visible";
    }
}

TEST_F(HomeSceneTest, FriendsModeNavigation) {
    Load();
    auto& ui = Screen();
    Runtime::Node& root = *Runtime::World::Current().SceneRoot().Find("HomeScene");
    auto part = [&](const char* name) { return Runtime::Handle<Runtime::Node>(&root.CreateChild(name)); };
    // Bare nodes replace the handles of the screen, so the steps below are judged by the active
    // flags of these six alone.
    ui.PlayWithFriendsOnlineModePanel = part("Online");
    ui.PlayWithFriendsWaitingPanel = part("Waiting");
    ui.SelectLobbyBase_PlayWithFriendMode = part("Stakes");
    ui.PrivateRoomCodeBase_PlayWithFriendMode = part("Code");
    ui.JoinButton_PlayWithFriendMode = part("Join");
    ui.NextButton_PlayWithFriendMode = part("Next");
    // One digit for each part in the order of the list, 1 for active. "101001" reads as the mode
    // panel, the stakes and the Next button on, with the waiting panel, the code entry and the
    // Join button off.
    auto shown = [&] {
        std::string s;
        for (const char* n : {"Online", "Waiting", "Stakes", "Code", "Join", "Next"})
            s += root.Find(n)->ActiveSelf() ? "1" : "0";
        return s;
    };
    ui.PlayWithFriendsWaitingPanel->SetActive(false);
    ui.PlayWithFriendsButton();
    EXPECT_EQ(shown(), "101001");
    ui.JoinButton_Top_PlayWithFriendsMode();
    EXPECT_EQ(shown(), "100111");
    ui.BackButton_PlayWithFriendMode();  // from the code entry back to the stakes
    EXPECT_EQ(shown(), "101001");
    // The same Back button acts on what is showing: it left the code entry for the stakes before,
    // and now it closes the mode panel. The stakes and the Next button keep their flags, ready for
    // the next opening.
    ui.BackButton_PlayWithFriendMode();  // from the stakes: the panel closes
    EXPECT_EQ(shown(), "001001");
    ui.NextButton_PlayWithFriends_OnClick();
    EXPECT_EQ(shown(), "011001");
    // The mode panel was closed by the Back step, so it is switched on again to show that joining
    // closes it while the waiting panel is up.
    ui.PlayWithFriendsOnlineModePanel->SetActive(true);
    ui.JoinButton_PlayWithFriendMode_OnClick();
    EXPECT_EQ(shown(), "011001");
}

}  // namespace
}  // namespace HomeTesting
