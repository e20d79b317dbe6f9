// The profile panel: the avatar chooser, the name editor, the profile update and its reply,
// the avatar buttons, the transaction button and sign-out.
#include <gtest/gtest.h>

#include "account/LoginManager.h"
#include "account/SessionTokens.h"
#include "home/UserProfile.h"
#include "tests/home/HomeFixture.h"
#include "ui/ProgressLoading.h"

namespace HomeTesting {
namespace {

// Paths below the home screen, which At() completes. The overlay panels, such as
// Overlay/ErrorPopup, are addressed without At().
const std::string kCard = "UserProfilePanel/ProfileCard/";
const std::string kSheet = "UserProfilePanel/AvatarSheet/";
// A successful update. The photo arrives as the string "7", while the number kept in the settings
// and in GameConstants is the integer 7.
const std::string kUpdated =
    R"({"response_code":200,"data":{"name":"Comet","photo":"7"}})";

class Profile : public HomeSceneTest {
protected:
    // Needs a loaded home screen. It returns void because the ASSERT macros require that, and a
    // failed one ends only this helper, not the test that called it.
    void Open() {
        ASSERT_TRUE(Tap(At("Header/Avatar")));
        // Gives the panel time to finish opening before a test taps inside it.
        Frames(0.6f);
        ASSERT_TRUE(UserProfile::UP);
    }
    // Dereferences the result of Find directly, so the sheet must already hold the item. Valid ids
    // are 1 to 10, for nodes A1 to A10.
    Runtime::Node& Item(int id) { return *Runtime::Driver::Find(At(kSheet + "AvatarScroll/Content/A" + std::to_string(id))); }
    // Reads the mark from each item's first child, so the order of children inside an item
    // matters. Ids come back in ascending order, and comparing with {4} therefore also proves that
    // the other nine are unmarked.
    std::vector<int> Marked() {
        std::vector<int> out;
        for (int id = 1; id <= 10; ++id)
            if (Item(id).Child(0)->ActiveSelf()) out.push_back(id);
        return out;
    }
};

TEST_F(Profile, ChoosingAnAvatarSendsItsNumberAndTheReplyBecomesTheShownProfile) {
    Load();
    // Set after Load and before the sheet opens. 4 differs from both the guest's 3 and the 7
    // chosen below, so a preselected 4 can only come from this value.
    GameConstants::Current().AvatarNumber = 4;
    Open();
    ASSERT_TRUE(Tap(At(kCard + "Edit_Btn")));
    Frame();
    EXPECT_EQ(Marked(), std::vector<int>{4}) << "the current avatar is preselected";
    EXPECT_EQ(ReadSprite(At(kSheet + "Preview")), "Avatars/Avatar_4");
    EXPECT_EQ(UserProfile::UP->SelectedImage, nullptr) << "preselection is no choice";

    // The reply is registered before Continue, the tap that sends the update.
    SetReplyFor("/api/profile/update", 200, kUpdated);
    ASSERT_TRUE(Tap(Item(7)));
    EXPECT_EQ(Marked(), std::vector<int>{7});
    // The number changes with the tap on the item, before Continue is pressed and before a request
    // goes out.
    EXPECT_EQ(GameConstants::Current().AvatarNumber, 7);
    ASSERT_TRUE(Tap(At(kSheet + "Continue_Btn")));
    EXPECT_EQ(ReadSprite(At(kCard + "Picture")), "Avatars/Avatar_7") << "shown at once, before the reply";
    EXPECT_FALSE(IsShown(At(kSheet))) << "the sheet closes";
    ASSERT_TRUE(Settle());
    Frame();
    auto sent = RequestsTo("/api/profile/update");
    ASSERT_EQ(sent.size(), 1u);
    // Only what was edited is sent: the photo is there and the name is not, while userXp goes
    // along in every update.
    EXPECT_EQ(sent[0].body, "photo=7&userXp=0");
    // Neither the header nor playerName had this name before, so it shows that the reply was
    // applied, not just the local choice.
    EXPECT_EQ(ReadText(At("Header/Name")), "Comet");
    EXPECT_EQ(GameConstants::Current().playerName, "Comet");
    EXPECT_EQ(ReadSprite(At("Header/Avatar")), "Avatars/Avatar_7");
    EXPECT_EQ(Runtime::SettingsStore::Device().GetInt("Avatar"), 7);
    // The pending edit is dropped once the server accepts it. The refused update in the next test
    // keeps its edit instead.
    EXPECT_EQ(Screen().userProfileData, nullptr);

    // Reopening shows the same ten items, none added.
    ASSERT_TRUE(Tap(At(kCard + "Back_Btn")));
    Frames(1.0f);
    EXPECT_FALSE(IsShown(At("UserProfilePanel")));
    EXPECT_FALSE(IsShown(At("BlackPanel")));
    Open();
    EXPECT_EQ(Runtime::Driver::Find(At(kSheet + "AvatarScroll/Content"))->ChildCount(), 10u);
    EXPECT_FALSE(IsShown(At(kSheet))) << "the chooser starts closed";
}

TEST_F(Profile, TheNameEditorSendsOnlyANameAndNothingWithoutAChange) {
    Load();
    ASSERT_TRUE(Tap(At("Header/EditName_Btn")));
    EXPECT_FALSE(IsShown(At("Header/Name")));
    ASSERT_TRUE(IsShown(At("Header/NameInput")));
    EXPECT_TRUE(Screen().playerNameInputField->IsFocused());
    // Two spaces, so the field is not empty but holds no usable name.
    ASSERT_TRUE(Runtime::Driver::Type(At("Header/NameInput"), "  "));
    ASSERT_TRUE(Tap(At("Header/SaveName_Btn")));  // blank: nothing to send
    EXPECT_TRUE(IsShown(At("Header/Name")));
    EXPECT_FALSE(IsShown(At("Header/NameInput")));
    EXPECT_FALSE(IsShown(At("Header/SaveName_Btn")));

    // The HTTP status is 200 and the refusal sits in the body's response_code, so the code under
    // test has to look past the transport status.
    SetReplyFor("/api/profile/update", 200, R"({"response_code":500,"message":"Name taken"})");
    ASSERT_TRUE(Tap(At("Header/EditName_Btn")));
    ASSERT_TRUE(Runtime::Driver::Type(At("Header/NameInput"), "Nova"));
    ASSERT_TRUE(Tap(At("Header/SaveName_Btn")));
    ASSERT_TRUE(Settle());
    Frame();
    auto sent = RequestsTo("/api/profile/update");
    // One request in total, which also proves that the blank save above sent none.
    ASSERT_EQ(sent.size(), 1u);
    // A name edit alone carries no photo field.
    EXPECT_EQ(sent[0].body, "name=Nova&userXp=0");
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Invalid Profile");
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorText"), "Name taken");
    EXPECT_EQ(ReadText(At("Header/Name")), "Guest 4821") << "a refused update changes nothing shown";
    ASSERT_NE(Screen().userProfileData, nullptr) << "kept for the next commit";

    // The next commit adds the avatar to the kept name.
    ASSERT_TRUE(Tap("Overlay/ErrorPopup/errorPanel/Card/okBtn"));
    SetReplyFor("/api/profile/update", 200, kUpdated);
    ASSERT_TRUE(Tap(At("Header/Avatar")));
    Frames(0.6f);
    ASSERT_TRUE(Tap(At(kCard + "Edit_Btn")));
    Frame();
    ASSERT_TRUE(Tap(Item(7)));
    ASSERT_TRUE(Tap(At(kSheet + "Continue_Btn")));
    ASSERT_TRUE(Settle());
    // The list now holds two updates, so back() picks the later one. Nova survives from the
    // refused edit and photo=7 comes from the new choice, both in one body.
    EXPECT_EQ(RequestsTo("/api/profile/update").back().body, "name=Nova&photo=7&userXp=0");
}

TEST_F(Profile, SessionExpiryOnTheUpdateShowsTheExpiredPanel) {
    Load();
    // 803 in the body marks an expired session. It leads to the logout panel with the server's
    // message, where a 500 led to the error popup.
    SetReplyFor("/api/profile/update", 200, R"({"response_code":803,"message":"Session expired"})");
    ASSERT_TRUE(Tap(At("Header/EditName_Btn")));
    ASSERT_TRUE(Runtime::Driver::Type(At("Header/NameInput"), "Nova"));
    ASSERT_TRUE(Tap(At("Header/SaveName_Btn")));
    ASSERT_TRUE(Settle());
    Frame();
    EXPECT_TRUE(IsShown("Overlay/LogoutUser/logOutPanel"));
    EXPECT_EQ(ReadText("Overlay/LogoutUser/logOutPanel/Card/messageText"), "Session expired");
}

TEST_F(Profile, AvatarButtonsApplyTheNumberInTheirNameEverywhere) {
    Load();
    Runtime::Node& root = *Runtime::World::Current().SceneRoot().Find("HomeScene");
    // The test supplies its own images for these two fields, so it can see that one call updates
    // all four pictures. The references stay usable because the scene is not loaded again.
    auto& quick = root.CreateChild("QuickImage").AddComponent<Runtime::Image>();
    auto& friends = root.CreateChild("FriendsImage").AddComponent<Runtime::Image>();
    Screen().PlayerImage_quickPlay = Runtime::Handle<Runtime::Image>(&quick);
    Screen().PlayerImage_PlayWithFriends = Runtime::Handle<Runtime::Image>(&friends);
    struct Case {
        std::string button;
        int avatar;  // 3 is the guest profile's
    };
    // The order matters. A10 shows that two digits are read, and B2 that the leading letter is
    // free. The last three have no number, one above 10, or no text at all, and each must leave
    // the 2 set by B2 in place.
    for (const Case& c : {Case{"A10", 10}, Case{"B2", 2}, Case{"Ax", 2}, Case{"A11", 2}, Case{"", 2}}) {
        SCOPED_TRACE(c.button);
        // Called directly rather than by a tap, so that names no avatar item carries can be tried
        // too.
        Screen().AvatarOnClick(c.button);
        const std::string path = "Avatars/Avatar_" + std::to_string(c.avatar);
        EXPECT_EQ(ReadSprite(At("Header/Avatar")), path);
        EXPECT_EQ(ReadSprite(At(kCard + "Picture")), path);
        EXPECT_EQ(quick.SpritePath(), path);
        EXPECT_EQ(friends.SpritePath(), path);
        EXPECT_EQ(Runtime::SettingsStore::Device().GetInt("Avatar"), c.avatar);
        EXPECT_EQ(GameConstants::Current().AvatarNumber, c.avatar);
    }
}

TEST_F(Profile, GuestsSeeSocialSignInAndSocialPlayersSignOut) {
    for (LoginState login : {LoginState::Guest, LoginState::Gmail}) {
        const bool social = login != LoginState::Guest;
        SCOPED_TRACE(social);
        // The login state is set before Load, so the home screen is built for this kind of player.
        // The flag is cleared so that a later true can only come from this pass's sign-out.
        GameConstants::Current().loginState = login;
        GameConstants::Current().isSocialLogOut = false;
        // A stored token whose survival or removal tells whether the sign-out really ran.
        Runtime::SecretStore::Device().Set("Guest_jwt", "Bearer kept");
        Load();
        Open();
        EXPECT_EQ(IsShown(At(kCard + "GmailLogin_Btn")), !social);
        EXPECT_EQ(IsShown(At(kCard + "FbLogin_Btn")), !social);
        EXPECT_EQ(IsShown(At(kCard + "GetCoins")), !social);
        EXPECT_EQ(IsShown(At(kCard + "SignOut_Btn")), social);
        // Guests have no sign-out button on show, so the rest applies to the social player only.
        if (!social) continue;

        // Without a sign-in screen listening nothing happens; with one, it signs out.
        ASSERT_TRUE(Tap(At(kCard + "SignOut_Btn")));
        EXPECT_EQ(Runtime::SecretStore::Device().Get("Guest_jwt"), "Bearer kept");
        EXPECT_FALSE(GameConstants::Current().isSocialLogOut);
        int signOuts = 0;
        // The same tap as before, now with a listener present: the token is cleared and the flag
        // is set only in this case.
        auto id = LoginManager::socialLogOut().AddListener([&] { ++signOuts; });
        ASSERT_TRUE(Tap(At(kCard + "SignOut_Btn")));
        // Removed at once, because the listener captures signOuts by reference and that variable
        // ends with this pass.
        LoginManager::socialLogOut().RemoveListener(id);
        EXPECT_EQ(signOuts, 1);
        EXPECT_EQ(Runtime::SecretStore::Device().Get("Guest_jwt"), "");
        EXPECT_TRUE(GameConstants::Current().isSocialLogOut);
    }
}

TEST_F(Profile, TheTransactionButtonAsksForTheFirstPageAndHandsItOn) {
    struct Case {
        std::string body;
        // At most one of opened, expired and error applies. In the last case, an empty body, none
        // does: no panel and no popup appear.
        bool opened, expired;
        std::string error;
    };
    const Case cases[] = {
        {R"({"status":true,"response_code":200,"data":[]})", true, false, ""},
        {R"({"response_code":803,"message":"expired"})", false, true, ""},
        {R"({"response_code":500,"message":"History unavailable"})", false, false, "History unavailable"},
        {"", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Load();
        Open();
        Runtime::Node& list = Runtime::World::Current().SceneRoot().Find("HomeScene")->CreateChild("Transactions");
        // The list starts inactive and shrunk to nothing, so finding it active later means the
        // reply opened it.
        list.rect.localScale = {0, 0, 1};
        list.SetActive(false);
        int rendered = 0;
        UserProfile::UP->TransactionPanel = Runtime::Handle<Runtime::Node>(&list);
        // Counts how often the model is handed on: once for a good reply and not at all for the
        // others.
        UserProfile::UP->renderTransactions = [&](std::shared_ptr<TransactionModel>) { ++rendered; };
        SetReplyFor("/api/game/listTransactions", 200, c.body);
        ASSERT_TRUE(Tap(At(kCard + "Transaction_Btn")));
        ASSERT_TRUE(Settle());
        Frames(0.6f);
        // back() takes the latest request, the one made in this pass. Pages count from 0, so
        // page=0 with limit=20 asks for the first twenty entries.
        EXPECT_EQ(RequestsTo("/api/game/listTransactions").back().target,
                  "/api/game/listTransactions?filter=all&page=0&limit=20");
        EXPECT_EQ(list.ActiveSelf(), c.opened);
        EXPECT_EQ(rendered, c.opened ? 1 : 0);
        EXPECT_EQ(IsShown("Overlay/LogoutUser/logOutPanel"), c.expired);
        EXPECT_EQ(IsShown("Overlay/ErrorPopup/errorPanel"), !c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Invalid Transaction");
        }
        // The loader must be gone after every outcome, the empty reply included, or it would stay
        // over the screen.
        EXPECT_FALSE(ProgressLoading::instance()->loaderPanel->ActiveSelf());
    }
}

}  // namespace
}  // namespace HomeTesting
