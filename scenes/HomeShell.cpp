// The home screen of "HomeScene": the header with the avatar, name and both balances, the
// title, the play buttons and the dock, then the panels above them.
#include <vector>

#include "account/ErrorPopupPanelView.h"
#include "account/LogoutUserPanelView.h"
#include "backend/ui/ProgressLoading.h"
#include "engine/GameConstants.h"
#include "home/SoundManager.h"
#include "home/UiUtilities.h"
#include "runtime/core/World.h"
#include "runtime/ui/Effects.h"
#include "scenes/AppScenes.h"
#include "scenes/HomeArt.h"
#include "scenes/HomeShellParts.h"
#include "scenes/SceneParts.h"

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
    void Start() override {
        if (auto* sound = SoundManager::Instance.Get())
            if (!sound->audioSourceMusic || !sound->audioSourceMusic->IsPlaying()) sound->PlayBGMusic(Sounds::Music);
    }
};

// The app's sound player, made on the first home screen; later ones remove themselves.
void MakeSoundPlayer() {
    Node& node = Runtime::World::Current().PersistentRoot().CreateChild("SoundManager");
    auto& effects = node.AddComponent<Runtime::AudioSource>();
    auto& music = node.AddComponent<Runtime::AudioSource>();
    music.loop = true;
    auto& sound = node.AddComponent<SoundManager>();
    sound.soundType = {{Sounds::ButtonClick, ClickClip}, {Sounds::Music, MusicClip}};
    sound.audioSource = Handle<Runtime::AudioSource>(&effects);
    sound.audioSourceMusic = Handle<Runtime::AudioSource>(&music);
}

// A balance: its icon, the amount and, for coins, the add button.
Text& Balance(Node& header, const std::string& name, float x, const std::string& icon) {
    Node& field = Place(header, name, {x, -52}, {300, 84});
    AddImage(field, Art::Field, Color::White());
    AddImage(Place(field, "Icon", {-112, 0}, {76, 76}), icon, Color::White());
    Text& amount = Caption(field, "Amount", {0, 0}, {150, 70}, "0", 44, Art::Gold);
    amount.bold = true;
    amount.alignment = Text::Align::MiddleLeft;
    return amount;
}

void BuildHeader(Node& shell, HomeScript& home, UIManagerHomeScreen& screen) {
    Node& header = Place(shell, "Header", {0, 790}, {1040, 250});
    AddImage(header, Art::Bar, Color::White());

    Node& avatar = Place(header, "Avatar", {-400, 0}, {190, 190});
    AddImage(Place(avatar, "Ring", {}, {206, 206}), Art::AvatarRing, Color::White());
    auto& picture = AddImage(avatar, Art::Avatar(GameConstants::AvatarNumber), Color::White(), true);
    auto& openProfile = avatar.AddComponent<Button>();
    screen.player_image_Homescreen = Handle<Runtime::Image>(&picture);

    Text& name = Caption(header, "Name", {-20, 52}, {440, 80}, "Player", 50);
    name.bold = true;
    name.alignment = Text::Align::MiddleLeft;
    name.wrap = false;
    screen.Username_Homescreen_Text = Handle<Text>(&name);
    screen.playerNameText = Handle<Text>(&name);

    // The inline name editor, in the name's place, and its save button.
    Node& input = Place(header, "NameInput", {-20, 52}, {440, 84});
    AddImage(input, Art::Field, Color::White(), true);
    auto& field = input.AddComponent<Runtime::InputField>();
    field.characterLimit = 20;
    field.contentType = Runtime::InputField::ContentType::Name;
    Text& typed = Caption(input, "Text", {0, 0}, {400, 70}, "", 42);
    typed.alignment = Text::Align::MiddleLeft;
    field.textComponent = &typed;
    input.SetActive(false);
    screen.playerNameInputField = Handle<Runtime::InputField>(&field);
    Button& editName = PillButton(header, "EditName_Btn", {290, 52}, {150, 70}, Art::Friends, "Edit", 34);
    Button& saveName = PillButton(header, "SaveName_Btn", {290, 52}, {150, 70}, Art::Play, "Save", 34);
    saveName.node().SetActive(false);
    screen.avatarBottomBase = Handle<Node>(&saveName.node());

    Text& coins = Balance(header, "Coins", -120, Art::CoinIcon);
    Text& dizud = Balance(header, "DizudEroz", 210, Art::DizudIcon);
    screen.Coins_Homescreen_Text = Handle<Text>(&coins);
    screen.Gamercash_Homescreen_Text = Handle<Text>(&dizud);
    Button& addCoins = PillButton(*header.Find("Coins"), "AddCoins_Btn", {112, 0}, {64, 64}, Art::Play, "+", 44);

    Button& settings = IconButton(header, "Settings_Btn", {455, 52}, "", "\xE2\x9A\x99", "", Art::CardColour);
    settings.node().rect.sizeDelta = {90, 90};

    Handle<HomeScript> hs(&home);
    Handle<UIManagerHomeScreen> ui(&screen);
    OnClick(openProfile, [hs, ui] {
        if (!hs || !hs->UserProfilePanel) return;
        if (auto* black = hs->BlackPanel.Get()) black->SetActive(true);
        hs->UserProfilePanel->SetActive(true);
        hs->Pop(hs->UserProfilePanel->Child(0), 1);
        if (ui) ui->OnUserProfileClick();
    });
    OnClick(editName, [ui, edit = Handle<Node>(&editName.node())] {
        if (!ui) return;
        ui->OnEditUserName();
        if (edit) edit->SetActive(false);
        if (ui->avatarBottomBase) ui->avatarBottomBase->SetActive(true);
    });
    OnClick(saveName, [ui, edit = Handle<Node>(&editName.node())] {
        if (ui) ui->OnAvatarContinueButtonClicked();
        if (edit) edit->SetActive(true);
    });
    OnClick(addCoins, [hs] {
        if (hs) hs->OnAddCoinButton();
    });
    OnClick(settings, [hs] {
        if (!hs || !hs->SettingPanel) return;
        if (auto* black = hs->BlackPanel.Get()) black->SetActive(true);
        hs->Pop(hs->SettingPanel.Get(), 1);
    });
}

