/*
 * Builds five framed pop-ups under the match HUD and hands the match controller the pointers it
 * needs to drive them. Each builder takes its frame from Panel, fills it with kit widgets and
 * stores the addresses of the finished parts in the controller, so those raw pointers hold only as
 * long as the HUD's nodes live. The profile pop-ups also carry a ShowProfile component, which
 * reads two values from the controller while it is being built. The controller must therefore have
 * its default picture and black panel set before BuildScreenPanels runs.
 */
#include "scenes/ScreenPanels.h"

#include <string>

#include "engine/GameController.h"
#include "engine/ShowProfile.h"
#include "kit/Kit.h"
#include "kit/Modal.h"
#include "scenes/LudoArt.h"
#include "scenes/MatchParts.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Button;
using Runtime::Color;
using Runtime::Node;
using Runtime::Text;
using Runtime::Vector2;
namespace Art = LudoArt;

namespace {

// Copied from the kit's style once, when the program initialises its globals; a later change to
// the style would not reach buttons that use these two.
const Color Go = Kit::Style().colour.go;
const Color Stop = Kit::Style().colour.stop;

// The numbers in this text, such as the 15 seconds, are typed by hand and not read from the
// engine, so a change of rules has to be repeated here.
constexpr const char* HelpText =
    "Tap the dice when it is your turn, then tap one of your glowing tokens to move it. "
    "A six brings a token out of the yard and gives you another roll. Land on an opponent's "
    "token to send it back to its yard; the star squares are safe. Bring all four tokens home "
    "to win. Each turn lasts 15 seconds: when the time runs out your move is played for you "
    "and you lose a life.";

// A framed pop-up, hidden, above the blocker; `grown` false keeps it at scale 0 until it pops in.
Kit::PanelPart Panel(Node& hud, const std::string& name, Vector2 pos, Vector2 size, const std::string& title, bool grown) {
    // The title box follows the panel's size: the 880 by 700 help panel gets a box 820 wide at y =
    // 700 / 2 - 60 = 290.
    Kit::PanelPart part = Kit::Panel(hud, name,
                      {.art = Kit::CardArt::PopUp,
                       .size = size,
                       .at = pos,
                       .title = title,
                       .titleStyle = {Kit::Style().type.heading, true},
                       .titleBox = Kit::Box{{0, size.y / 2 - 60}, {size.x - 60, 70}},
                       .shrunk = !grown});
    Kit::MakeModal(part.node);
    return part;
}

Button& Pill(Node& panel, const std::string& name, Vector2 pos, const std::string& caption, Color color) {
    return Kit::Button(panel, name, caption, pos, Kit::PlainButton(color)).button;
}

// The size given to the close button repeats the panel's own 880 by 700; change both together.
void HelpPanel(Node& hud, GameController& gc) {
    Node& panel = Panel(hud, "HelpPanel", {0, 20}, {880, 700}, "How to play", false).node;
    Kit::Text(panel, "Text", HelpText, {{0, 10}, {780, 420}}, {36, false, Kit::Style().colour.text, Text::Align::UpperLeft});
    gc.HelpBack_Btn = &Kit::CloseButton(panel, "HelpBack_Btn", {880, 700}).button;
    gc.HelpPanel = &panel;
}

// The controller receives the leave button and the panel, while the back button goes through
// WireSettingsBack.
void SettingPanel(Node& hud, GameController& gc) {
    Node& panel = Panel(hud, "SettingPanel", {0, 20}, {760, 640}, "Settings", false).node;
    Kit::Toggle(panel, "SoundToggle", {200, 130}, {.caption = "Sound"});
    Kit::Toggle(panel, "MusicToggle", {200, 20}, {.caption = "Music"});
    gc.Exit_Btn = &Kit::Button(panel, "Exit_Btn", "Leave match", {0, -110}, Kit::PlainButton(Stop, {360, 90})).button;
    Button& back = Kit::CloseButton(panel, "SettingsBack_Btn", {760, 640}).button;
    WireSettingsBack(panel, back, gc);
    gc.SettingPanel = &panel;
}

// Slides in from the left edge (local x -650) to the middle.
void ExitPanel(Node& hud, GameController& gc) {
    // Passed as grown because this panel is kept out of view by its position; at scale 0 it would
    // slide in unseen.
    Node& panel = Panel(hud, "ExitDrawer", {GameController::ExitPanelOutX, 0}, {640, 400}, "Leave the match?", true).node;
    Kit::Text(panel, "Message", "Quit now and you lose the match.", {{0, 20}, {560, 100}}, {36});
    gc.Quit_Btn = &Pill(panel, "Quit_Btn", {-150, -120}, "Quit", Stop);
    gc.NoQuit_Btn = &Pill(panel, "StayBtn", {150, -120}, "Stay", Go);
    gc.ExitPanel = &panel;
}

// "SelfProfilePanel" or "OpponentProfilePanel": the picture, name and stake of one player.
void ProfilePopUp(Node& hud, bool self, GameController& gc) {
    // One layout serves both players: `self` picks the node names, the title and, at the end,
    // which three controller fields are filled.
    const Kit::Colours& colour = Kit::Style().colour;
    Node& panel = Panel(hud, self ? ShowProfile::SelfPanelName : "OpponentProfilePanel", {0, 20}, {700, 660},
                        self ? "You" : "Opponent", false).node;
    auto& image = Kit::Image(panel, "ProfileImage", Art::DefaultPicture, {{0, 120}, {220, 220}}).image;
    Text& name =
        Kit::Text(panel, self ? "SelfProfileName" : "OppProfileName", "", {{0, -50}, {620, 70}}, {44, true}).text;
    Kit::Text(panel, "StakeCaption", "Stake", {{-115, -125}, {160, 60}}, {34, false, colour.caption, Text::Align::MiddleRight});
    Kit::Image(panel, "StakeCoin", Art::Coin, {{0, -125}, {40, 40}});
    Text& stake = Kit::Text(panel, self ? "SelfProfileBet" : "OppProfileBet", "0", {{115, -125}, {160, 60}},
                            {38, false, colour.accent, Text::Align::MiddleLeft})
                      .text;
    Button& back = Kit::CloseButton(panel, "Back_Btn", {700, 660}).button;

    // The back button goes to this component and not to the controller. DefaultImage and
    // blackPanel are read from the controller now, so setting them there later does not update the
    // pop-up.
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
