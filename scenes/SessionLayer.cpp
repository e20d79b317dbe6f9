// The online session's part of "HomeScene": the session controller, the waiting lobby with
// its timed exit button and quit confirmation, and the server error panel; and, once per
// device under the persistent root, the host bridge and the session overlay (disconnection
// recovery, the disconnection panel and the connectivity monitor), which outlive the scene.
#include "scenes/AppScenes.h"

#ifdef LUDO_SESSION
#include "account/ErrorPopupPanelView.h"
#include "account/LogoutUserPanelView.h"
#include "backend/ui/ProgressLoading.h"
#include "engine/GameConstants.h"
#include "panels/BackBtnFunc.h"
#include "panels/PanelKit.h"
#include "runtime/core/World.h"
#include "runtime/ui/Sprite.h"
#include "scenes/LudoArt.h"
#include "scenes/SceneParts.h"
#include "session/DisconnectionRecovery.h"
#include "session/InternetConnection.h"
#include "session/NativeCommunicator.h"
#include "session/NetworkConnection.h"
#include "session/ServerConnect.h"
#include "session/WaitingLobbyPanelView.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using namespace Runtime;
namespace Kit = PanelKit;

namespace {

void Stretch(Node& n) {
    n.rect.anchorMin = {0, 0};
    n.rect.anchorMax = {1, 1};
    n.rect.sizeDelta = {0, 0};
}

template <class T>
Handle<T> H(T& t) { return Handle<T>(&t); }

Text& TextOf(Node& n) { return *n.GetComponent<Text>(); }
Button& ButtonOf(Node& n) { return *n.GetComponent<Button>(); }

// The disconnection panel, the connectivity monitor and disconnection recovery.
void BuildSessionOverlay() {
    if (DisconnectionRecovery::instance) return;
    auto overlay = std::make_unique<Node>("SessionOverlay");
    Stretch(*overlay);
    overlay->dontDestroyOnLoad = true;
    Node& panel = overlay->CreateChild("NetworkErrorPanel");
    Stretch(panel);
    Node& black = Kit::Backdrop(panel, "BlackPanel");
    Node& card = Kit::Card(panel, "Card", {860, 560});
    Node& header = Kit::Label(card, "headerText", {760, 100}, {0, 170}, GameConstants::Disconnection, 60);
    Node& mid = Kit::Label(card, "midTextObject", {760, 200}, {0, 30},
                           "The connection to the game server was lost.", 40);
    Node& midPanel = Kit::Label(card, "midPanel", {760, 80}, {0, -60}, "Reconnecting...", 36);
    Node& home = Kit::Pill(card, "homeBtn", "Close", {0, -190});
    Node& retry = Kit::Pill(card, "CheckNetwork_Btn", "Retry", {0, -190});
    retry.SetActive(false);  // the close button takes its place while disconnected
    panel.SetActive(false);

    auto& connection = overlay->AddComponent<NetworkConnection>();
    connection.panel = H(panel);
    connection.BlackPanel = H(black);
    connection.headerText = H(TextOf(header));
    connection.midTextObject = H(mid);
    connection.midPanel = H(midPanel);
    connection.homeBtn = H(ButtonOf(home));
    auto& recovery = overlay->AddComponent<DisconnectionRecovery>();
    recovery.networkConnection = H(connection);
    auto& monitor = overlay->AddComponent<InternetConnection>();
    monitor.networkConnection = H(connection);
    monitor.CheckNetwork_Btn = H(ButtonOf(retry));
    World::Current().PersistentRoot().AddChild(std::move(overlay));
}

struct PlayerCard {
    Image& picture;
    Text& name;
};

PlayerCard BuildPlayerCard(Node& parent, const std::string& name, Vector2 pos, const Sprite* picture,
                           const std::string& label) {
    Node& card = Place(parent, name, pos, {420, 520});
    AddImage(card, LudoArt::Card, LudoArt::CardColour);
    Node& pic = Place(card, "Picture", {0, 60}, {280, 280});
    Image& img = AddImage(pic, LudoArt::DefaultPicture, Color::White());
    if (picture) img.sprite = picture;
    Text& text = AddText(card, "Name", {0, -160}, {400, 80}, label, 44);
    return {img, text};
}

// The waiting lobby with its quit confirmation and timed exit button.
Node& BuildWaitingLobby(Node& root, ServerConnect& sc) {
    Node& lobby = root.CreateChild("PlayersWaitingPanel");
    Stretch(lobby);
    AddImage(lobby, "UI/Background", LudoArt::Backdrop, true);
    const Sprite* defaultPicture = Resources::Device().Load(LudoArt::DefaultPicture);

    AddText(lobby, "Title", {0, 760}, {900, 110}, "Waiting Lobby", 72).bold = true;
    Text& stakeCaption = AddText(lobby, "StakeCaption", {0, 620}, {900, 70}, "Entry fee", 40, LudoArt::Caption);
    (void)stakeCaption;
    Text& stake = AddText(lobby, "betAmountCoins", {0, 540}, {900, 90}, "0", 64, LudoArt::Yellow);
    PlayerCard self = BuildPlayerCard(lobby, "SelfCard", {-250, 120}, defaultPicture, "");
    AddText(lobby, "Versus", {0, 120}, {120, 100}, "VS", 64, LudoArt::Yellow).bold = true;
    PlayerCard opp = BuildPlayerCard(lobby, "OppCard", {250, 120}, defaultPicture, WaitingLobbyPanelView::WaitingText);
    Text& roomText = AddText(lobby, "Roomcode", {0, -260}, {900, 70}, "", 40, LudoArt::Caption);

    Node& share = Kit::Pill(lobby, "share_Btn", "Share", {0, -420});
    Node& music = Place(lobby, "music_Btn", {-160, -600}, {120, 120});
    Image& musicIcon = AddImage(music, LudoArt::Disc, LudoArt::Green, true);
    AddText(music, "Caption", {}, {120, 120}, "M", 48);
    auto& musicBtn = music.AddComponent<Button>();
    Node& sound = Place(lobby, "sound_Btn", {160, -600}, {120, 120});
    Image& soundIcon = AddImage(sound, LudoArt::Disc, LudoArt::Green, true);
    AddText(sound, "Caption", {}, {120, 120}, "S", 48);
    auto& soundBtn = sound.AddComponent<Button>();

    // The quit confirmation, opened by the timed exit button.
    Node& quit = lobby.CreateChild("QuitPanel");
    Stretch(quit);
    Kit::Backdrop(quit, "QuitBackdrop");
    Node& quitCard = Kit::Card(quit, "Card", {860, 520});
    Kit::Label(quitCard, "QuitText", {760, 200}, {0, 100}, "Leave the contest? It will be cancelled.", 44);
    Node& yes = Kit::Pill(quitCard, "YesQuitWaitingRoom_Btn", "Yes", {-200, -150});
    Node& no = Kit::Pill(quitCard, "NoQuitWaitingRoom_Btn", "No", {200, -150});
    quit.SetActive(false);
    BackBtnFunc::Create(lobby, {-440, 860}, &quit);
    quit.SetAsLastSibling();

    auto& view = lobby.AddComponent<WaitingLobbyPanelView>();
    view.betAmountCoins = H(stake);
    view.playerName = H(self.name);
    view.OpponentsplayerName = H(opp.name);
    view.Roomcode = H(roomText);
    view.waitingAvatarImage = H(self.picture);
    view.waitingAvatarOppImage = H(opp.picture);
    view.QuitPanel = H(quit);
    view.YesQuitWaitingRoom_Btn = H(ButtonOf(yes));
    view.NoQuitWaitingRoom_Btn = H(ButtonOf(no));
    view.share_Btn = H(ButtonOf(share));
    view.music_Btn = H(musicBtn);
    view.sound_Btn = H(soundBtn);
    view.waitingAreaMusic = H(musicIcon);
    view.waitingAreaSound = H(soundIcon);
    Sprite on, off;
    on.path = "Session/SwitchOn";
    on.shape = off.shape = Sprite::Shape::Circle;
    on.fill = LudoArt::Green;
    off.path = "Session/SwitchOff";
    off.fill = Color::Hex(0x6b7280);
    const Sprite& onSprite = Resources::Device().Register(on);
    const Sprite& offSprite = Resources::Device().Register(off);
    view.soundData[0] = view.soundData[2] = &onSprite;
    view.soundData[1] = view.soundData[3] = &offSprite;
    sc.PlayersWaitingPanel = H(lobby);
    return lobby;
}

void BuildServerError(Node& root, ServerConnect& sc) {
    Node& panel = root.CreateChild("ServerErrorPanel");
    Stretch(panel);
    Kit::Backdrop(panel, "ServerErrorBackdrop");
    Node& card = Kit::Card(panel, "Card", {860, 520});
    Node& header = Kit::Label(card, "ServerErrorHeader", {760, 90}, {0, 160}, "", 56);
    Node& body = Kit::Label(card, "ServerErrorResponse", {760, 200}, {0, 20}, "", 44);
    Node& ok = Kit::Pill(card, "ServerErrorPopUp", "OK", {0, -170});
    panel.SetActive(false);
    sc.ServerErrorPanel = H(panel);
    sc.ServerErrorHeader = H(TextOf(header));
    sc.ServerErrorResponse = H(TextOf(body));
    sc.ServerErrorPopUp = H(ButtonOf(ok));
}

}  // namespace

