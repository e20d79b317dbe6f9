/*
 * Builds the node tree of the first scene in code and hands its ownership to the caller.
 * BuildLogin makes two full-screen views on the same ground, one for loading and one for sign-in,
 * and hides the second. It then wires two components on the root: LoginManager gets the three
 * buttons and the GmailLoginHandler, while LoaderScreen gets both views, the base for the update
 * panel and the function that fills it. The handles point at nodes and components owned by the
 * tree itself, so they are meant for use within its lifetime.
 */
#include "account/AppUpgradeView.h"
#include "account/DataManager.h"
#include "account/GmailLoginHandler.h"
#include "account/LoaderRing.h"
#include "account/LoaderScreen.h"
#include "account/Logger.h"
#include "account/LoginManager.h"
#include "account/PlatoformDetector.h"
#include "home/UiUtilities.h"
#include "kit/Kit.h"
#include "scenes/HomeArt.h"
#include "runtime/ui/Sprite.h"
#include "scenes/AppOverlay.h"
#include "scenes/AppScenes.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Color;
using Runtime::Handle;
using Runtime::Node;

namespace {

// A view over the whole screen: the game's ground (taking the taps, so nothing below reacts),
// the board emblem in its turning burst, the game's name and its tagline, as the home screen
// shows them.
Node& Screen(Node& parent, const std::string& name) {
    // Done before the sprite names below are used, so this view does not depend on another scene
    // having registered them.
    HomeArt::RegisterSprites();
    Node& n = Kit::Fill(parent, name);
    auto& image = n.AddComponent<Runtime::Image>();
    image.SetSprite(HomeArt::Plain);
    image.color = Kit::Style().colour.backdrop;
    image.raycastTarget = true;
    // The burst shares its centre with the emblem and reaches (820 - 400) / 2 = 210 units past it
    // on each side, which is the part seen turning.
    Kit::Image(n, "Burst", HomeArt::Burst, {{0, 470}, {820, 820}}).node.AddComponent<StarRotator>().speed = 12;
    Kit::Image(n, "Emblem", HomeArt::Emblem, {{0, 470}, {400, 400}});
    Kit::Text(n, "Title", "Ludo Quorra", {{0, 170}, {940, 140}},
              {.size = 104, .bold = true, .color = Kit::Style().colour.accent});
    Kit::Text(n, "Tagline", "Two players. One board.", {{0, 70}, {900, 70}},
              {.size = Kit::Style().type.detail, .color = Kit::Style().colour.caption});
    return n;
}

Kit::ButtonPart SignInButton(Node& parent, const std::string& name, float y, Color tint, const std::string& caption) {
    return Kit::Button(parent, name, caption, {0, y}, Kit::PlainButton(tint, {700, 130}));
}

// The update panel: a new copy under `base` for each update found. Built off-line and then
// attached, so the view wakes with its fields already wired.
AppUpgradeView& BuildUpgradePanel(Node& base) {
    auto root = std::make_unique<Node>("AppUpgradeView");
    root->rect.anchorMin = {0, 0};
    root->rect.anchorMax = {1, 1};
    root->rect.sizeDelta = {0, 0};
    auto panel = Kit::Panel(*root, "Panel",
                            {.art = Kit::CardArt::AccountCard, .size = {860, 720}, .title = "Update Available",
                             .titleStyle = {.size = Kit::Style().type.title, .bold = true}, .titleBar = true, .backdrop = Kit::PanelStyle::Backdrop::Around, .hidden = false});
    auto newer = Kit::Text(panel.card, "NewVersionTxt", "", {{0, 120}, {760, 80}}, {.size = 46, .bold = true,
                                                                                    .color = Kit::Style().colour.accent});
    auto older = Kit::Text(panel.card, "OldVersionTxt", "", {{0, 40}, {760, 70}},
                           {.color = Kit::Style().colour.caption});
    auto now = Kit::Button(panel.card, "updateNowBtn", "Update Now", {0, -110}, {.size = {420, 120}, .bold = true});
    auto later = Kit::Button(panel.card, "updateLaterBtn", "Later", {0, -250}, Kit::QuietButton({420, 100}));
    auto& view = root->AddComponent<AppUpgradeView>();
    view.NewVersionTxt = newer;
    view.OldVersionTxt = older;
    view.updateNowBtn = now;
    view.updateLaterBtn = later;
    // The move leaves `root` empty, so the view is looked up again on the attached node. The
    // reference is good only as long as that node stays under `base`.
    return *base.AddChild(std::move(root)).GetComponent<AppUpgradeView>();
}

}  // namespace