void BuildTitle(Node& shell) {
    Node& burst = Place(shell, "Burst", {0, 380}, {760, 760});
    AddImage(burst, Art::Burst, Color::White());
    burst.AddComponent<StarRotator>().speed = 12;
    AddImage(Place(shell, "Emblem", {0, 380}, {360, 360}), Art::Emblem, Color::White());
    Text& title = Caption(shell, "Title", {0, 110}, {900, 120}, "Ludo Quorra", 96, Art::Gold);
    title.bold = true;
    Caption(shell, "Tagline", {0, 30}, {900, 60}, "Roll, race and bring all four home", 38, Art::Caption);
}

// Opens a panel the home script knows over the backdrop, when the scene has one.
void OpenOver(Handle<HomeScript> hs, Handle<Node> HomeScript::*panel) {
    if (!hs) return;
    Node* target = ((*hs).*panel).Get();
    if (!target) return;
    if (auto* black = hs->BlackPanel.Get()) black->SetActive(true);
    hs->Pop(target, 1);
}

void BuildPlayButtons(Node& shell, HomeScript& home, UIManagerHomeScreen& screen) {
    Button& online = PillButton(shell, "PlayOnline_Btn", {0, -190}, {780, 170}, Art::Play, "Play Online", 60);
    home.PlayOnline_Btn = Handle<Button>(&online);
    Button& friends = PillButton(shell, "PlayWithFriends_Btn", {0, -400}, {780, 150}, Art::Friends, "Play with Friends", 52);
    Handle<HomeScript> hs(&home);
    Handle<UIManagerHomeScreen> ui(&screen);
    OnClick(friends, [hs, ui] {
        if (!hs || !hs->PrivateRoomPanel) return;
        GameConstants::gamePlayState = GamePlayState::Friends;
        if (ui) ui->PlayWithFriendsButton();
        OpenOver(hs, &HomeScript::PrivateRoomPanel);
    });
}

void BuildDock(Node& shell, HomeScript& home) {
    Node& dock = Place(shell, "Dock", {0, -800}, {1040, 240});
    AddImage(dock, Art::Bar, Color::White());
    Handle<HomeScript> hs(&home);
    Button& spin = IconButton(dock, "Spin_Btn", {-390, 20}, Art::SpinIcon, "", "Spin", Art::CardColour);
    Button& leaders = IconButton(dock, "LeaderBoard_Btn", {-130, 20}, Art::TrophyIcon, "", "Leaders", Art::CardColour);
    Button& rewards = IconButton(dock, "Rewards_Btn", {130, 20}, Art::GiftIcon, "", "Rewards", Art::CardColour);
    Button& profile = IconButton(dock, "Profile_Btn", {390, 20}, Art::Avatar(1), "", "Profile", Art::CardColour);
    OnClick(spin, [hs] {
        if (hs) hs->OnSpinWheelTap();
    });
    OnClick(leaders, [hs] { OpenOver(hs, &HomeScript::LeaderBoardPanel); });
    OnClick(rewards, [hs] { OpenOver(hs, &HomeScript::RedeemPanel); });
    OnClick(profile, [avatar = Handle<Node>(shell.FindPath("Header/Avatar"))] {
        if (auto* a = avatar.Get())
            if (auto* b = a->GetComponent<Button>()) b->onClick.Invoke();
    });
}

// Every button of the shell clicks.
void AddClicks(Node& shell) {
    std::vector<Button*> buttons;
    shell.GetComponentsInChildren(buttons, true);
    for (Button* button : buttons)
        button->onClick.AddListener([] {
            if (auto* sound = SoundManager::Instance.Get()) sound->PlaySound(Sounds::ButtonClick);
        });
}

}  // namespace

void BuildHomeShell(Node& root) {
    Art::RegisterSprites();
    if (!SoundManager::Instance) MakeSoundPlayer();
    Node& shell = Stretch(root, "Home");
    AddImage(shell, Art::Plain, Art::Night);
    auto& home = shell.AddComponent<HomeScript>();
    auto& screen = shell.AddComponent<UIManagerHomeScreen>();
    shell.AddComponent<HomeMusic>();

    BuildTitle(shell);
    BuildHeader(shell, home, screen);
    BuildPlayButtons(shell, home, screen);
    BuildDock(shell, home);
    BuildTutorial(shell);

    Node& black = Stretch(shell, "BlackPanel");
    AddImage(black, Art::Dim, Color::White(), true);
    black.SetActive(false);
    home.BlackPanel = Handle<Node>(&black);
    screen.BlackPanel = home.BlackPanel;

    BuildProfilePanel(shell, home, screen);
    BuildSettingsPanel(shell, home);
    BuildLoginBonusPanel(shell, screen);
    BuildBlockedPanel(shell, home, screen);
    BuildRewardPopUps(shell, home);
    AddClicks(shell);

    ErrorPopupPanelView::Create(shell);
    LogoutUserPanelView::Create(shell);
    ProgressLoading::Create(shell);
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
