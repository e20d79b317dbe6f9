#include "account/AppUpgradeView.h"
#include "account/DataManager.h"
#include "account/ErrorPopupPanelView.h"
#include "account/GmailLoginHandler.h"
#include "account/LoaderRing.h"
#include "account/LoaderScreen.h"
#include "account/Logger.h"
#include "account/LoginManager.h"
#include "account/LogoutUserPanelView.h"
#include "account/PanelArt.h"
#include "account/PlatoformDetector.h"
#include "backend/ui/ProgressLoading.h"
#include "scenes/AppScenes.h"
#include "runtime/ui/Sprite.h"
#include "scenes/SceneParts.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Color;
using Runtime::Handle;
using Runtime::Node;

namespace {

Node& Stretched(Node& parent, const std::string& name) {
    Node& n = parent.CreateChild(name);
    n.rect.anchorMin = {0, 0};
    n.rect.anchorMax = {1, 1};
    n.rect.sizeDelta = {0, 0};
    return n;
}

const Runtime::Sprite& Shape(const std::string& path, Runtime::Sprite::Shape shape, Color fill, float corner = 0) {
    auto& resources = Runtime::Resources::Device();
    if (const auto* known = resources.Load(path)) return *known;
    Runtime::Sprite sprite;
    sprite.path = path;
    sprite.shape = shape;
    sprite.fill = fill;
    sprite.cornerRadius = corner;
    return resources.Register(sprite);
}

Runtime::Image& Paint(Node& n, const Runtime::Sprite& sprite, Color tint = Color::White(), bool catchesTaps = false) {
    auto& image = n.AddComponent<Runtime::Image>();
    image.sprite = &sprite;
    image.color = tint;
    image.raycastTarget = catchesTaps;
    return image;
}

Node& Screen(Node& parent, const std::string& name) {
    Node& n = Stretched(parent, name);
    Paint(n, Shape("Login/Background", Runtime::Sprite::Shape::Rect, Color::Hex(0x1c1446)), Color::White(), true);
    AddText(n, "Title", {0, 560}, {900, 160}, "Ludo Quorra", 110).bold = true;
    return n;
}

Runtime::Button& SignInButton(Node& parent, const std::string& name, Runtime::Vector2 position, Color fill,
                              const std::string& caption, Color captionColor) {
    Node& n = Place(parent, name, position, {700, 130});
    Paint(n, Shape("Login/Button", Runtime::Sprite::Shape::RoundedRect, Color::White(), 0.5f), fill, true);
    AddText(n, "Caption", {}, {660, 110}, caption, 44, captionColor).bold = true;
    return n.AddComponent<Runtime::Button>();
}

// The update panel: a new copy under `base` for each update found.
AppUpgradeView& BuildUpgradePanel(Node& base) {
    Node& root = Stretched(base, "AppUpgradeView");
    Node& backdrop = PanelArt::Backdrop(root, "Panel");
    Node& card = PanelArt::Card(backdrop, {860, 700}, true);
    PanelArt::Label(card, "Title", {760, 100}, {0, 260}, 52, true).GetComponent<Runtime::Text>()->text = "Update Available";
    Node& newer = PanelArt::Label(card, "NewVersionTxt", {760, 80}, {0, 110}, 44, false);
    Node& older = PanelArt::Label(card, "OldVersionTxt", {760, 80}, {0, 20}, 40, false);
    Node& now = PanelArt::PillButton(card, "updateNowBtn", "Update", {0, -130});
    Node& later = PanelArt::PillButton(card, "updateLaterBtn", "Later", {0, -260});
    auto& view = root.AddComponent<AppUpgradeView>();
    view.NewVersionTxt = Handle<Runtime::Text>(newer.GetComponent<Runtime::Text>());
    view.OldVersionTxt = Handle<Runtime::Text>(older.GetComponent<Runtime::Text>());
    view.updateNowBtn = Handle<Runtime::Button>(now.GetComponent<Runtime::Button>());
    view.updateLaterBtn = Handle<Runtime::Button>(later.GetComponent<Runtime::Button>());
    return view;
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
    Node& animation = Place(loading, "LoaderAnimation", {0, -200}, {220, 220});
    Node& ring = Place(animation, "Loader_Ring", {0, 0}, {200, 200});
    Paint(ring, Shape("Login/Ring", Runtime::Sprite::Shape::Ring, Color{1, 1, 1, 0.35f}));
    Paint(Place(ring, "Dot", {0, 80}, {44, 44}), Shape("Login/Dot", Runtime::Sprite::Shape::Circle, Color::Hex(0xf2c740)));
    AddText(animation, "LoadingText", {0, -200}, {600, 80}, "Loading...", 48);
    animation.AddComponent<LoaderRing>().Loader_Ring = Handle<Node>(&ring);

    // The sign-in view.
    Node& signIn = Screen(*root, "LoginCanvas");
    auto& google = SignInButton(signIn, "GoogleSignInBTN", {0, 40}, Color::White(), "Sign in with Google",
                                Color::Hex(0x333333));
    auto& facebook = SignInButton(signIn, "FaceBookSignInBTN", {0, -130}, Color::Hex(0x3b5998),
                                  "Sign in with Facebook", Color::White());
    auto& guest = SignInButton(signIn, "GuestSignInBTN", {0, -300}, Color::Hex(0x2aa84a), "Play as Guest",
                               Color::White());
    Node& handlerNode = signIn.CreateChild("GmailLoginHandler");
    auto& handler = handlerNode.AddComponent<GmailLoginHandler>();
    handlerNode.SetActive(false);
    signIn.SetActive(false);

    Node& upgradeBase = Stretched(*root, "ForceUpgradeBase");

    // The sign-in screen object starts first: the stored token is restored before the
    // loader sends its version check, which then carries it.
    auto& login = root->AddComponent<LoginManager>();
    login.GoogleSignInBTN = Handle<Runtime::Button>(&google);
    login.FaceBookSignInBTN = Handle<Runtime::Button>(&facebook);
    login.GuestSignInBTN = Handle<Runtime::Button>(&guest);
    login.handler = Handle<GmailLoginHandler>(&handler);
    handler.googleSignin = Handle<LoginManager>(&login);

    auto& loader = root->AddComponent<LoaderScreen>();
    loader.LoadingCanvas = Handle<Node>(&loading);
    loader.LoginCanvas = Handle<Node>(&signIn);
    loader.loaderAnimation = Handle<Node>(&animation);
    loader.forceUpgradeBase = Handle<Node>(&upgradeBase);
    loader.forceUpgradePanel = BuildUpgradePanel;

    // Over everything: the busy overlay, then the session-expired panel and the error pop-up.
    ProgressLoading::Create(*root);
    LogoutUserPanelView::Create(*root);
    ErrorPopupPanelView::Create(*root);
    return root;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
