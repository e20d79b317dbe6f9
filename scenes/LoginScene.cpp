#include "account/AppUpgradeView.h"
#include "account/DataManager.h"
#include "account/GmailLoginHandler.h"
#include "account/LoaderRing.h"
#include "account/LoaderScreen.h"
#include "account/Logger.h"
#include "account/LoginManager.h"
#include "account/PlatoformDetector.h"
#include "kit/Kit.h"
#include "runtime/ui/Sprite.h"
#include "scenes/AppOverlay.h"
#include "scenes/AppScenes.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Color;
using Runtime::Handle;
using Runtime::Node;

namespace {

const Color kScreen = Color::Hex(0x1c1446);  // the start-up screens' night violet

// A view over the whole screen: its own background (taking the taps, so nothing below
// reacts) and the game's name.
Node& Screen(Node& parent, const std::string& name) {
    Node& n = Kit::Fill(parent, name);
    auto& resources = Runtime::Resources::Device();
    const Runtime::Sprite* background = resources.Load("Login/Background");
    if (!background) {
        Runtime::Sprite sprite;
        sprite.path = "Login/Background";
        sprite.fill = kScreen;
        background = &resources.Register(sprite);
    }
    auto& image = n.AddComponent<Runtime::Image>();
    image.sprite = background;
    image.raycastTarget = true;
    Kit::Text(n, "Title", "Ludo Quorra", {{0, 560}, {900, 160}}, {.size = 110, .bold = true});
    Kit::Text(n, "Tagline", "Two players. One board.", {{0, 440}, {900, 70}},
              {.size = Kit::Style().type.detail, .color = Kit::Style().colour.caption});
    return n;
}

Kit::ButtonPart SignInButton(Node& parent, const std::string& name, float y, Color tint, const std::string& caption) {
    return Kit::Button(parent, name, caption, {0, y},
                       {.art = Kit::ButtonArt::Plain, .tint = tint, .size = {700, 130}, .bold = true});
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
    auto later = Kit::Button(panel.card, "updateLaterBtn", "Later", {0, -250},
                             Kit::PlainButton(Kit::Style().colour.switchBox, {420, 100}));
    auto& view = root->AddComponent<AppUpgradeView>();
    view.NewVersionTxt = newer;
    view.OldVersionTxt = older;
    view.updateNowBtn = now;
    view.updateLaterBtn = later;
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
    logger.appType = Logger::AppType::Production;
#else
    logger.appType = Logger::AppType::Debug;
#endif
    root->CreateChild("PlatoformDetector").AddComponent<PlatoformDetector>().gameType =
        PlatoformDetector::GameType::FreeRoll;

    // The loading view.
    Node& loading = Screen(*root, "LoadingCanvas");
    Node& animation = Kit::Group(loading, "LoaderAnimation", {{0, -200}, {220, 220}});
    auto ring = Kit::Image(animation, "Loader_Ring", Kit::Art::Ring, {{}, {200, 200}},
                           {.color = Color{1, 1, 1, 0.35f}});
    Kit::Image(ring.node, "Dot", Kit::Art::Disc, {{0, 90}, {44, 44}}, {.color = Kit::Style().colour.accent});
    Kit::Text(animation, "LoadingText", "Loading...", {{0, -200}, {600, 80}});
    animation.AddComponent<LoaderRing>().Loader_Ring = ring;

    // The sign-in view.
    Node& signIn = Screen(*root, "LoginCanvas");
    auto google = SignInButton(signIn, "GoogleSignInBTN", 40, Color::White(), "Sign in with Google");
    google.label.color = Color::Hex(0x333333);
    auto facebook = SignInButton(signIn, "FaceBookSignInBTN", -130, Color::Hex(0x3b5998), "Sign in with Facebook");
    auto guest = SignInButton(signIn, "GuestSignInBTN", -300, Kit::Style().colour.go, "Play as Guest");
    Node& handlerNode = signIn.CreateChild("GmailLoginHandler");
    auto& handler = handlerNode.AddComponent<GmailLoginHandler>();
    handlerNode.SetActive(false);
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
    handler.googleSignin = Handle<LoginManager>(&login);

    auto& loader = root->AddComponent<LoaderScreen>();
    loader.LoadingCanvas = Handle<Node>(&loading);
    loader.LoginCanvas = Handle<Node>(&signIn);
    loader.loaderAnimation = Handle<Node>(&animation);
    loader.forceUpgradeBase = Handle<Node>(&upgradeBase);
    loader.forceUpgradePanel = BuildUpgradePanel;

    // The busy overlay, the session-expired panel and the error pop-up are the app's overlay.
    OpenAppOverlay();
    return root;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
