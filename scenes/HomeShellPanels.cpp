// The home shell's panels, built with the panel kit: profile with the avatar chooser,
// settings with the sound switches and links, login bonus, the blocked-user panel and the
// reward pop-ups.
#include "engine/GameConstants.h"
#include "home/HomePanels.h"
#include "home/SettingsPanelView.h"
#include "home/Toggle_Script.h"
#include "kit/Modal.h"
#include "home/UserProfile.h"
#include "runtime/ui/Effects.h"
#include "scenes/HomeArt.h"
#include "scenes/HomeShellParts.h"
#include "ui/RewardPopUps.h"

namespace Com::Zorvani::Pavrelo::Scenes::HomeParts {

using Runtime::Button;
using Runtime::Color;
using Runtime::Handle;
using Runtime::Node;
using Runtime::Text;
using Runtime::Vector2;
namespace Art = HomeArt;

// Builds the home shell's panels as node trees from kit parts and stores handles to those parts in
// the script components, HomeScript and UIManagerHomeScreen, which work with them afterwards.
// OpenOver and CloseOver pair a panel with the home script's one backdrop; the other small helpers
// make button faces, tiles and click wiring. The click handlers capture handles, not references,
// and these are tested before use, so a click after the target has gone does nothing. Avatar tiles
// and reward pop-ups are handed over as functions and are built when those are called.
Kit::ButtonStyle Face(Color tint, Vector2 size, int fontSize) {
    // The tint is compared by value, so the style's go colour picks the kit's default style and
    // another colour the plain shape. Size, font and weight are written after the choice, so they
    // hold for both.
    Kit::ButtonStyle style = tint == Kit::Style().colour.go ? Kit::ButtonStyle{} : Kit::PlainButton(tint, size);
    style.size = size;
    style.fontSize = fontSize;
    style.bold = true;
    return style;
}

Kit::ButtonPart IconButton(Node& parent, const std::string& name, Vector2 at, const std::string& icon,
                           const std::string& glyph, const std::string& caption) {
    // The button is the whole tile (the disc and the caption under it), so a tap on the
    // caption counts and the caption lies on the tile, not beside its disc.
    const float tile = caption.empty() ? 150 : 210;
    // With a caption the tile is 210 high and the disc's centre moves up by (210 - 150) / 2 = 30,
    // so the disc spans -45 to 105. The caption, centred at -105 + 25 = -80, spans -105 to -55,
    // just below it. Without one the tile is 150 high and the disc fills its height.
    Kit::ButtonStyle clear = Kit::PlainButton(Color::Clear(), {220, tile});
    clear.labelName = "Glyph";
    clear.fontSize = 64;
    clear.labelInset = {80, tile - 140};
    Kit::ButtonPart button = Kit::Button(parent, name, "", at, clear);
    Node& disc = Kit::Image(button.node, "Disc", Kit::Art::Disc, {{0, (tile - 150) / 2}, {150, 150}}, {Art::CardColour}).node;
    disc.SetSiblingIndex(0);  // under the glyph
    button.label.text = glyph;
    button.label.node().rect.anchoredPosition = {0, (tile - 150) / 2};
    if (!icon.empty()) Kit::Image(disc, "Icon", icon, {{}, {110, 110}});
    if (!caption.empty())
        Kit::Text(button.node, "Caption", caption, {{0, -(tile / 2) + 25}, {220, 50}},
                  {.size = Kit::Style().type.small, .color = Kit::Style().colour.caption});
    return button;
}

// Adds a listener and leaves earlier ones in place, so two calls on one button run both functions.
// The function is kept beyond this call, so it must not capture references to a builder's locals.
void OnClick(Button& button, std::function<void()> fn) { button.onClick.AddListener(std::move(fn)); }

// The member pointer is read when the click comes, not when it is wired, so a panel assigned to
// the home script later is still found. A missing panel returns before the backdrop is shown;
// otherwise the backdrop would come up alone.
void OpenOver(Handle<HomeScript> hs, Handle<Node> HomeScript::*panel) {
    if (!hs) return;
    Node* target = ((*hs).*panel).Get();
    if (!target) return;
    if (auto* black = hs->BlackPanel.Get()) black->SetActive(true);
    hs->Pop(target, 1);
}

// Mirrors OpenOver, with 0 in place of 1 as Pop's second argument. The backdrop is one node shared
// by the panels opened this way, so closing one of them hides it even if another is still open.
void CloseOver(Handle<HomeScript> hs, Handle<Node> HomeScript::*panel) {
    if (!hs) return;
    if (auto* black = hs->BlackPanel.Get()) black->SetActive(false);
    hs->Pop(((*hs).*panel).Get(), 0);
}

namespace {

// A statistic of the profile: its caption above its value.
Text& Stat(Node& card, const std::string& name, Vector2 at, const std::string& caption, const std::string& icon) {
    // The value's text is returned because the caller hands it to the scripts that write the
    // figure; "0" shows until then. An empty icon name leaves the picture out.
    Node& cell = Kit::Image(card, name, Art::Field, {at, {400, 130}}).node;
    Kit::Text(cell, "Label", caption, {{0, 34}, {360, 44}},
              {.size = Kit::Style().type.small, .color = Kit::Style().colour.caption});
    if (!icon.empty()) Kit::Image(cell, "Icon", icon, {{-140, -20}, {56, 56}});
    return Kit::Text(cell, "Value", "0", {{20, -22}, {300, 60}},
                     {.size = Kit::Style().type.button, .bold = true, .color = Kit::Style().colour.accent})
        .text;
}

// Places the chooser's avatars in rows of five.
class AvatarGrid : public Runtime::Behaviour {
protected:
    // Places are set anew at each update, so avatars added or removed after the sheet is built
    // fall into line without a separate call.
    void Update() override {
        // Integer division gives the row and the remainder the column: i = 7 is column 2 of row 1,
        // so x = -360 + 360 = 0 and y = 90 - 180 = -90. The step of 180 leaves 30 between tiles of
        // 150.
        for (std::size_t i = 0; i < node().ChildCount(); ++i)
            node().Child(i)->rect.anchoredPosition = {-360.f + 180.f * float(i % 5), 90.f - 180.f * float(i / 5)};
    }
};

// UserProfile gets this function to make one chooser tile. The caller owns the returned node,
// which has no parent yet and starts with the first avatar's picture.
std::unique_ptr<Node> AvatarItem() {
    auto item = std::make_unique<Node>("Avatar");
    item->rect.sizeDelta = {150, 150};
    // The ring is 172 wide round a tile of 150, so it stands out by 11 on each side. It starts
    // inactive, so a new tile looks unpicked.
    Node& mark = Kit::Image(*item, "Mark", Art::AvatarRing, {{}, {172, 172}}).node;
    mark.SetActive(false);
    auto& picture = item->AddComponent<Runtime::Image>();
    picture.SetSprite(Art::Avatar(1));
    item->AddComponent<Runtime::Toggle>();
    item->AddComponent<AvatarScript>();
    return item;
}

// Fills the UserProfile fields the chooser works with, so that component must exist first. The
// sheet goes under the same panel as the profile card, so hiding the panel hides both.
void BuildAvatarSheet(Node& panel, UserProfile& profile) {
    Kit::PanelPart sheet = Kit::Panel(panel, "AvatarSheet", {.size = {1040, 880}, .at = {0, -500},
                                                             .title = "Choose your avatar",
                                                             .titleBox = Kit::Box{{0, 370}, {900, 70}}});
    auto preview = Kit::Image(sheet.card, "Preview", Art::Avatar(1), {{-330, 250}, {150, 150}});
    auto previewName = Kit::Text(sheet.card, "PreviewName", "", {{80, 250}, {600, 70}},
                                 {.size = Kit::Style().type.heading, .align = Text::Align::MiddleLeft});
    Node& view = Kit::Group(sheet.card, "AvatarScroll", {{0, -20}, {960, 380}});
    auto& scroll = view.AddComponent<Runtime::ScrollRect>();
    // Content and view are both 960 by 380. Two rows centred at 90 and -90 reach from 165 to -165
    // and fit within the view's 190 each way; a third would be centred at -270, outside it.
    Node& content = Kit::Group(view, "Content", {{}, {960, 380}});
    content.AddComponent<AvatarGrid>();
    scroll.content = &content;
    auto& group = sheet.card.AddComponent<Runtime::ToggleGroup>();
    auto save = Kit::Button(sheet.card, "Continue_Btn", "Save", {0, -320}, Face(Kit::Style().colour.go, {420, 120}));

    profile.AvatarEditPanel = sheet;
    profile.avatarContent = Handle<Node>(&content);
    profile.avatarItem = AvatarItem;
    // Art::Avatar is called with numbers from 1 while the vector counts from 0, so avatar n lies
    // at index n - 1. The loop appends, so a second run on the same profile would double the list.
    for (int i = 1; i <= Art::AvatarCount; ++i) profile.avatarSprites.push_back(Art::Avatar(i));
    profile.avatarToggleGroup = Handle<Runtime::ToggleGroup>(&group);
    profile.AvatarScroll = Handle<Runtime::ScrollRect>(&scroll);
    profile.PlayerStaticsImg = preview;
    profile.PlayerStatisticsName = previewName;
    profile.Continue_Btn = save;
}

}  // namespace

void BuildProfilePanel(Node& layer, HomeScript& home, UIManagerHomeScreen& screen) {
    Node& panel = Kit::Fill(layer, "UserProfilePanel");
    // The card is built visible because the panel around it is the node that opens and closes;
    // that one is switched off below, once the tree is complete.
    Kit::PanelPart card =
        Kit::Panel(panel, "ProfileCard", {.size = {960, 1420}, .title = "Profile", .hidden = false, .shrunk = true});
    Kit::MakeModal(panel);
    auto& profile = panel.AddComponent<UserProfile>();
    home.UserProfilePanel = Handle<Node>(&panel);
    const Kit::Colours& colour = Kit::Style().colour;

    auto back = Kit::CloseButton(card.card, "Back_Btn", {960, 1420});
    Node& picture = Kit::Group(card.card, "Picture", {{0, 430}, {230, 230}});
    Kit::Image(picture, "Ring", Art::AvatarRing, {{}, {250, 250}});
    auto& image = picture.AddComponent<Runtime::Image>();
    image.SetSprite(Art::Avatar(GameConstants::Current().AvatarNumber));
    auto edit = Kit::Button(card.card, "Edit_Btn", "Change avatar", {0, 248}, Face(Art::Friends, {360, 80}, 34));
    auto name = Kit::Text(card.card, "Name", "Player", {{0, 160}, {860, 80}}, {.size = 54, .bold = true});

    Text& coins = Stat(card.card, "Coins", {-215, 40}, "Coins", Art::CoinIcon);
    Text& dizud = Stat(card.card, "DizudEroz", {215, 40}, "Dizud Eroz", Art::DizudIcon);
    Text& xp = Stat(card.card, "XP", {-215, -110}, "Experience", "");
    Text& wins = Stat(card.card, "Wins", {215, -110}, "Wins", "");
    Text& losses = Stat(card.card, "Losses", {-215, -260}, "Losses", "");
    Text& captured = Stat(card.card, "Captured", {215, -260}, "Tokens captured", "");
    auto transactions =
        Kit::Button(card.card, "Transaction_Btn", "Transactions", {0, -400}, Face(Art::Friends, {520, 100}, 42));

    auto getCoins = Kit::Text(card.card, "GetCoins", "Sign in to keep your coins on every phone", {{0, -490}, {860, 50}},
                              {.size = Kit::Style().type.small, .color = colour.caption});
    // The sign-in services in the sign-in view's colours.
    auto google = Kit::Button(card.card, "GmailLogin_Btn", "Google", {-220, -590}, Face(Color::White(), {380, 100}, 40));
    google.label.color = Color::Hex(0x333333);
    auto facebook = Kit::Button(card.card, "FbLogin_Btn", "Facebook", {220, -590}, Face(Color::Hex(0x3b5998), {380, 100}, 40));
    // Sign out shares the row of the two sign-in buttons and would lie across both: it spans -210
    // to 210, while they begin 30 either side of the centre. It starts hidden, so the tree begins
    // in its signed-out form.
    auto signOut = Kit::Button(card.card, "SignOut_Btn", "Sign out", {0, -590}, Face(colour.stop, {420, 100}, 42));
    signOut.node.SetActive(false);

    // Has to run before the click wiring at the end, which reads AvatarEditPanel and dereferences
    // Continue_Btn, both set in there. Coming after the card, the sheet also lies in front of it.
    BuildAvatarSheet(panel, profile);
    panel.SetActive(false);

    profile.totalScoreText = Handle<Text>(&coins);
    profile.gamerCashText = Handle<Text>(&dizud);
    profile.XP_txt = Handle<Text>(&xp);
    profile.PlayerGameName = name;
    profile.PlayerGameImg = Handle<Runtime::Image>(&image);
    profile.Edit_Btn = edit;
    profile.Back_Btn = back;
    profile.Transaction_Btn = transactions;
    profile.signOutBtn = signOut;
    profile.gmailLoginBtn = google;
    profile.fbLoginBtn = facebook;
    profile.getCoinsText = getCoins;
    // Copies the handle as it is now, so the screen's name field must be set before this panel is
    // built.
    profile.EditedName = screen.playerNameInputField;

    // These are the very nodes the profile holds, so name, coins, Dizud Eroz and picture can be
    // written from either script and the last write shows. Wins, losses and captures go to the
    // screen alone, experience to the profile alone.
    screen.Username_Text = name;
    screen.Coins_Text = Handle<Text>(&coins);
    screen.GamerCash_Text = Handle<Text>(&dizud);
    screen.Wins_Text = Handle<Text>(&wins);
    screen.Loses_Text = Handle<Text>(&losses);
    screen.OpponentsCaptured_Text = Handle<Text>(&captured);
    screen.player_image = Handle<Runtime::Image>(&image);

    // The sheet comes back where it opens each time the avatar is to be changed, and
    // closes once the choice is saved.
    Handle<Node> sheet = profile.AvatarEditPanel;
    // Read now, while the sheet stands where it was built; read inside the click it would give
    // wherever the sheet had been moved to. The click only puts the sheet back in place and does
    // not activate it.
    const Vector2 sheetAt = sheet->rect.anchoredPosition;
    OnClick(edit.button, [sheet, sheetAt] {
        if (sheet) sheet->rect.anchoredPosition = sheetAt;
    });
    OnClick(*profile.Continue_Btn, [sheet] {
        if (sheet) sheet->SetActive(false);
    });
}

namespace {

// One of the player's sound switches, drawn as the kit's switch: its picture shows the state
// (the knob is part of it, so the moving handle is a clear stand-in and the state needs no word).
void SoundSwitch(Node& card, const std::string& name, const std::string& caption, float y, bool on,
                 std::function<void(bool)> changed) {
    Kit::Text(card, name + "Label", caption, {{-130, y}, {360, 70}}, {.align = Text::Align::MiddleLeft});
    auto box = Kit::Image(card, name, on ? Kit::Art::SwitchOn : Kit::Art::SwitchOff, {{200, y}, {120, 64}},
                          {.catchesTaps = true});
    auto knob = Kit::Image(box.node, "Handle", Kit::Art::Disc, {{-28, 0}, {52, 52}}, {Color::Clear()});
    auto onText = Kit::Text(box.node, "OnText", "", {{}, {1, 1}});
    auto offText = Kit::Text(box.node, "OffText", "", {{}, {1, 1}});
    auto& toggle = box.node.AddComponent<Runtime::Toggle>();
    // Set without notice and before the listener is added, so showing the stored state does not
    // write it back through the callback.
    toggle.SetIsOnWithoutNotify(on);
    toggle.onValueChanged.AddListener(std::move(changed));
    auto& look = box.node.AddComponent<Toggle_Script>();
    look.uiHandle = knob;
    look.Handle = knob;
    look.UIHandle = knob;
    look.BG = box;
    look.OnText = onText;
    look.OffText = offText;
    look.BG_On = Kit::Art::SwitchOn, look.BG_Off = Kit::Art::SwitchOff, look.Handle_On = Kit::Art::Disc, look.Handle_Off = Kit::Art::Disc;
}

}  // namespace

void BuildSettingsPanel(Node& layer, HomeScript& home) {
    Kit::PanelPart card = Kit::Panel(layer, "SettingPanel", {.size = {860, 900}, .title = "Settings", .shrunk = true});
    Kit::MakeModal(card.node);
    auto& view = card.node.AddComponent<SettingsPanelView>();
    auto& sink = Runtime::AudioSink::Device();
    // The switches start from what the audio device holds when the panel is built. The callbacks
    // capture nothing and ask for the device again, so a flip goes straight to it.
    SoundSwitch(card.card, "SoundToggle", "Sound", 220, sink.SoundOn(),
                [](bool on) { Runtime::AudioSink::Device().SetSoundOn(on); });
    SoundSwitch(card.card, "MusicToggle", "Music", 110, sink.MusicOn(),
                [](bool on) { Runtime::AudioSink::Device().SetMusicOn(on); });
    const Color link = Art::Friends;
    view.termsnConditionsBtn = Kit::Button(card.card, "Terms_Btn", "Terms & Conditions", {0, -30}, Face(link, {620, 110}, 40));
    view.privacyPolicyBtn = Kit::Button(card.card, "Privacy_Btn", "Privacy Policy", {0, -170}, Face(link, {620, 110}, 40));
    view.supportBtn = Kit::Button(card.card, "Support_Btn", "Support", {0, -310}, Face(link, {620, 110}, 40));
    auto close = Kit::CloseButton(card.card, "SettingsBack_Btn", {860, 900});
    home.SettingPanel = card;
    Handle<HomeScript> hs(&home);
    OnClick(close.button, [hs] { CloseOver(hs, &HomeScript::SettingPanel); });
}

void BuildLoginBonusPanel(Node& layer, UIManagerHomeScreen& screen) {
    Kit::PanelPart panel = Kit::Panel(layer, "LoginBonusPanel",
                                      {.size = {820, 720}, .title = "Welcome back!", .message = "Your sign-in bonus",
                                       .messageStyle = {.color = Kit::Style().colour.caption},
                                       .messageBox = Kit::Box{{0, 160}, {700, 60}},
                                       .backdrop = Kit::PanelStyle::Backdrop::Around});
    Kit::Image(panel.card, "Coin", Art::CoinIcon, {{-120, 20}, {120, 120}});
    auto amount = Kit::Text(panel.card, "Amount", "0", {{70, 20}, {300, 100}},
                            {.size = 72, .bold = true, .color = Kit::Style().colour.accent});
    auto claim = Kit::Button(panel.card, "ClaimNow_Btn", "Claim now", {0, -230}, Face(Kit::Style().colour.go, {420, 120}));
    Kit::MakeModal(panel.node);
    auto& view = panel.node.AddComponent<LoginBonusPanelView>();
    view.loginBonusCoins = amount;
    view.claimNowBtn = claim;
    screen.loginBonusPanel = panel;
}

void BuildBlockedPanel(Node& layer, HomeScript& home, UIManagerHomeScreen& screen) {
    Kit::PanelPart card = Kit::Panel(
        layer, "BlockUserPanel",
        {.size = {860, 720}, .title = "Account blocked", .titleStyle = {.size = Kit::Style().type.title, .bold = true},
         .shrunk = true});
    auto text = Kit::Text(card.card, "BlockUserText",
                          "This account has been blocked. Please write to our support team if you think this is a "
                          "mistake.",
                          {{0, 40}, {720, 280}});
    // Quit is the one button on this panel; it has no close control that would lead back to the
    // home screen.
    auto quit = Kit::Button(card.card, "BlockUserQuit", "Quit", {0, -240}, Face(Kit::Style().colour.stop, {360, 120}));
    Kit::MakeModal(card.node);
    card.node.AddComponent<BlockUser>().BlockUserQuit = quit;
    home.BlockUserPanel = card;
    home.BlockUserText = text;
    // Copied from the home script's handle, so it must follow that assignment; both scripts then
    // refer to the same node.
    screen.BlockUserPanel = home.BlockUserPanel;
}

void BuildLeaveGamePanel(Node& layer, HomeScript& home) {
    Kit::PanelPart card = Kit::Panel(layer, "LeaveGamePanel",
                                     {.size = {860, 620}, .title = "Opponent left",
                                      .message = "Your opponent has left the room before the match began.",
                                      .shrunk = true});
    auto ok = Kit::Button(card.card, "LeaveGameOk_Btn", "OK", {0, -200}, Face(Kit::Style().colour.go, {360, 110}));
    Kit::MakeModal(card.node);
    home.LeaveGamePanel = card;
    Handle<HomeScript> hs(&home);
    OnClick(ok.button, [hs] { CloseOver(hs, &HomeScript::LeaveGamePanel); });
}

namespace {

std::unique_ptr<Node> RewardPopUp() {
    // Kit::Panel takes a parent, so the pop-up is built under a holder that lives only for this
    // call.
    auto holder = std::make_unique<Node>("Holder");
    Kit::PanelPart popup = Kit::Panel(*holder, "WinPopUp",
                                      {.art = Kit::CardArt::PopUp, .size = {800, 680}, .title = "Congratulations!",
                                       .titleStyle = {.size = Kit::Style().type.heading, .bold = true,
                                                      .color = Kit::Style().colour.accent},
                                       .message = "You have won", .messageStyle = {.color = Kit::Style().colour.caption},
                                       .messageBox = Kit::Box{{0, 150}, {700, 60}}, .hidden = false, .shrunk = true});
    auto coins = Kit::Image(popup.card, "Coins", Art::CoinIcon, {{0, 30}, {140, 140}});
    auto gamer = Kit::Image(popup.card, "GamerCoins", Art::DizudIcon, {{0, 30}, {140, 140}});
    // Both pictures lie on the same spot, so only one may be active at a time; coins are the
    // starting choice.
    gamer.node.SetActive(false);
    auto amount = Kit::Text(popup.card, "Amt_Txt", "", {{0, -100}, {720, 90}}, {.size = 60, .bold = true});
    auto done = Kit::Button(popup.card, "Done_Btn", "Done", {0, -240}, Face(Kit::Style().colour.go, {360, 110}));
    auto& reward = popup.node.AddComponent<ClaimedReward>();
    reward.Done_Btn = done;
    reward.Amt_Txt = amount;
    reward.Coins = coins;
    reward.GamerCoins = gamer;
    Kit::MakeModal(popup.node);  // the panel that gave the reward stands back until Done
    // Detach takes the pop-up out of the holder before the holder is destroyed at return; left
    // inside, it would go with it. The caller owns the result.
    return popup.node.Detach();
}

}  // namespace

// The reward pop-ups are the overlay's; this scene gives them their look.
void BuildRewardPopUps(Node&, HomeScript& home) {
    home.WinPopUpClones = RewardPopUps::Container();
    // Stores the function itself, so no pop-up is made here; a call builds a fresh one with its
    // own ClaimedReward.
    home.WinPopUp = RewardPopUp;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes::HomeParts
