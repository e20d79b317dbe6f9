#include "app/Shell.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <iostream>
#include <thread>

#include "app/DeploymentConfig.h"
#include "backend/upload/HostedResultUpload.h"
#include "render/SceneRenderer.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SecretStore.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#if LUDO_MATCH_SCENE
#include "account/SessionTokens.h"
#include "engine/outcome/BackendMatchReports.h"
#include "scenes/AppScenes.h"
#include "scenes/ZorvaniLudoScene.h"
#endif

namespace Ludo {

using namespace Runtime;

namespace {

// Shown until the game's own scenes are part of the build.
void RegisterEmptyScene() {
    RegisterScene("Empty", [] {
        auto root = std::make_unique<Node>("Empty");
        root->rect.anchorMin = {0, 0};
        root->rect.anchorMax = {1, 1};
        root->rect.sizeDelta = {0, 0};
        Sprite bg;
        bg.path = "UI/Background";
        bg.fill = Color::Hex(0x12233f);
        root->AddComponent<Image>().sprite = &Resources::Device().Register(bg);
        return root;
    });
}

std::filesystem::path DataFolder(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (char* pref = SDL_GetPrefPath("Zorvani", "LudoQuorra")) {
        std::filesystem::path p = pref;
        SDL_free(pref);
        return p;
    }
    return std::filesystem::current_path() / "ludo-data";
}

std::string StartScene(const Options& o) {
    if (!o.scene.empty()) return o.scene;
    return IsSceneRegistered("Login") ? "Login" : "Empty";
}

}  // namespace

int RunShell(const Options& o) {
    RegisterEmptyScene();
#if LUDO_MATCH_SCENE
    Com::Zorvani::Pavrelo::Scenes::RegisterMatchScene();
    Com::Zorvani::Pavrelo::Scenes::RegisterAppScenes();
#endif
    const std::string scene = StartScene(o);
    if (!IsSceneRegistered(scene)) {
        std::cerr << "ludo: unknown scene \"" << scene << "\"\n";
        return 2;
    }

    auto& deployment = Com::Zorvani::Pavrelo::DeploymentSettings::Current();
    deployment = DefaultDeploymentSettings();
    if (!o.config.empty()) {
        std::string error;
        auto loaded = LoadDeploymentSettings(o.config, error);
        if (!loaded) {
            std::cerr << "ludo: " << error << "\n";
            return 2;
        }
        deployment = *loaded;
    }
    Log::AddSecret(deployment.clientKey);

    std::filesystem::path data = DataFolder(o);
    deployment.persistentDataPath = data.string();
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    SettingsStore::Device().Open(data / "settings.json");
    SecretStore::Install(std::make_unique<FileSecretStore>(data / "secrets.json"));
#if LUDO_MATCH_SCENE
    Com::Zorvani::Pavrelo::SessionTokens::MoveOutOfSettings();  // tokens an earlier version kept in the plain settings
#endif

    auto renderer = o.headless ? Render::SceneRenderer::CreateHeadless()
                               : Render::SceneRenderer::CreateWindowed(o.windowScale, "Ludo Quorra");
    if (!renderer) {
        std::cerr << "ludo: could not open " << (o.headless ? "the off-screen canvas" : "a window")
                  << " (try --headless)\n";
        return 1;
    }

    World& world = World::Current();
    world.GetClock().SetMode(o.fast ? Clock::Mode::Virtual : Clock::Mode::Real);
    world.AddHook(FrameStage::BeforeDraw, [] { RunLayout(); });
    if (!o.headless) world.AddHook(FrameStage::Draw, [&] { renderer->Draw(world); });
#if LUDO_MATCH_SCENE
    Com::Zorvani::Pavrelo::BackendMatchReports::InstallForDevice();  // the match reports to the backend
#endif
    world.LoadScene(scene);
    // A hosted result an earlier run could not deliver goes out before anything else.
    Com::Zorvani::Pavrelo::HostedResultUpload::ResumePending(
        nullptr, [](const Com::Zorvani::Pavrelo::HostedResult& upload, auto) {
            Log::Info("The result of contest " + upload.contestId + " left by an earlier run was delivered");
        });

    constexpr double frameSeconds = 1.0 / 60.0;
    auto next = std::chrono::steady_clock::now();
    while (!world.quitRequested) {
        if (!renderer->PumpEvents()) break;
        world.Step();
        if (o.seconds > 0 && world.GetClock().Time() >= o.seconds) break;
        if (!o.fast) {  // real time: hold the frame rate
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(frameSeconds));
            std::this_thread::sleep_until(next);
        }
    }

    int code = 0;
    if (!o.snapshot.empty()) {
        RunLayout();
        renderer->Draw(world);
        if (renderer->SavePng(o.snapshot)) {
            Log::Info("Snapshot written to " + o.snapshot);
        } else {
            std::cerr << "ludo: could not write " << o.snapshot << "\n";
            code = 1;
        }
    }
    SettingsStore::Device().Save();
    World::DestroyCurrent();
    renderer.reset();
    return code;
}

}  // namespace Ludo
