// The online session's part of "HomeScene": the session controller, the waiting lobby with
// its timed exit button and quit confirmation, and the server error panel; and, once per
// device under the persistent root, the host bridge and the session overlay (disconnection
// recovery, the disconnection panel and the connectivity monitor), which outlive the scene.
#include "scenes/AppScenes.h"

#ifdef LUDO_SESSION
#include "engine/GameConstants.h"
#include "home/UIManagerHomeScreen.h"
#include "kit/Kit.h"
#include "kit/Modal.h"
#include "panels/BackBtnFunc.h"
#include "runtime/core/World.h"
#include "runtime/ui/Sprite.h"
#include "scenes/LudoArt.h"
#include "session/DisconnectionRecovery.h"
#include "session/InternetConnection.h"
#include "session/MatchSeatWait.h"
#include "session/NativeCommunicator.h"
#include "session/NetworkConnection.h"
#include "session/PlayWithFriends.h"
#include "session/QuickMatch.h"
#include "session/ServerConnect.h"
#include "session/WaitingLobbyPanelView.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using namespace Runtime;

namespace {

// Lets the compiler work out the handle's type, so H(connection) gives a
// Handle<NetworkConnection>.
template <class T>
Handle<T> H(T& t) { return Handle<T>(&t); }

// The result can be null, and BuildWaitingLobby tests for that. BuildSessionDevice registers the
// sprites before anything here asks for this one.
const Sprite* DefaultPicture() { return Resources::Device().Load(LudoArt::DefaultPicture); }

// The disconnection panel, the connectivity monitor and disconnection recovery, made once
// per device; they outlive every scene.
void BuildSessionOverlay() {
    // An existing recovery instance means the overlay was already made. This check lets
    // BuildSessionLayer come through here for every scene without adding a second overlay.
    if (DisconnectionRecovery::instance) return;
    auto overlay = std::make_unique<Node>("SessionOverlay");
    // Anchors at the parent's two opposite corners and a zero size delta stretch the overlay over
    // its whole parent, whatever the screen's size.
    overlay->rect.anchorMin = {0, 0};
    overlay->rect.anchorMax = {1, 1};
    overlay->rect.sizeDelta = {0, 0};
    overlay->dontDestroyOnLoad = true;
    auto panel = Kit::Panel(*overlay, "NetworkErrorPanel",
                            {.size = {860, 600}, .backdrop = Kit::PanelStyle::Backdrop::Around});
    auto header = Kit::Text(panel.card, "headerText", GameConstants::Disconnection, {{0, 200}, {760, 100}},
                            {.size = Kit::Style().type.title, .bold = true});
    auto mid = Kit::Text(panel.card, "midTextObject", "The connection to the game server was lost.",
                         {{0, 40}, {760, 200}});
    auto midPanel = Kit::Text(panel.card, "midPanel", "Reconnecting...", {{0, -70}, {760, 70}},
                              {.size = Kit::Style().type.detail, .color = Kit::Style().colour.caption});
    auto home = Kit::Button(panel.card, "homeBtn", "Close app", {-200, -200}, Kit::PlainButton(Kit::Style().colour.stop, {320, 110}));
    auto retry = Kit::Button(panel.card, "CheckNetwork_Btn", "Retry", {200, -200}, Kit::PlainButton(Kit::Style().colour.go, {320, 110}));

    // One NetworkConnection holds all the panel's widgets. The recovery and the monitor below both
    // get a handle to it, so they work on the same panel instead of each having its own.
    auto& connection = overlay->AddComponent<NetworkConnection>();
    connection.panel = panel;
    connection.BlackPanel = panel;  // the panel dims the screen itself
    connection.headerText = header;
    connection.midTextObject = mid;
    connection.midPanel = midPanel;
    connection.homeBtn = home;
    connection.retryBtn = retry;
    auto& recovery = overlay->AddComponent<DisconnectionRecovery>();
    recovery.networkConnection = H(connection);
    auto& monitor = overlay->AddComponent<InternetConnection>();
    monitor.networkConnection = H(connection);
    // The retry button is shared: the connection holds it as retryBtn and the monitor as
    // CheckNetwork_Btn, so changing or replacing it affects both.
    monitor.CheckNetwork_Btn = retry;
    // The tree is built and wired while detached, then its ownership passes to the persistent
    // root. The nodes themselves do not move, so the handles taken above stay good, but `overlay`
    // must not be used after this line.
    World::Current().PersistentRoot().AddChild(std::move(overlay));
}

// The parts of one player's card that the lobby view needs later: the picture to swap and the name
// to write.
struct PlayerCard {
    Kit::ImagePart picture;
    Kit::TextPart name;
};

// Picture and name are children of the card, so their positions count from its centre. The lobby
// puts the cards at x -260 and 260; being 400 wide, they leave -60 to 60 free, exactly the 120 of
// the "VS" text between them.
PlayerCard BuildPlayerCard(Node& parent, const std::string& card, const std::string& pictureName,
                           const std::string& nameName, Vector2 at, const std::string& label) {
    auto face = Kit::Image(parent, card, Kit::Art::Card, {at, {400, 520}});
    auto picture = Kit::Image(face.node, pictureName, LudoArt::DefaultPicture, {{0, 60}, {280, 280}});
    auto name = Kit::Text(face.node, nameName, label, {{0, -170}, {390, 80}}, {.bold = true});
    return {picture, name};
}

// The waiting lobby with its timed exit button and quit confirmation.
void BuildWaitingLobby(Node& root, ServerConnect& sc) {
    // The view stays awake on its own node; the panel shows once this device is in a room.
    Node& holder = Kit::Fill(root, "WaitingLobby");
    Node& lobby = Kit::Fill(holder, "PlayersWaitingPanel");
    auto& background = lobby.AddComponent<Runtime::Image>();
    background.color = LudoArt::Backdrop;
    background.raycastTarget = true;  // the home screen below takes no taps meanwhile

    Kit::Text(lobby, "Title", "Waiting Lobby", {{0, 760}, {900, 110}}, {.size = 72, .bold = true});
    Kit::Text(lobby, "StakeCaption", "Entry fee", {{0, 630}, {900, 60}}, {.color = Kit::Style().colour.caption});
    auto stake = Kit::Text(lobby, "betAmountCoins", "0", {{0, 550}, {900, 90}},
                           {.size = 64, .bold = true, .color = Kit::Style().colour.accent});
    // The player's own name starts empty, while the opponent's card starts with the waiting text
    // in the place of a name.
    PlayerCard self = BuildPlayerCard(lobby, "SelfCard", "waitingAvatarImage", "playerName", {-260, 120}, "");
    Kit::Text(lobby, "Versus", "VS", {{0, 120}, {120, 100}}, {.size = 64, .bold = true, .color = Kit::Style().colour.accent});
    PlayerCard opp = BuildPlayerCard(lobby, "OppCard", "waitingAvatarOppImage", "OpponentsplayerName", {260, 120},
                                     WaitingLobbyPanelView::WaitingText);
    // While a standalone player's seat waits: the time left under the opponent's place, and a
    // friends room's code with its caption.
    auto searchTime = Kit::Text(*opp.name.node.Parent(), "searchTime", "", {{0, -228}, {390, 44}},
                                {.size = Kit::Style().type.detail, .bold = true, .color = Kit::Style().colour.accent});
    // The time hangs on the opponent's card, reached as the parent of the name text. Its y of -228
    // with a height of 44 covers -206 to -250, just inside the card's lower edge at -260.
    searchTime.node.SetActive(false);
    auto codeCaption = Kit::Text(lobby, "RoomcodeCaption", "Room code", {{0, -235}, {900, 60}},
                                 {.size = Kit::Style().type.detail, .color = Kit::Style().colour.caption});
    // The caption has fixed words and so must be hidden until there is a code; the code text
    // itself can stay active because it starts empty.
    codeCaption.node.SetActive(false);
    auto roomText = Kit::Text(lobby, "Roomcode", "", {{0, -315}, {900, 80}},
                              {.size = 56, .bold = true, .color = Kit::Style().colour.accent});
    auto share = Kit::Button(lobby, "share_Btn", "Share", {0, -420});
    // In the share button's place while the room service cannot be reached.
    Node& outage = Kit::Group(lobby, "OutagePanel", {{0, -420}, {900, 300}});
    // Positions in this group count from its centre at y -420, so the two buttons at -60 stand at
    // y -480 in the lobby.
    auto outageText = Kit::Text(outage, "OutageText", WaitingLobbyPanelView::UnreachableText, {{0, 80}, {860, 110}},
                                {.size = Kit::Style().type.detail, .color = Kit::Style().colour.caption});
    auto retry = Kit::Button(outage, "RetryConnection_Btn", "Retry", {-200, -60},
                             Kit::PlainButton(Kit::Style().colour.go, {320, 110}));
    auto leave = Kit::Button(outage, "LeaveLobby_Btn", "Leave", {200, -60},
                             Kit::PlainButton(Kit::Style().colour.stop, {320, 110}));
    // Hiding the group takes the message and both buttons away in one step, which leaves the share
    // button alone in that place at the start.
    outage.SetActive(false);

    // The switches: the kit's switch pictures on buttons of their size, each with its label.
    Kit::RegisterArt();
    // Both pictures are loaded once here and shared by the two switches through the view's
    // soundData below.
    const Sprite* onSprite = Resources::Device().Load(Kit::Art::SwitchOn);
    const Sprite* offSprite = Resources::Device().Load(Kit::Art::SwitchOff);
    // `x` is a reference point between label and button. Music with x -190 gets its label centred
    // at -340, ending at -260, and its button centred at -160, starting at -220, which leaves a
    // gap of 40.
    auto switchButton = [&](const std::string& name, const std::string& icon, const std::string& caption, float x) {
        Kit::Text(lobby, caption + "Label", caption, {{x - 150, -640}, {160, 64}},
                  {.color = Kit::Style().colour.caption, .align = Text::Align::MiddleRight});
        auto button = Kit::Button(lobby, name, "", {x + 30, -640}, Kit::PlainButton(Color::Clear(), {120, 64}));
        // The button itself is clear and has no caption, so the picture laid over it at the same
        // size is all that shows. Both are returned because the view needs the button for taps and
        // the picture for showing the state.
        return std::make_pair(button, Kit::Image(button.node, icon, Kit::Art::SwitchOn, {{}, {120, 64}}));
    };
    auto [music, musicIcon] = switchButton("music_Btn", "waitingAreaMusic", "Music", -190);
    auto [sound, soundIcon] = switchButton("sound_Btn", "waitingAreaSound", "Sound", 230);

    // The quit confirmation, opened by the timed exit button.
    auto quit = Kit::Panel(lobby, "QuitPanel",
                           {.size = {860, 560}, .title = WaitingLobbyPanelView::QuitContestTitle,
                            .message = WaitingLobbyPanelView::QuitHostedText,
                            .backdrop = Kit::PanelStyle::Backdrop::Around});
    auto yes = Kit::Button(quit.card, "YesQuitWaitingRoom_Btn", "Yes", {-200, -180},
                           Kit::PlainButton(Kit::Style().colour.stop, {300, 110}));
    auto no = Kit::Button(quit.card, "NoQuitWaitingRoom_Btn", "No", {200, -180},
                          Kit::PlainButton(Kit::Style().colour.go, {300, 110}));
    Kit::MakeModal(lobby);
    Kit::MakeModal(quit.node);
    // The back button is given the quit confirmation's node, so leaving by it is tied to the same
    // question as the timed exit.
    BackBtnFunc::Create(lobby, {-440, 860}, &quit.node);
    // The back button was added after the quit panel and would lie over it; moving the panel to
    // the end of its siblings puts it on top again.
    quit.node.SetAsLastSibling();

    // The view goes on the holder and not on the panel it controls: a component on the panel would
    // go inactive together with it.
    auto& view = holder.AddComponent<WaitingLobbyPanelView>();
    view.panel = Handle<Node>(&lobby);
    // This component has to sit on the panel itself, since it is the panel's node that is switched
    // on and off; it reaches the view through the handle.
    lobby.AddComponent<WaitingPanelVisibility>().view = Handle<WaitingLobbyPanelView>(&view);
    // Only the panel is hidden; the holder above it stays active.
    lobby.SetActive(false);
    view.betAmountCoins = stake;
    view.playerName = self.name;
    view.OpponentsplayerName = opp.name;
    view.Roomcode = roomText;
    view.searchTime = searchTime;
    view.RoomcodeCaption = codeCaption;
    // Title and message are optional parts of a kit panel and come as pointers, so each is tested
    // before a handle is made from it.
    if (quit.title) view.QuitTitle = Handle<Text>(quit.title);
    if (quit.message) view.QuitText = Handle<Text>(quit.message);
    view.waitingAvatarImage = self.picture;
    view.waitingAvatarOppImage = opp.picture;
    view.QuitPanel = quit;
    view.YesQuitWaitingRoom_Btn = yes;
    view.NoQuitWaitingRoom_Btn = no;
    view.share_Btn = share;
    view.OutagePanel = Handle<Node>(&outage);
    view.OutageText = outageText;
    view.RetryConnection_Btn = retry;
    view.LeaveLobby_Btn = leave;
    view.music_Btn = music;
    view.sound_Btn = sound;
    view.waitingAreaMusic = musicIcon;
    view.waitingAreaSound = soundIcon;
    // The array holds two pairs of on and off pictures: slots 0 and 1, then slots 2 and 3. The on
    // picture has the even slot in both.
    view.soundData[0] = view.soundData[2] = onSprite;
    view.soundData[1] = view.soundData[3] = offSprite;
    // Both cards share the one sprite. If it cannot be loaded, the images keep what they were
    // built with.
    if (const Sprite* picture = DefaultPicture()) self.picture.image.sprite = opp.picture.image.sprite = picture;
    // The session controller gets the panel that is shown and hidden, not the holder around it.
    sc.PlayersWaitingPanel = H(lobby);
}

// A stake chooser row: minus, the stake, plus; and the balance message under it.
struct StakeRow {
    // Both stake panels copy these four parts into their own views, so the row needs no component
    // of its own.
    Kit::ButtonPart minus, plus;
    Kit::TextPart stake, error;
};
// All four parts are placed from `y`, with the message 110 below the row: at y 60, as in the quick
// match, it stands at -50. The "500" is starting text, not a limit or a stake that this function
// enforces.
StakeRow BuildStakeRow(Node& parent, float y) {
    auto minus = Kit::Button(parent, "Minus_Coins", "-", {-280, y}, Kit::PlainButton(Kit::Style().colour.switchBox, {140, 120}));
    auto stake = Kit::Text(parent, "BetAmt_Txt", "500", {{0, y}, {360, 110}},
                           {.size = 64, .bold = true, .color = Kit::Style().colour.accent});
    auto plus = Kit::Button(parent, "Plus_Coins", "+", {280, y}, Kit::PlainButton(Kit::Style().colour.switchBox, {140, 120}));
    auto error = Kit::Text(parent, "errorInsufficentAmount", "", {{0, y - 110}, {700, 60}},
                           {.size = Kit::Style().type.detail, .color = Kit::Style().colour.stop});
    return {minus, plus, stake, error};
}

// Builds a panel of two steps, the game mode and then the stake, and gives the QuickMatch
// component every part it works with. `home` may be null; the view's links to the home screen are
// then left unset.
void BuildQuickMatch(Node& root, Node* home) {
    auto panel = Kit::Panel(root, "QuickMatchPanel", {.size = {900, 900}, .backdrop = Kit::PanelStyle::Backdrop::Around});
    Node& mode = Kit::Group(panel.card, "SelectGameMode", {{0, -20}, {860, 760}});
    Kit::Text(mode, "Title", "Quick Match", {{0, 280}, {760, 100}}, {.size = Kit::Style().type.title, .bold = true});
    Kit::Text(mode, "Mode", "Two players, one match", {{0, 120}, {760, 80}});
    // The second step waits outside the card: centred at x 1200 and 860 wide, it starts at 770,
    // while the 900 wide card ends at 450.
    Node& bet = Kit::Group(panel.card, "SelectBetMode", {{1200, -79}, {860, 700}});
    Kit::Text(bet, "Title", "Choose your stake", {{0, 260}, {760, 100}}, {.size = Kit::Style().type.title, .bold = true});
    StakeRow row = BuildStakeRow(bet, 60);
    auto add = Kit::Button(bet, "Add_Coins", "Add coins", {0, -110}, Kit::QuietButton({300, 90}));
    // Next and Play take the same place because they belong to different steps; the view holds
    // both.
    auto next = Kit::Button(panel.card, "Next_Btn", "Next", {0, -340});
    auto play = Kit::Button(panel.card, "Play_Btn", "Play", {0, -340});
    auto back = Kit::CloseButton(panel.card, "Back_Btn", {900, 900});
    Kit::MakeModal(panel.node);
    auto& view = panel.node.AddComponent<QuickMatch>();
    view.QuickMatchPanel = panel;
    view.SelectGameMode = Handle<Node>(&mode);
    view.SelectBetMode = Handle<Node>(&bet);
    view.BetAmt_Txt = row.stake;
    view.errorInsufficentAmount = row.error;
    view.Plus_Coins = row.plus;
    view.Minus_Coins = row.minus;
    view.Add_Coins = add;
    view.Next_Btn = next;
    view.Play_Btn = play;
    view.Back_Btn = back;
    if (home) {
        // The node must exist and also carry a Button before it is linked. If either is lacking,
        // PlayOnlineButton keeps its default and the rest of the panel is still wired.
        if (Node* b = home->FindDeep("PlayOnline_Btn"); b && b->GetComponent<Button>()) view.PlayOnlineButton = b->GetComponent<Button>();
        if (Node* black = home->FindDeep("BlackPanel")) view.BlackPanel = Handle<Node>(black);
    }
    // A panel registered earlier is kept; this one fills the slot only when it is empty.
    if (!GameConstants::Current().QuickPanel) GameConstants::Current().QuickPanel = panel;
}

// Create and Join at the top stand for two ways through the panel: choosing a stake for a new
// room, or typing a room's code. It is built in the state for creating, with the code group and
// its Join button inactive.
void BuildPlayWithFriends(Node& root, Node* home) {
    auto panel = Kit::Panel(root, "PlayWithFriendsPanel", {.size = {900, 1000}, .backdrop = Kit::PanelStyle::Backdrop::Around});
    Kit::Text(panel.card, "Title", "Play with Friends", {{0, 430}, {640, 90}}, {.size = Kit::Style().type.title, .bold = true});
    auto create = Kit::Button(panel.card, "Create_Btn", "Create", {-200, 300}, Kit::QuietButton({360, 100}));
    auto join = Kit::Button(panel.card, "Top_Join_Btn", "Join", {200, 300}, Kit::QuietButton({360, 100}));

    // Each step shows the balance once: the stake choice under its own caption, the code entry too.
    Node& lobbyBase = Kit::Group(panel.card, "SelectLobbyBase", {{0, -50}, {860, 600}});
    // The caption is aligned right and ends at x 15, and the amount is aligned left and starts at
    // 45. The gap of 30 stays the same however many digits the balance has, as the number grows to
    // the right.
    Kit::Text(lobbyBase, "BalanceCaption", "Your coins", {{-135, 200}, {300, 60}},
              {.color = Kit::Style().colour.caption, .align = Text::Align::MiddleRight});
    auto balance = Kit::Text(lobbyBase, "CoinBalance_txt", "0", {{165, 200}, {240, 60}},
                             {.bold = true, .color = Kit::Style().colour.accent, .align = Text::Align::MiddleLeft});
    StakeRow row = BuildStakeRow(lobbyBase, 40);
    auto addCoins = Kit::Button(lobbyBase, "AddCoins_Btn", "Free coins", {0, -160}, Kit::QuietButton({300, 90}));
    Node& code = Kit::Group(panel.card, "PrivateRoomCode", {{1200, -50}, {860, 600}});
    Kit::Text(code, "BalanceCaption", "Your coins", {{-135, 200}, {300, 60}},
              {.color = Kit::Style().colour.caption, .align = Text::Align::MiddleRight});
    // A second balance text, separate from CoinBalance_txt in the stake group. The view gets both,
    // and a change of balance has to be written to each.
    auto coins = Kit::Text(code, "totalCoins", "0", {{165, 200}, {240, 60}},
                           {.bold = true, .color = Kit::Style().colour.accent, .align = Text::Align::MiddleLeft});
    Kit::Text(code, "CodeCaption", "Room code", {{0, 130}, {600, 60}}, {.color = Kit::Style().colour.caption});
    // The limit comes from CodeLength but the placeholder spells out its number, so a new code
    // length needs both changed.
    auto input = Kit::Input(code, "EnteredRoomCode", {{0, 40}, {600, 120}},
                            {.placeholder = "6 characters", .characterLimit = PlayWithFriends::CodeLength});
    auto invalidBelowInput = Kit::Text(code, "inValidCodeText", "", {{0, -60}, {700, 60}},
                                       {.size = Kit::Style().type.detail, .color = Kit::Style().colour.stop});
    // The code group is both off to the side and inactive, so bringing it in takes a move as well
    // as SetActive(true).
    code.SetActive(false);
    auto next = Kit::Button(panel.card, "Next_Btn", "Next", {0, -380});
    auto joinBtn = Kit::Button(panel.card, "Join_Btn", "Join", {0, -380});
    // Join lies exactly over Next, so only one of the two may be active at a time.
    joinBtn.node.SetActive(false);
    // This message belongs to the card and not to the code group, so unlike inValidCodeText it
    // does not vanish when that group is hidden. At y -460 and 50 high it ends at -485, above the
    // card's edge at -500.
    auto invalidCode = Kit::Text(panel.card, "errorInvalidCode", "", {{0, -460}, {700, 50}},
                                 {.size = Kit::Style().type.detail, .color = Kit::Style().colour.stop});
    auto back = Kit::CloseButton(panel.card, "Back_Btn", {900, 1000});

    Kit::MakeModal(panel.node);
    auto& view = panel.node.AddComponent<PlayWithFriends>();
    view.Create_Btn = create;
    view.Top_Join_Btn = join;
    view.totalCoins = coins;
    view.CoinBalance_txt = balance;
    view.BetAmt_Txt = row.stake;
    view.errorInsufficentAmount = row.error;
    view.Plus_Coins = row.plus;
    view.Minus_Coins = row.minus;
    view.AddCoins_Btn = addCoins;
    view.SelectLobbyBase = Handle<Node>(&lobbyBase);
    view.PrivateRoomCode = Handle<Node>(&code);
    view.EnteredRoomCode = input;
    view.inValidCodeText = invalidBelowInput;
    view.errorInvalidCode = invalidCode;
    view.Next_Btn = next;
    view.Join_Btn = joinBtn;
    // The label gets a handle of its own, so the view can change the button's wording without
    // searching for the text.
    view.Join_Btn_Label = Handle<Text>(&joinBtn.label);
    view.Back_Btn = back;
    // These links are optional: a missing home screen or a missing node leaves the handle unset,
    // and the panel is built all the same.
    if (home) {
        if (Node* black = home->FindDeep("BlackPanel")) view.BlackPanel = Handle<Node>(black);
        if (Node* free = home->FindDeep("FreeCoinPanel")) view.FreeCoinPanel = Handle<Node>(free);
    }
    // As with the quick match panel, the first one registered stays.
    if (!GameConstants::Current().FriendsPanel) GameConstants::Current().FriendsPanel = panel;
}

// Header and body start empty because the session controller supplies the words for each error. In
// its fields ServerErrorPanel is the pop-up, while ServerErrorPopUp is the OK button in it.
void BuildServerError(Node& root, ServerConnect& sc) {
    auto panel = Kit::Panel(root, "ServerErrorPanel", {.size = {860, 520}, .backdrop = Kit::PanelStyle::Backdrop::Around});
    auto header = Kit::Text(panel.card, "ServerErrorHeader", "", {{0, 170}, {760, 90}},
                            {.size = Kit::Style().type.title, .bold = true});
    auto body = Kit::Text(panel.card, "ServerErrorResponse", "", {{0, 30}, {760, 200}});
    auto ok = Kit::Button(panel.card, "ServerErrorPopUp", "OK", {0, -170});
    Kit::MakeModal(panel.node);
    sc.ServerErrorPanel = panel;
    sc.ServerErrorHeader = header;
    sc.ServerErrorResponse = body;
    sc.ServerErrorPopUp = ok;
}

}  // namespace

