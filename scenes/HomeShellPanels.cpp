// The home shell's panels: profile with the avatar chooser, settings, login bonus, the
// blocked-user panel and the reward pop-ups.
#include "engine/GameConstants.h"
#include "home/HomePanels.h"
#include "home/SettingsPanelView.h"
#include "home/UserProfile.h"
#include "runtime/ui/ScrollRect.h"
#include "scenes/HomeArt.h"
#include "scenes/HomeShellParts.h"
#include "scenes/SceneParts.h"

namespace Com::Zorvani::Pavrelo::Scenes::HomeParts {

using Runtime::Button;
using Runtime::Color;
using Runtime::Handle;
using Runtime::Node;
using Runtime::Text;
using Runtime::Vector2;
namespace Art = HomeArt;

Node& Stretch(Node& parent, const std::string& name) {
    Node& n = parent.CreateChild(name);
    n.rect.anchorMin = {0, 0};
    n.rect.anchorMax = {1, 1};
    n.rect.sizeDelta = {0, 0};
    return n;
}

Text& Caption(Node& parent, const std::string& name, Vector2 pos, Vector2 size, const std::string& text, int fontSize,
              Color color) {
    return AddText(parent, name, pos, size, text, fontSize, color);
}

Button& PillButton(Node& parent, const std::string& name, Vector2 pos, Vector2 size, Color color,
                   const std::string& caption, int fontSize) {
    return AddButton(parent, name, pos, size, Art::Pill, color, caption, fontSize);
}

Button& IconButton(Node& parent, const std::string& name, Vector2 pos, const std::string& icon, const std::string& glyph,
                   const std::string& caption, Color color) {
    Node& n = Place(parent, name, pos, {150, 150});
    AddImage(n, Art::Round, color, true);
    if (!icon.empty()) AddImage(Place(n, "Icon", {}, {110, 110}), icon, Color::White());
    if (!glyph.empty()) Caption(n, "Glyph", {}, {150, 150}, glyph, 64).bold = true;
    if (!caption.empty()) Caption(n, "Caption", {0, -105}, {220, 50}, caption, 34, Art::Caption);
    return n.AddComponent<Button>();
}

Node& PopCard(Node& parent, const std::string& name, Vector2 size) {
    Node& card = Place(parent, name, {}, size);
    AddImage(card, Art::Sheet, Color::White(), true);
    card.rect.localScale = {0, 0, 1};
    card.SetActive(false);
    return card;
}

void OnClick(Button& button, std::function<void()> fn) { button.onClick.AddListener(std::move(fn)); }

namespace {

// A statistic of the profile: its caption above its value.
Text& Stat(Node& card, const std::string& name, Vector2 pos, const std::string& caption, const std::string& icon) {
    Node& cell = Place(card, name, pos, {400, 130});
    AddImage(cell, Art::Field, Color::White());
    Caption(cell, "Label", {0, 34}, {360, 44}, caption, 30, Art::Caption);
    if (!icon.empty()) AddImage(Place(cell, "Icon", {-140, -20}, {56, 56}), icon, Color::White());
    Text& value = Caption(cell, "Value", {20, -22}, {300, 60}, "0", 44, Art::Gold);
    value.bold = true;
    return value;
}

// Places the chooser's avatars in rows of five.
class AvatarGrid : public Runtime::Behaviour {
protected:
    void Update() override {
        for (std::size_t i = 0; i < node().ChildCount(); ++i)
            node().Child(i)->rect.anchoredPosition = {-360.f + 180.f * float(i % 5), 90.f - 180.f * float(i / 5)};
    }
};

std::unique_ptr<Node> AvatarItem() {
    auto item = std::make_unique<Node>("Avatar");
    item->rect.sizeDelta = {150, 150};
    Node& mark = Place(*item, "Mark", {}, {172, 172});
    AddImage(mark, Art::AvatarRing, Color::White());
    mark.SetActive(false);
    AddImage(*item, Art::Avatar(1), Color::White(), true);
    item->AddComponent<Runtime::Toggle>();
    item->AddComponent<AvatarScript>();
    return item;
}

void BuildAvatarSheet(Node& panel, UserProfile& profile) {
    Node& sheet = Place(panel, "AvatarSheet", {0, -500}, {1040, 880});
    AddImage(sheet, Art::Sheet, Color::White(), true);
    Caption(sheet, "Title", {0, 370}, {900, 70}, "Choose your avatar", 50).bold = true;
    Node& preview = Place(sheet, "Preview", {-330, 250}, {150, 150});
    auto& previewImage = AddImage(preview, Art::Avatar(1), Color::White());
    Text& previewName = Caption(sheet, "PreviewName", {80, 250}, {600, 70}, "", 46);
    previewName.alignment = Text::Align::MiddleLeft;
    Node& view = Place(sheet, "AvatarScroll", {0, -20}, {960, 380});
    auto& scroll = view.AddComponent<Runtime::ScrollRect>();
    Node& content = Place(view, "Content", {}, {960, 380});
    content.AddComponent<AvatarGrid>();
    scroll.content = &content;
    auto& group = sheet.AddComponent<Runtime::ToggleGroup>();
    Button& save = PillButton(sheet, "Continue_Btn", {0, -320}, {420, 120}, Art::Play, "Save", 48);
    sheet.SetActive(false);

    profile.AvatarEditPanel = Handle<Node>(&sheet);
    profile.avatarContent = Handle<Node>(&content);
    profile.avatarItem = AvatarItem;
    for (int i = 1; i <= Art::AvatarCount; ++i) profile.avatarSprites.push_back(Art::Avatar(i));
    profile.avatarToggleGroup = Handle<Runtime::ToggleGroup>(&group);
    profile.AvatarScroll = Handle<Runtime::ScrollRect>(&scroll);
    profile.PlayerStaticsImg = Handle<Runtime::Image>(&previewImage);
    profile.PlayerStatisticsName = Handle<Text>(&previewName);
    profile.Continue_Btn = Handle<Button>(&save);
}

}  // namespace

void BuildProfilePanel(Node& layer, HomeScript& home, UIManagerHomeScreen& screen) {
    Node& panel = Stretch(layer, "UserProfilePanel");
    Node& card = PopCard(panel, "ProfileCard", {960, 1420});
    card.SetActive(true);  // the panel itself is hidden; the card pops in when it opens
    auto& profile = panel.AddComponent<UserProfile>();
    home.UserProfilePanel = Handle<Node>(&panel);

    Caption(card, "Title", {0, 630}, {700, 80}, "Profile", 58).bold = true;
    Button& back = PillButton(card, "Back_Btn", {400, 630}, {100, 100}, Art::Danger, "X", 48);
    Node& picture = Place(card, "Picture", {0, 430}, {230, 230});
    AddImage(Place(picture, "Ring", {}, {250, 250}), Art::AvatarRing, Color::White());
    auto& image = AddImage(picture, Art::Avatar(GameConstants::AvatarNumber), Color::White());
    Button& edit = PillButton(card, "Edit_Btn", {0, 265}, {360, 80}, Art::Friends, "Change avatar", 34);
    Text& name = Caption(card, "Name", {0, 170}, {860, 80}, "Player", 54);
    name.bold = true;

    Text& coins = Stat(card, "Coins", {-215, 40}, "Coins", Art::CoinIcon);
    Text& dizud = Stat(card, "DizudEroz", {215, 40}, "Dizud Eroz", Art::DizudIcon);
    Text& xp = Stat(card, "XP", {-215, -110}, "Experience", "");
    Text& wins = Stat(card, "Wins", {215, -110}, "Wins", "");
    Text& losses = Stat(card, "Losses", {-215, -260}, "Losses", "");
    Text& captured = Stat(card, "Captured", {215, -260}, "Tokens captured", "");
    Button& transactions = PillButton(card, "Transaction_Btn", {0, -400}, {520, 100}, Art::Friends, "Transactions", 42);

    Text& getCoins = Caption(card, "GetCoins", {0, -490}, {860, 50}, "Sign in to keep your coins on every phone", 32,
                             Art::Caption);
    Button& google = PillButton(card, "GmailLogin_Btn", {-220, -590}, {380, 100}, Art::Danger, "Google", 40);
    Button& facebook = PillButton(card, "FbLogin_Btn", {220, -590}, {380, 100}, Art::Friends, "Facebook", 40);
    Button& signOut = PillButton(card, "SignOut_Btn", {0, -590}, {420, 100}, Art::Danger, "Sign out", 42);
    signOut.node().SetActive(false);

    BuildAvatarSheet(panel, profile);
    panel.SetActive(false);

    profile.totalScoreText = Handle<Text>(&coins);
    profile.gamerCashText = Handle<Text>(&dizud);
    profile.XP_txt = Handle<Text>(&xp);
    profile.PlayerGameName = Handle<Text>(&name);
    profile.PlayerGameImg = Handle<Runtime::Image>(&image);
    profile.Edit_Btn = Handle<Button>(&edit);
    profile.Back_Btn = Handle<Button>(&back);
    profile.Transaction_Btn = Handle<Button>(&transactions);
    profile.signOutBtn = Handle<Button>(&signOut);
    profile.gmailLoginBtn = Handle<Button>(&google);
    profile.fbLoginBtn = Handle<Button>(&facebook);
    profile.getCoinsText = Handle<Node>(&getCoins.node());
    profile.EditedName = screen.playerNameInputField;

    screen.Username_Text = Handle<Text>(&name);
    screen.Coins_Text = Handle<Text>(&coins);
    screen.GamerCash_Text = Handle<Text>(&dizud);
    screen.Wins_Text = Handle<Text>(&wins);
    screen.Loses_Text = Handle<Text>(&losses);
    screen.OpponentsCaptured_Text = Handle<Text>(&captured);
    screen.player_image = Handle<Runtime::Image>(&image);

    // The sheet comes back where it opens each time the avatar is to be changed, and
    // closes once the choice is saved.
    Handle<Node> sheet = profile.AvatarEditPanel;
    const Vector2 sheetAt = sheet->rect.anchoredPosition;
    OnClick(edit, [sheet, sheetAt] {
        if (sheet) sheet->rect.anchoredPosition = sheetAt;
    });
    OnClick(*profile.Continue_Btn, [sheet] {
        if (sheet) sheet->SetActive(false);
    });
}

void BuildSettingsPanel(Node& layer, HomeScript& home) {
    Node& card = PopCard(layer, "SettingPanel", {860, 900});
    Caption(card, "Title", {0, 360}, {700, 80}, "Settings", 58).bold = true;
    auto& view = card.AddComponent<SettingsPanelView>();
    view.termsnConditionsBtn =
        Handle<Button>(&PillButton(card, "Terms_Btn", {0, 170}, {620, 110}, Art::Friends, "Terms & Conditions", 40));
    view.privacyPolicyBtn =
        Handle<Button>(&PillButton(card, "Privacy_Btn", {0, 30}, {620, 110}, Art::Friends, "Privacy Policy", 40));
    view.supportBtn = Handle<Button>(&PillButton(card, "Support_Btn", {0, -110}, {620, 110}, Art::Friends, "Support", 40));
    Button& close = PillButton(card, "SettingsBack_Btn", {0, -320}, {360, 110}, Art::Play, "Close", 44);
    home.SettingPanel = Handle<Node>(&card);
    Handle<HomeScript> hs(&home);
    OnClick(close, [hs] {
        if (!hs) return;
        if (auto* black = hs->BlackPanel.Get()) black->SetActive(false);
        hs->Pop(hs->SettingPanel.Get(), 0);
    });
}

void BuildLoginBonusPanel(Node& layer, UIManagerHomeScreen& screen) {
    Node& panel = Stretch(layer, "LoginBonusPanel");
    AddImage(panel, Art::Dim, Color::White(), true);
    Node& card = Place(panel, "Card", {}, {820, 720});
    AddImage(card, Art::Sheet, Color::White(), true);
    Caption(card, "Title", {0, 260}, {700, 80}, "Welcome back!", 56).bold = true;
    Caption(card, "Message", {0, 160}, {700, 60}, "Your sign-in bonus", 40, Art::Caption);
    AddImage(Place(card, "Coin", {-120, 20}, {120, 120}), Art::CoinIcon, Color::White());
    Text& amount = Caption(card, "Amount", {70, 20}, {300, 100}, "0", 72, Art::Gold);
    amount.bold = true;
    Button& claim = PillButton(card, "ClaimNow_Btn", {0, -230}, {420, 120}, Art::Play, "Claim now", 48);
    auto& view = panel.AddComponent<LoginBonusPanelView>();
    view.loginBonusCoins = Handle<Text>(&amount);
    view.claimNowBtn = Handle<Button>(&claim);
    panel.SetActive(false);
    screen.loginBonusPanel = Handle<Node>(&panel);
}

void BuildBlockedPanel(Node& layer, HomeScript& home, UIManagerHomeScreen& screen) {
    Node& card = PopCard(layer, "BlockUserPanel", {860, 720});
    Caption(card, "Title", {0, 260}, {700, 80}, "Account blocked", 56, Art::Danger).bold = true;
    Text& text = Caption(card, "BlockUserText", {0, 40}, {720, 280},
                         "This account has been blocked. Please write to our support team if you think this is a "
                         "mistake.",
                         40);
    Button& quit = PillButton(card, "BlockUserQuit", {0, -240}, {360, 120}, Art::Danger, "Quit", 48);
    card.AddComponent<BlockUser>().BlockUserQuit = Handle<Button>(&quit);
    home.BlockUserPanel = Handle<Node>(&card);
    home.BlockUserText = Handle<Text>(&text);
    screen.BlockUserPanel = home.BlockUserPanel;
}

namespace {

std::unique_ptr<Node> RewardPopUp() {
    auto popup = std::make_unique<Node>("WinPopUp");
    popup->rect.sizeDelta = {800, 680};
    popup->rect.localScale = {0, 0, 1};
    AddImage(*popup, Art::Sheet, Color::White(), true);
    Caption(*popup, "Title", {0, 240}, {700, 80}, "Congratulations!", 56, Art::Gold).bold = true;
    Caption(*popup, "Message", {0, 150}, {700, 60}, "You have won", 40, Art::Caption);
    Node& coins = Place(*popup, "Coins", {0, 30}, {140, 140});
    AddImage(coins, Art::CoinIcon, Color::White());
    Node& gamer = Place(*popup, "GamerCoins", {0, 30}, {140, 140});
    AddImage(gamer, Art::DizudIcon, Color::White());
    gamer.SetActive(false);
    Text& amount = Caption(*popup, "Amt_Txt", {0, -100}, {720, 90}, "", 60);
    amount.bold = true;
    Button& done = PillButton(*popup, "Done_Btn", {0, -240}, {360, 110}, Art::Play, "Done", 46);
    auto& reward = popup->AddComponent<ClaimedReward>();
    reward.Done_Btn = Handle<Button>(&done);
    reward.Amt_Txt = Handle<Text>(&amount);
    reward.Coins = Handle<Node>(&coins);
    reward.GamerCoins = Handle<Node>(&gamer);
    return popup;
}

}  // namespace

void BuildRewardPopUps(Node& layer, HomeScript& home) {
    Node& clones = Stretch(layer, "WinPopUpClones");
    Node& backdrop = Stretch(clones, "Backdrop");
    AddImage(backdrop, Art::Dim, Color::White(), true);
    backdrop.SetActive(false);
    home.WinPopUpClones = Handle<Node>(&clones);
    home.WinPopUp = RewardPopUp;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes::HomeParts
