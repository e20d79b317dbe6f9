// The home screen of "HomeScene": the header with the avatar, name and both balances, the
// title, the play buttons and the dock, then the panels above them.
#include <vector>

#include "backend/direct/HomeScreenBackend.h"
#include "engine/GameConstants.h"
#include "home/SoundManager.h"
#include "home/UiUtilities.h"
#include "runtime/core/World.h"
#include "runtime/ui/Effects.h"
#include "scenes/AppOverlay.h"
#include "scenes/AppScenes.h"
#include "scenes/HomeArt.h"
#include "scenes/HomeShellParts.h"
#include "scenes/LudoArt.h"
#ifdef LUDO_REWARDS_PANELS
#include "scenes/RewardsPanels.h"
#endif
#ifdef LUDO_LEADERBOARD_PANELS
#include "scenes/LeaderboardPanels.h"
#endif

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Button;
using Runtime::Color;
using Runtime::Handle;
using Runtime::Node;
using Runtime::Text;
using Runtime::Vector2;
using namespace HomeParts;
namespace Art = HomeArt;

namespace {

// The clips the sound player knows (assets/sounds).
constexpr const char* ClickClip = "ButtonClick";
constexpr const char* MusicClip = "Music";

// The background music starts with the home screen, unless it already plays.
class HomeMusic : public Runtime::Behaviour {
protected:
    // The player is kept across scenes, so on a return to the home screen its music may still be
    // running and is left alone. With no music source set, PlayBGMusic is still called.
    void Start() override {
        if (auto* sound = SoundManager::Instance.Get())
            if (!sound->audioSourceMusic || !sound->audioSourceMusic->IsPlaying()) sound->PlayBGMusic(Sounds::Music);
    }
};

// The app's sound player, made on the first home screen; later ones remove themselves.
void MakeSoundPlayer() {
    // Sits under the persistent root rather than the home shell, so it is not tied to this scene's
    // nodes. Clicks and music get a source each, which lets the music loop on its own.
    Node& node = Runtime::World::Current().PersistentRoot().CreateChild("SoundManager");
    auto& effects = node.AddComponent<Runtime::AudioSource>();
    auto& music = node.AddComponent<Runtime::AudioSource>();
    music.loop = true;
    auto& sound = node.AddComponent<SoundManager>();
    sound.soundType = {{Sounds::ButtonClick, ClickClip}, {Sounds::Music, MusicClip}};
    sound.audioSource = Handle<Runtime::AudioSource>(&effects);
    sound.audioSourceMusic = Handle<Runtime::AudioSource>(&music);
}

// Opens the profile over the backdrop and fetches the profile again.
void OpenProfile(Handle<HomeScript> hs, Handle<UIManagerHomeScreen> ui) {
    // Without a panel nothing changes, so the backdrop cannot come up alone. Pop receives the
    // panel's first child, not the panel itself, so the order of the panel's children matters. A
    // missing ui only skips the fetch.
    if (!hs || !hs->UserProfilePanel) return;
    if (auto* black = hs->BlackPanel.Get()) black->SetActive(true);
    hs->UserProfilePanel->SetActive(true);
    hs->Pop(hs->UserProfilePanel->Child(0), 1);
    if (ui) ui->OnUserProfileClick();
}

// A balance: its icon and the amount.
Text& Balance(Node& header, const std::string& name, const std::string& amountName, float x, const std::string& icon) {
    // Across the 300-wide field the icon covers -150 to -74, the amount -71 to 75 and the add
    // button from BuildHeader 80 to 144. Moving one means checking the other two.
    Node& field = Kit::Image(header, name, Art::Field, {{x, -52}, {300, 84}}).node;
    Kit::Image(field, "Icon", icon, {{-112, 0}, {76, 76}});
    // Room for seven digits between the icon and the field's button.
    Text& amount = Kit::Text(field, amountName, "0", {{2, 0}, {146, 70}},
                             {.size = Kit::Style().type.value + 4, .bold = true, .color = Kit::Style().colour.accent,
                              .align = Text::Align::MiddleLeft})
                       .text;
    amount.wrap = false;
    return amount;
}

// Builds the header's widgets, stores handles to them in screen and wires the taps. BuildHomeShell
// later copies some of these handles into HomeScreenBackend, so they have to be set here first.
void BuildHeader(Node& shell, HomeScript& home, UIManagerHomeScreen& screen) {
    Node& header = Kit::Image(shell, "Header", Art::Bar, {{0, 790}, {1040, 250}}).node;

    Node& avatar = Kit::Group(header, "Avatar", {{-400, 0}, {190, 190}});
    Kit::Image(avatar, "Ring", Art::AvatarRing, {{}, {206, 206}});
    auto& picture = avatar.AddComponent<Runtime::Image>();
    picture.SetSprite(Art::Avatar(GameConstants::Current().AvatarNumber));
    auto& openProfile = avatar.AddComponent<Button>();
    screen.player_image_Homescreen = Handle<Runtime::Image>(&picture);

    Text& name = Kit::Text(header, "Name", "Player", {{-20, 52}, {440, 80}},
                           {.size = 50, .bold = true, .align = Text::Align::MiddleLeft})
                     .text;
    name.wrap = false;
    // Both fields point at the one label, so a change through either shows in the header.
    screen.Username_Homescreen_Text = Handle<Text>(&name);
    screen.playerNameText = Handle<Text>(&name);

    // The inline name editor, in the name's place, and its save button.
    auto input = Kit::Input(header, "NameInput", {{-20, 52}, {440, 84}},
                            {.placeholder = "Your name", .content = Runtime::InputField::ContentType::Name,
                             .characterLimit = 20});
    input.node.SetActive(false);
    screen.playerNameInputField = input;
    // Edit and Save share one spot, and only Edit is active at the start. avatarBottomBase holds
    // the Save button, and the Edit listener below shows it through that field.
    auto editName = Kit::Button(header, "EditName_Btn", "Edit", {290, 52}, Face(Art::Friends, {150, 70}, 34));
    auto saveName = Kit::Button(header, "SaveName_Btn", "Save", {290, 52}, Face(Kit::Style().colour.go, {150, 70}, 34));
    saveName.node.SetActive(false);
    screen.avatarBottomBase = saveName;

    Text& coins = Balance(header, "Coins", "Coins_Homescreen_Text", -120, Art::CoinIcon);
    Text& dizud = Balance(header, "DizudEroz", "Gamercash_Homescreen_Text", 210, Art::DizudIcon);
    screen.Coins_Homescreen_Text = Handle<Text>(&coins);
    screen.Gamercash_Homescreen_Text = Handle<Text>(&dizud);
    // Only the coin field gets an add button. Balance must already have made the node named Coins,
    // because the result of Find is dereferenced directly.
    auto addCoins = Kit::Button(*header.Find("Coins"), "AddCoins_Btn", "+", {112, 0},
                                Face(Kit::Style().colour.go, {64, 64}, Kit::Style().type.button));

    // Under the header while the backend does not answer.
    auto offline = Kit::Button(shell, "OfflineNotice", "Offline: your last known balance. Tap to retry", {0, 625},
                               Face(Kit::Style().colour.stop, {900, 70}, Kit::Style().type.small));
    offline.node.SetActive(false);
    screen.OfflineNotice = offline;

    auto settings = Kit::Button(header, "Settings_Btn", "\xE2\x9A\x99", {455, 52},
                                Kit::RoundButton(Color::Clear(), {96, 96}, 60));

    // The listeners hold handles instead of references and test them on each tap, so a step whose
    // target has gone is skipped.
    Handle<HomeScript> hs(&home);
    Handle<UIManagerHomeScreen> ui(&screen);
    OnClick(openProfile, [hs, ui] { OpenProfile(hs, ui); });
    OnClick(editName.button, [ui, edit = Handle<Node>(&editName.node)] {
        if (!ui) return;
        ui->OnEditUserName();
        if (edit) edit->SetActive(false);
        if (ui->avatarBottomBase) ui->avatarBottomBase->SetActive(true);
    });
    OnClick(saveName.button, [ui, edit = Handle<Node>(&editName.node)] {
        if (ui) ui->OnAvatarContinueButtonClicked();
        if (edit) edit->SetActive(true);
    });
    OnClick(addCoins.button, [hs] {
        if (hs) hs->OnAddCoinButton();
    });
    // Passes the member, not its value: the panels are built after the header, so the field is
    // looked up at the tap.
    OnClick(settings.button, [hs] { OpenOver(hs, &HomeScript::SettingPanel); });
}

void BuildTitle(Node& shell) {
    // Burst and emblem share a centre; the burst comes first to lie behind, with 200 units of it
    // showing around the emblem.
    Kit::Image(shell, "Burst", Art::Burst, {{0, 380}, {760, 760}}).node.AddComponent<StarRotator>().speed = 12;
    Kit::Image(shell, "Emblem", Art::Emblem, {{0, 380}, {360, 360}});
    Kit::Text(shell, "Title", "Ludo Quorra", {{0, 110}, {900, 120}},
              {.size = 96, .bold = true, .color = Kit::Style().colour.accent});
    Kit::Text(shell, "Tagline", "Roll, race and bring all four home", {{0, 30}, {900, 60}},
              {.size = Kit::Style().type.detail, .color = Kit::Style().colour.caption});
}

void BuildPlayButtons(Node& shell, HomeScript& home, UIManagerHomeScreen& screen) {
    auto online = Kit::Button(shell, "PlayOnline_Btn", "Play Online", {0, -190}, Face(Kit::Style().colour.go, {780, 170}, 60));
    home.PlayOnline_Btn = online;
    auto friends = Kit::Button(shell, "PlayWithFriends_Btn", "Play with Friends", {0, -400},
                               Face(Art::Friends, {780, 150}, 52));
    Handle<HomeScript> hs(&home);
    Handle<UIManagerHomeScreen> ui(&screen);
    OnClick(friends.button, [hs, ui] {
        // Checked before anything changes, so the game state stays as it was when there is no
        // panel to open. The state becomes Friends before PlayWithFriendsButton runs, which can
        // therefore rely on it.
        if (!hs || !hs->PrivateRoomPanel) return;
        GameConstants::Current().gamePlayState = GamePlayState::Friends;
        if (ui) ui->PlayWithFriendsButton();
        OpenOver(hs, &HomeScript::PrivateRoomPanel);
    });
}

void BuildDock(Node& shell, HomeScript& home, UIManagerHomeScreen& screen) {
    Node& dock = Kit::Image(shell, "Dock", Art::Bar, {{0, -800}, {1040, 240}}).node;
    Handle<HomeScript> hs(&home);
    // The four buttons stand 260 apart, a quarter of the dock's 1040, so each has an equal share.
    // A fifth would need all the positions changed.
    auto spin = IconButton(dock, "Spin_Btn", {-390, -10}, Art::SpinIcon, "", "Spin");
    auto leaders = IconButton(dock, "LeaderBoard_Btn", {-130, -10}, Art::TrophyIcon, "", "Leaders");
    auto rewards = IconButton(dock, "Rewards_Btn", {130, -10}, Art::GiftIcon, "", "Rewards");
    auto profile = IconButton(dock, "Profile_Btn", {390, -10}, LudoArt::DefaultPicture, "", "Profile");
    OnClick(spin.button, [hs] {
        if (hs) hs->OnSpinWheelTap();
    });
    OnClick(leaders.button, [hs] { OpenOver(hs, &HomeScript::LeaderBoardPanel); });
    OnClick(rewards.button, [hs] { OpenOver(hs, &HomeScript::RedeemPanel); });
    OnClick(profile.button, [hs, ui = Handle<UIManagerHomeScreen>(&screen)] { OpenProfile(hs, ui); });
}

// Every button of the shell clicks.
void AddClicks(Node& shell) {
    // The list is taken once, so buttons added to the shell later stay silent. Toggles are not
    // Buttons and are left out.
    std::vector<Button*> buttons;
    shell.GetComponentsInChildren(buttons, true);
    for (Button* button : buttons)
        button->onClick.AddListener([] {
            if (auto* sound = SoundManager::Instance.Get()) sound->PlaySound(Sounds::ButtonClick);
        });
}

}  // namespace