// Holds the work that is not tied to a scene. The sprites are registered first because the scene's
// parts load the default picture afterwards; calling this again does not build a second overlay.
void BuildSessionDevice() {
    LudoArt::RegisterSprites();
    NativeCommunicator::Ensure();
    BuildSessionOverlay();
}

// The device part must come first, then the session controller, since the lobby and the error
// panel store their parts in it. Everything made for the scene goes under one "Session" node.
void BuildSessionLayer(Node& root) {
    BuildSessionDevice();

    Node& layer = Kit::Fill(root, "Session");
    auto& sc = layer.AddComponent<ServerConnect>();
    // A standalone player's seat in the backend's matchmaking; the home screen shows the
    // balance each seat leaves.
    layer.AddComponent<MatchSeatWait>().balanceChanged = [] { UIManagerHomeScreen::onScoreUpdate().Invoke(); };
    sc.defaultSprite = DefaultPicture();
    // These searches run before the lobby and the panels are added, so they meet only the nodes
    // the scene already had. A name that is not found leaves its handle unset.
    if (Node* home = root.FindDeep("HomeScreenMainPanel")) sc.HomeScreenMainPanel = Handle<Node>(home);
    if (Node* leave = root.FindDeep("LeaveGamePanel")) sc.LeaveGamePanel = Handle<Node>(leave);
    if (Node* black = root.FindDeep("BlackPanel")) sc.BlackPanel = Handle<Node>(black);
    // The lobby needs the controller made above, to which it gives its panel.
    BuildWaitingLobby(layer, sc);
    // The home screen's quick-match and friends panels, unless it brought its own.
    if (!root.FindDeep("QuickMatchPanel")) BuildQuickMatch(layer, &root);
    // The search covers the whole scene, so a panel of this name anywhere under the root prevents
    // a second one. The root is passed as `home`, which lets the builder find the black panel and
    // the free coins panel by name.
    if (!root.FindDeep("PlayWithFriendsPanel")) BuildPlayWithFriends(layer, &root);
    // Added last, so that an error appears over the lobby and the other session panels.
    BuildServerError(layer, sc);
}

}  // namespace Com::Zorvani::Pavrelo::Scenes

#else

namespace Com::Zorvani::Pavrelo::Scenes {
// Built without the online session.
void BuildSessionLayer(Runtime::Node&) {}
// Empty twins with the same signatures let callers build the scene without testing for
// LUDO_SESSION themselves.
void BuildSessionDevice() {}
}  // namespace Com::Zorvani::Pavrelo::Scenes

#endif
