// `ludo` in a browser tab: the same game as the desktop's shell runs, with the browser's
// outside services, its data folder in the page's storage, and frames on the browser's
// animation frame (emscripten's main loop): nothing here blocks. The page
// (web/page/ludo-page.js) has mounted the data folder, fetched the deployment settings and
// read the address before main runs.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/DataFolder.h"
#include "app/DeploymentConfig.h"
#include "app/GameParts.h"
#include "app/autoplay/Autoplay.h"
#include "backend/upload/HostedResultUpload.h"
#include "net/http/HttpClient.h"
#include "render/SceneRenderer.h"
#include "runtime/audio/MixerSink.h"
#include "runtime/core/World.h"
#include "runtime/platform/Assets.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PrivateFile.h"
#include "runtime/platform/SecretStore.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Layout.h"
#include "web/FramePacing.h"
#include "web/platform/BrowserServices.h"
#include "web/platform/PageBridge.h"

namespace Ludo::Web {

using namespace Runtime;
using Com::Zorvani::Pavrelo::DeploymentSettings;

namespace {

const std::filesystem::path kDataFolder = "/data";          // kept in IndexedDB by the page
const std::filesystem::path kSettingsFile = "/config/ludo.toml";  // fetched by the page, if served
constexpr double kResultPanelHoldSeconds = 2;

struct Edition {
    std::unique_ptr<Render::SceneRenderer> renderer;
    std::unique_ptr<MixerSink> audio;
    BrowserHost* host = nullptr;
    std::optional<Autoplay> autoplay;
    std::optional<FramePacing> pacing;
    bool firstFrameReported = false;
    bool ended = false;
    double holdUntil = 0;  // page seconds: the frame shown stays up until then
};

double PageSeconds() { return emscripten_get_now() / 1000.0; }

// The API is the page's own origin: the edition is served by the backend it talks to.
std::optional<DeploymentSettings> LoadSettings() {
    DeploymentSettings s = DefaultDeploymentSettings();
    std::error_code ec;
    if (std::filesystem::exists(kSettingsFile, ec)) {
        std::string error;
        auto loaded = LoadDeploymentSettings(kSettingsFile.string(), error);
        if (!loaded) {
            Log::Error("The deployment settings could not be read: " + error);
            return std::nullopt;
        }
        s = *loaded;
    }
    const std::string origin = Page::Origin();
    s.apiRoot = origin + "/";
    s.testApiRoot = origin + "/test/";
    return s;
}

// The canvas at the device's own pixels across the page (a phone: 1080 wide at 3x), so
// text stays sharp; never above the reference canvas, never below a quarter of it.
float CanvasScale() {
    double scale = Page::DevicePixelWidth() / 1080.0;
    if (scale > 1) scale = 1;
    if (scale < 0.25) scale = 0.25;
    return static_cast<float>(scale);
}

void End(Edition& e) {
    if (e.ended) return;
    e.ended = true;
    emscripten_cancel_main_loop();
    SettingsStore::Device().Save();
    Page::PersistData();
    Page::Report("quit");
    Log::Info("The game quit back to its host");
}

void Frame(void* arg) {
    auto& e = *static_cast<Edition*>(arg);
    if (e.ended) return;
    World& world = World::Current();
    auto quitting = [&] { return world.quitRequested || e.host->QuitRequested(); };
    // While the automatic player's last look at the result panel is held up, the game goes
    // on (it leaves the room, it quits) but the panel stays on screen.
    const bool holding = PageSeconds() < e.holdUntil;
    if (!quitting()) {
        for (int n = Page::TakeBackPresses(); n > 0; --n) Input::PressKey(Key::Escape);
        while (auto typed = Page::NextTyping()) {
            if ((*typed)[0] == 't') Input::TypeText(typed->substr(1));
            else if (*typed == "b") Input::Backspace();
            else if (*typed == "s") Input::PressKey(Key::Return);
        }
        e.renderer->PumpEvents();  // a tab is never "closed" from inside: the page goes away instead
        const int frames = e.pacing->FramesFor(PageSeconds(), Net::HttpClient::Device().InFlight());
        for (int i = 0; i < frames && !quitting(); ++i) {
            world.Step();
            if (e.autoplay) e.autoplay->Frame();
        }
    }
    if (holding || PageSeconds() < e.holdUntil) return;
    if (!quitting()) e.renderer->Draw(world);
    if (!e.firstFrameReported) {
        e.firstFrameReported = true;
        Page::Report("first-frame");
    }
    if (quitting()) End(e);
}

int Start() {
    GameParts::RegisterScenes();
    auto& deployment = DeploymentSettings::Current();
    auto settings = LoadSettings();
    if (!settings) {
        Page::Report("settings-error");
        return 2;
    }
    deployment = *settings;
    Log::AddSecret(deployment.clientKey);

    // Settings, sign-in tokens and results still to be delivered, saved to IndexedDB at
    // every write: a result is not lost when the tab closes.
    PrivateFile::SetWriteListener([](const std::filesystem::path&) { Page::PersistData(); });
    if (std::string problem = PrepareDataFolder(kDataFolder); !problem.empty()) {
        Log::Error("The data folder cannot be used: " + problem);
        Page::Report("storage-error");
        return 1;
    }
    deployment.persistentDataPath = kDataFolder.string();
    SettingsStore::Device().Open(kDataFolder / "settings.json");
    SecretStore::Install(std::make_unique<FileSecretStore>(kDataFolder / "secrets.json"));
    GameParts::BeforeFirstScene();

    auto* e = new Edition();  // lives as long as the page
    e->renderer = Render::SceneRenderer::CreateWindowed(CanvasScale(), "Ludo Quorra");
    if (!e->renderer) {
        Page::Report("no-canvas");
        return 1;
    }
    // The phone's keyboard comes with the page's own text field (web/page/ludo-page.js).
    Input::SetTextInputSwitch([](bool on) { Page::SetKeyboard(on); });
    // The page resumes the browser's audio at the first tap (browsers start it muted).
    e->audio = MixerSink::Open(AssetFolder() / "sounds");
    if (e->audio) AudioSink::SetDevice(e->audio.get());

    const int speed = [] {
        auto text = Page::Option("speed");
        int s = text ? std::atoi(text->c_str()) : 1;
        return s < 1 || s > 10 ? 1 : s;
    }();
    e->pacing.emplace(speed);
    World& world = World::Current();
    world.GetClock().SetMode(e->pacing->VirtualClock() ? Clock::Mode::Virtual : Clock::Mode::Real);

    auto& services = Platform::Device();
    auto host = std::make_unique<BrowserHost>();
    e->host = host.get();
    services.host = std::move(host);
    services.network = std::make_unique<BrowserReachability>();
    services.urls = std::make_unique<BrowserUrlOpener>();
    services.share = std::make_unique<BrowserShare>();
    Net::HttpClient::Device();  // made before the hooks run: no hook is added while they do
    world.AddHook(FrameStage::Input, [e] { e->host->Deliver(); });
    world.AddHook(FrameStage::BeforeDraw, [] { RunLayout(); });
    struct RendererCapture final : Platform::ScreenCapture {
        Render::SceneRenderer* renderer;
        bool CapturePng(const std::string& file) override {
            RunLayout();
            renderer->Draw(World::Current());
            return renderer->SavePng(file);
        }
    };
    auto capture = std::make_unique<RendererCapture>();
    capture->renderer = e->renderer.get();
    services.capture = std::move(capture);

    if (Page::Option("autoplay")) {
        e->autoplay.emplace(std::random_device{}(), &std::cout);  // "autoplay: ..." lines on the console
        // On a sped-up clock the result panel would flash by: the page keeps it up for a
        // moment of real time before the automatic player's tap goes on.
        e->autoplay->beforeLeaving = [e] {
            RunLayout();
            e->renderer->Draw(World::Current());
            e->holdUntil = PageSeconds() + kResultPanelHoldSeconds;
            Page::Report("result-panel");
        };
    }
    GameParts::InstallForDevice();
    // "#scene=HomeScene" starts past the loader, as the desktop's --scene does.
    std::string scene = Page::Option("scene").value_or("Login");
    if (!IsSceneRegistered(scene)) {
        Log::Error("No scene \"" + scene + "\"; starting at \"Login\"");
        scene = "Login";
    }
    world.LoadScene(scene);
    // A hosted result an earlier visit could not deliver goes out before anything else. The
    // uploader (alive as long as the device) owns the report, so that it is made.
    using Com::Zorvani::Pavrelo::HostedResultUpload;
    HostedResultUpload::ResumePending(
        &HostedResultUpload::Device(), [](const Com::Zorvani::Pavrelo::HostedResult& upload, auto) {
            Log::Info("The result of contest " + upload.contestId + " left by an earlier visit was delivered");
            Page::Report("pending-delivered");
        });
    emscripten_set_main_loop_arg(&Frame, e, 0, 0);  // 0 frames a second: the animation frame
    return 0;
}

}  // namespace

}  // namespace Ludo::Web

int main() { return Ludo::Web::Start(); }