void BuildSessionLayer(Node& root) {
    LudoArt::RegisterSprites();
    NativeCommunicator::Ensure();
    BuildSessionOverlay();

    Node& layer = root.CreateChild("Session");
    Stretch(layer);
    auto& sc = layer.AddComponent<ServerConnect>();
    sc.defaultSprite = Resources::Device().Load(LudoArt::DefaultPicture);
    if (Node* home = root.FindDeep("HomeScreenMainPanel")) sc.HomeScreenMainPanel = Handle<Node>(home);
    if (Node* leave = root.FindDeep("LeaveGamePanel")) sc.LeaveGamePanel = Handle<Node>(leave);
    if (Node* black = root.FindDeep("BlackPanel")) sc.BlackPanel = Handle<Node>(black);
    // In the hosted flow the lobby is the screen: it shows from the start.
    BuildWaitingLobby(layer, sc);
    BuildServerError(layer, sc);

    // The app's pop-ups, unless the home screen brought its own.
    if (!root.FindDeep("ErrorPopup")) ErrorPopupPanelView::Create(layer);
    if (!root.FindDeep("LogoutUser")) LogoutUserPanelView::Create(layer);
    if (!root.FindDeep("ProgressLoading")) ProgressLoading::Create(layer);
}

}  // namespace Com::Zorvani::Pavrelo::Scenes

#else

namespace Com::Zorvani::Pavrelo::Scenes {
// Built without the online session.
void BuildSessionLayer(Runtime::Node&) {}
}  // namespace Com::Zorvani::Pavrelo::Scenes

#endif