// Overlay and sprites come first, then the two scripts, then the widgets that store handles in
// them, and last the steps that need the finished tree. Keep that order when adding a panel.
void BuildHomeShell(Node& root) {
    OpenAppOverlay();  // the pop-ups, the loader and the reward pop-ups every panel here uses
    LudoArt::RegisterSprites();
    Art::RegisterSprites();
    // Made only if none is alive, so a return to the home screen keeps the player and its running
    // music.
    if (!SoundManager::Instance) MakeSoundPlayer();
    Node& shell = Kit::Fill(root, "Home");
    auto& background = shell.AddComponent<Runtime::Image>();
    background.SetSprite(Art::Plain);
    background.color = Art::Night;
    auto& home = shell.AddComponent<HomeScript>();
    auto& screen = shell.AddComponent<UIManagerHomeScreen>();
    shell.AddComponent<HomeMusic>();

    BuildTitle(shell);
    BuildHeader(shell, home, screen);
    BuildPlayButtons(shell, home, screen);
    BuildDock(shell, home, screen);
    BuildTutorial(shell);

    // Comes after the home widgets and before the panels, so it dims the former and lies under the
    // latter. Both scripts share this one backdrop, and screen copies the handle only once home's
    // is set.
    Node& black = Kit::Backdrop(shell, "BlackPanel").node;
    black.SetActive(false);
    home.BlackPanel = Handle<Node>(&black);
    screen.BlackPanel = home.BlackPanel;

    BuildProfilePanel(shell, home, screen);
    BuildSettingsPanel(shell, home);
    BuildLoginBonusPanel(shell, screen);
    BuildBlockedPanel(shell, home, screen);
    BuildLeaveGamePanel(shell, home);
#ifdef LUDO_REWARDS_PANELS
    BuildRewardsPanels(shell, home, screen);
#endif
#ifdef LUDO_LEADERBOARD_PANELS
    BuildLeaderboardPanels(shell, home, screen);
#endif
    BuildRewardPopUps(shell, home);
    // Must follow the builders above, or the panels' buttons would get no click sound.
    AddClicks(shell);

    // The direct score and profile requests of this scene reach its name and pictures.
    auto& direct = shell.AddComponent<HomeScreenBackend>();
    // These are copies of handles, so they are taken after the builders have filled screen; a
    // field set later would not reach direct.
    direct.homeScreen = Handle<Runtime::Behaviour>(&screen);
    direct.userNameInput = screen.playerNameInputField;
    direct.userNameText = screen.playerNameText;
    direct.player_image = screen.player_image;
    direct.player_image_Homescreen = screen.player_image_Homescreen;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