std::unique_ptr<Node> BuildLogin() {
    auto root = std::make_unique<Node>(Login);
    root->rect.anchorMin = {0, 0};
    root->rect.anchorMax = {1, 1};
    root->rect.sizeDelta = {0, 0};

    // App-wide pieces that start with the first scene.
    root->CreateChild("DataManager").AddComponent<DataManager>();
    auto& logger = root->CreateChild("Logger").AddComponent<Logger>();
#ifdef NDEBUG
    // The build picks the mode: with NDEBUG defined, as release builds usually have it, the logger
    // runs as Production.
    logger.appType = Logger::AppType::Production;
#else
    logger.appType = Logger::AppType::Debug;
#endif
    root->CreateChild("PlatoformDetector").AddComponent<PlatoformDetector>().gameType =
        PlatoformDetector::GameType::FreeRoll;

    // The loading view.
    Node& loading = Screen(*root, "LoadingCanvas");
    Node& animation = Kit::Group(loading, "LoaderAnimation", {{0, -330}, {220, 220}});
    auto ring = Kit::Image(animation, "Loader_Ring", Kit::Art::Ring, {{}, {200, 200}},
                           {.color = Color{1, 1, 1, 0.35f}});
    // As a child of the ring the dot goes round with it. At 90 units from the centre of a ring of
    // radius 100 it sits by the rim, and makes the turning of an even ring visible.
    Kit::Image(ring.node, "Dot", Kit::Art::Disc, {{0, 90}, {44, 44}}, {.color = Kit::Style().colour.accent});
    Kit::Text(animation, "LoadingText", "Loading...", {{0, -200}, {600, 80}});
    animation.AddComponent<LoaderRing>().Loader_Ring = ring;

    // The sign-in view.
    Node& signIn = Screen(*root, "LoginCanvas");
    // The three button centres lie 160 apart and each button is 130 high, which leaves a gap of 30
    // between neighbours.
    auto google = SignInButton(signIn, "GoogleSignInBTN", -170, Color::White(), "Sign in with Google");
    // The tint of this button is white, so its label needs a dark colour to be readable.
    google.label.color = Color::Hex(0x333333);
    auto facebook = SignInButton(signIn, "FaceBookSignInBTN", -330, Color::Hex(0x3b5998), "Sign in with Facebook");
    auto guest = SignInButton(signIn, "GuestSignInBTN", -490, Kit::Style().colour.go, "Play as Guest");
    Kit::Text(signIn, "GuestNote", "A guest plays at once; signing in keeps your coins on every phone.",
              {{0, -615}, {900, 90}}, {.size = Kit::Style().type.small, .color = Kit::Style().colour.caption});
    Node& handlerNode = signIn.CreateChild("GmailLoginHandler");
    auto& handler = handlerNode.AddComponent<GmailLoginHandler>();
    handlerNode.SetActive(false);
    // Only the loading view is active at the start; the loader gets handles to both views below.
    signIn.SetActive(false);

    Node& upgradeBase = Kit::Fill(*root, "ForceUpgradeBase");

    // The sign-in screen object starts first: the stored token is restored before the
    // loader sends its version check, which then carries it.
    auto& login = root->AddComponent<LoginManager>();
    login.GoogleSignInBTN = google;
    login.FaceBookSignInBTN = facebook;
    login.GuestSignInBTN = guest;
    login.handler = Handle<GmailLoginHandler>(&handler);
    login.clickSound = Handle<Runtime::AudioSource>(&root->AddComponent<Runtime::AudioSource>());
    // LoginManager and the handler refer to each other, so this second link has to wait until both
    // components exist.
    handler.googleSignin = Handle<LoginManager>(&login);

    auto& loader = root->AddComponent<LoaderScreen>();
    loader.LoadingCanvas = Handle<Node>(&loading);
    loader.LoginCanvas = Handle<Node>(&signIn);
    loader.loaderAnimation = Handle<Node>(&animation);
    loader.forceUpgradeBase = Handle<Node>(&upgradeBase);
    // The function itself is stored, not a finished panel: nothing is built here, and each call
    // makes a new copy under the base node it is given.
    loader.forceUpgradePanel = BuildUpgradePanel;

    // The busy overlay, the session-expired panel and the error pop-up are the app's overlay.
    OpenAppOverlay();
    return root;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
