#include "scenes/ScreenPanels.h"

#include <string>

#include "engine/GameController.h"
#include "engine/ShowProfile.h"
#include "scenes/LudoArt.h"
#include "scenes/SceneParts.h"
#ifdef LUDO_MATCH_PANELS
#include "panels/InGameSettings.h"
#endif

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Button;
using Runtime::Color;
using Runtime::Node;
using Runtime::Text;
using Runtime::Vector2;
namespace Art = LudoArt;

namespace {

constexpr const char* HelpText =
    "Tap the dice when it is your turn, then tap one of your glowing tokens to move it. "
    "A six brings a token out of the yard and gives you another roll. Land on an opponent's "
    "token to send it back to its yard; the star squares are safe. Bring all four tokens home "
    "to win. Each turn lasts 15 seconds: when the time runs out your move is played for you "
    "and you lose a life.";

const Color Go = Color::Hex(0x27ae60);
const Color Stop = Color::Hex(0xc0392b);

// A framed panel, hidden, above the blocker; `grown` false keeps it at scale 0 until it pops in.
Node& Panel(Node& hud, const std::string& name, Vector2 pos, Vector2 size, const std::string& title, bool grown) {
    Node& panel = Place(hud, name, pos, size);
    AddImage(panel, Art::PopUp, Color::White(), true);  // takes the taps that land on it
    AddText(panel, "Title", {0, size.y / 2 - 60}, {size.x - 60, 70}, title, 48).bold = true;
    panel.SetActive(false);
    if (!grown) panel.rect.localScale = {0, 0, 1};
    return panel;
}

Button& Pill(Node& panel, const std::string& name, Vector2 pos, const std::string& caption, Color color) {
    return AddButton(panel, name, pos, {240, 90}, Art::Panel, color, caption, 38);
}

// A switch that shows a tick while on; it starts on.
void Switch(Node& panel, const std::string& name, float y, const std::string& caption) {
    Text& label = AddText(panel, name + "Label", {-90, y}, {360, 70}, caption, 40);
    label.alignment = Text::Align::MiddleLeft;
    Node& box = Place(panel, name, {200, y}, {80, 80});
    AddImage(box, Art::Panel, Color::Hex(0x3d5a99), true);
    Node& tick = Place(box, "On", {}, {80, 80});
    AddText(tick, "Tick", {}, {80, 80}, "\u2713", 52, Art::Yellow);
    auto& toggle = box.AddComponent<Runtime::Toggle>();
    toggle.graphic = &tick;
    toggle.SetIsOnWithoutNotify(true);
}

void HelpPanel(Node& hud, GameController& gc) {
    Node& panel = Panel(hud, "HelpPanel", {0, 20}, {880, 700}, "How to play", false);
    Text& text = AddText(panel, "Text", {0, 10}, {780, 420}, HelpText, 36);
    text.alignment = Text::Align::UpperLeft;
    gc.HelpBack_Btn = &Pill(panel, "HelpBack_Btn", {0, -270}, "Back", Go);
    gc.HelpPanel = &panel;
}

void SettingPanel(Node& hud, GameController& gc) {
    Node& panel = Panel(hud, "SettingPanel", {0, 20}, {760, 640}, "Settings", false);
    Switch(panel, "SoundToggle", 130, "Sound");
    Switch(panel, "MusicToggle", 20, "Music");
    gc.Exit_Btn = &Pill(panel, "Exit_Btn", {0, -110}, "Leave match", Stop);
    gc.Exit_Btn->node().rect.sizeDelta = {360, 90};
    gc.Exit_Btn->node().Find("Caption")->rect.sizeDelta = {360, 90};
    Button& back = Pill(panel, "SettingsBack_Btn", {0, -240}, "Back", Go);
#ifdef LUDO_MATCH_PANELS
    panel.AddComponent<InGameSettings>().SettingsBack_Btn = Runtime::Handle<Button>(&back);
#else
    back.onClick.AddListener([&gc, &panel] { gc.StartCoroutine(gc.Animate_Func(&panel, 0)); });
#endif
    gc.SettingPanel = &panel;
}

// Slides in from the left edge (local x -650) to the middle.
void ExitPanel(Node& hud, GameController& gc) {
    Node& panel = Panel(hud, "ExitDrawer", {GameController::ExitPanelOutX, 0}, {640, 400}, "Leave the match?", true);
    AddText(panel, "Message", {0, 20}, {560, 100}, "Quit now and you lose the match.", 36);
    gc.Quit_Btn = &Pill(panel, "Quit_Btn", {-150, -120}, "Quit", Stop);
    gc.NoQuit_Btn = &Pill(panel, "StayBtn", {150, -120}, "Stay", Go);
    gc.ExitPanel = &panel;
}

// "SelfProfile" or "OppProfile": the picture, name and stake of one player.
void ProfilePopUp(Node& hud, bool self, GameController& gc) {
    Node& panel = Panel(hud, self ? ShowProfile::SelfPanelName : "OppProfile", {0, 20}, {700, 660},
                        self ? "You" : "Opponent", false);
    Node& picture = Place(panel, "Picture", {0, 120}, {220, 220});
    auto& image = AddImage(picture, Art::DefaultPicture, Color::White());
    Text& name = AddText(panel, "Name", {0, -50}, {620, 70}, "", 44);
    name.bold = true;
    Text& caption = AddText(panel, "StakeCaption", {-115, -125}, {160, 60}, "Stake", 34, Art::Caption);
    caption.alignment = Text::Align::MiddleRight;
    AddImage(Place(panel, "StakeCoin", {0, -125}, {40, 40}), Art::Coin, Color::White());
    Text& stake = AddText(panel, "Bet", {115, -125}, {160, 60}, "0", 38, Art::Yellow);
    stake.alignment = Text::Align::MiddleLeft;
    Button& back = Pill(panel, "Back_Btn", {0, -245}, "Back", Go);

    auto& profile = panel.AddComponent<ShowProfile>();
    profile.ProfileImage = &image;
    profile.Back_Btn = &back;
    profile.DefaultImage = gc.DefaultImage;
    profile.blackPanel = gc.BlackPanel;
    (self ? gc.SelfProfileName : gc.OppProfileName) = &name;
    (self ? gc.SelfProfileBet : gc.OppProfileBet) = &stake;
    (self ? gc.SelfProfilePanel : gc.OpponentProfilePanel) = &panel;
}

}  // namespace

void BuildScreenPanels(Node& hud, GameController& gc) {
    HelpPanel(hud, gc);
    SettingPanel(hud, gc);
    ExitPanel(hud, gc);
    ProfilePopUp(hud, true, gc);
    ProfilePopUp(hud, false, gc);
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
