/*
 * Runs the game from parsed options to an exit code. RunShell first checks the script, record,
 * scene and settings, then claims the data folder, and only then opens the renderer, sound and
 * services. Its loop lets the pacer choose how many world steps to run before each draw, with the
 * script, automatic player or replay following each step. After the loop it writes the last
 * snapshot, saves the settings and tears down in a fixed order. Unusable requests give 2, failures
 * while starting or running give 1.
 */
#include "app/Shell.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/DataFolder.h"
#include "app/DeploymentConfig.h"
#include "app/FramePacer.h"
#include "app/GameParts.h"
#include "app/StopSignals.h"
#include "app/platform/DesktopHost.h"
#include "app/platform/DesktopReachability.h"
#include "app/platform/DesktopUrlOpener.h"
#include "app/platform/FileShare.h"
#include "app/script/ScriptPlayer.h"
#include "backend/upload/HostedResultUpload.h"
#include "net/http/HttpClient.h"
#include "render/SceneRenderer.h"
#include "runtime/audio/MixerSink.h"
#include "runtime/core/World.h"
#include "runtime/platform/Assets.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/SecretStore.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#if LUDO_REPLAY
#include "app/replay/WatchRecord.h"
#endif
#if LUDO_AUTOPLAY
#include <random>

#include "app/autoplay/Autoplay.h"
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
    // SDL allocates the path, so it is copied before SDL_free. When SDL has none, the folder falls
    // back to "ludo-data" under the current directory.
    if (char* pref = SDL_GetPrefPath("Zorvani", "LudoQuorra")) {
        std::filesystem::path p = pref;
        SDL_free(pref);
        return p;
    }
    return std::filesystem::current_path() / "ludo-data";
}

std::string StartScene(const Options& o) {
    if (!o.scene.empty()) return o.scene;
    // Asks the registry, so the scenes must be registered before this is called.
    return IsSceneRegistered("Login") ? "Login" : "Empty";
}

std::optional<std::vector<Script::Step>> ReadScript(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "ludo: cannot read the script " << file << "\n";
        return std::nullopt;
    }
    std::string error;
    auto steps = Script::Parse(in, error);
    // Parse gives either steps or an error; the nullopt is passed on once the error is printed.
    if (!steps) std::cerr << "ludo: " << file << ": " << error << "\n";
    return steps;
}

FramePacer::Mode PacerMode(const Options& o) {
    // --fast is tested first. --speed 1 is plain real time; 2 and above use the virtual clock.
    if (o.fast) return FramePacer::Mode::Fast;
    return o.speed > 1 ? FramePacer::Mode::Speed : FramePacer::Mode::RealTime;
}

// This device's outside services on the desktop; the shell keeps the two it drives.
struct DesktopServices {
    // Borrowed pointers: the device's services own both objects, so these are valid only until the
    // services are cleared at the end of RunShell.
    Platform::DesktopHost* host = nullptr;
    Platform::DesktopReachability* network = nullptr;
};

DesktopServices InstallDesktopServices(const Options& o, const std::filesystem::path& data) {
    auto& services = Runtime::Platform::Device();
    const auto& deployment = Com::Zorvani::Pavrelo::DeploymentSettings::Current();
    auto host = std::make_unique<Platform::DesktopHost>(std::cout);
    auto network = std::make_unique<Platform::DesktopReachability>(deployment.apiRoot, deployment.roomServerAddress);
    // The raw pointers are taken before the owners are moved away below.
    DesktopServices kept{host.get(), network.get()};
    // Posted before standard input (descriptor 0) is read, so the message from the options comes
    // ahead of the lines.
    if (!o.hostMessage.empty()) host->Post(o.hostMessage);
    if (o.hostStdin) host->ReadLinesFrom(0);
    services.urls = std::make_unique<Platform::DesktopUrlOpener>();
    services.share = std::make_unique<Platform::FileShare>(data);
    services.network = std::move(network);
    services.host = std::move(host);
    return kept;
}

}  // namespace

int RunShell(const Options& o) {
    std::optional<std::vector<Script::Step>> steps;
    if (!o.script.empty()) {  // a script that does not parse stops everything before it starts
        steps = ReadScript(o.script);
        if (!steps) return 2;
    }

#if !LUDO_AUTOPLAY
    if (o.autoplay) {
        std::cerr << "ludo: --autoplay needs the match scene and its panels, which this build leaves out\n";
        return 2;
    }
#endif
#if LUDO_REPLAY
    // A record is checked before anything opens: one that does not hold is refused here.
    std::unique_ptr<WatchRecord> replay;
    if (!o.replay.empty()) {
        replay = WatchRecord::Open(o, std::cout, std::cerr);
        if (!replay) return 1;
    }
#else
    if (!o.replay.empty()) {
        std::cerr << "ludo: --replay needs the match scene, which this build leaves out\n";
        return 2;
    }
#endif
    const bool watching = !o.replay.empty();
    // Both registrations come before StartScene, which picks "Login" only if it is registered and
    // otherwise this empty scene.
    RegisterEmptyScene();
    GameParts::RegisterScenes();
    const std::string scene = StartScene(o);
    if (!IsSceneRegistered(scene)) {
        std::cerr << "ludo: unknown scene \"" << scene << "\"\n";
        return 2;
    }

    auto& deployment = Com::Zorvani::Pavrelo::DeploymentSettings::Current();
    // Starts from the built-in settings; a --config file that fails to load ends the run instead
    // of falling back to them.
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
    // Comes after the settings are final, so the key registered is the one in use, and before the
    // services and the HTTP client are made.
    Log::AddSecret(deployment.clientKey);

    // The data folder holds the results still to be delivered: without it a match could be lost.
    // A watched record plays nothing and keeps nothing: its settings stay in memory.
    std::filesystem::path data = watching ? std::filesystem::path() : DataFolder(o);
    // Declared at function level so that the lock outlasts the loop and the final settings save.
    std::optional<DataFolderLock> folderLock;
    if (!watching) {
        // The folder has to exist before Take can create its lock file in it, and the stores are
        // opened only once the lock is held.
        if (std::string problem = PrepareDataFolder(data); !problem.empty()) {
            std::cerr << "ludo: " << problem << " (choose another with --data-dir)\n";
            return 1;
        }
        std::string lockProblem;
        folderLock.emplace(DataFolderLock::Take(data, lockProblem));
        if (!lockProblem.empty()) {
            std::cerr << "ludo: " << lockProblem << "; one data folder serves one game at a time\n";
            return 1;
        }
        deployment.persistentDataPath = data.string();
        SettingsStore::Device().Open(data / "settings.json");
        SecretStore::Install(std::make_unique<FileSecretStore>(data / "secrets.json"));
        GameParts::BeforeFirstScene();  // tokens an earlier version kept in the plain settings
    }

    auto renderer = o.headless ? Render::SceneRenderer::CreateHeadless(o.headlessScale)
                               : Render::SceneRenderer::CreateWindowed(o.windowScale, "Ludo Quorra");
    if (!renderer) {
        std::cerr << "ludo: could not open " << (o.headless ? "the off-screen canvas" : "a window")
                  << " (try --headless)\n";
        return 1;
    }

    // Sound in a window; headless runs keep the silent sink.
    std::unique_ptr<MixerSink> audio = o.headless ? nullptr : MixerSink::Open(AssetFolder() / "sounds");
    // Without a mixer, the device's sink stays as it was and the run goes on.
    if (audio) AudioSink::SetDevice(audio.get());

    World& world = World::Current();
    FramePacer pacer(PacerMode(o), o.speed);
    // Set before any scene loads, so that game time runs on one kind of clock from the first step.
    // With --speed 4 the clock is virtual and the pacer supplies the extra frames.
    world.GetClock().SetMode(pacer.VirtualClock() ? Clock::Mode::Virtual : Clock::Mode::Real);
    DesktopServices services = InstallDesktopServices(o, data);
    Net::HttpClient::Device();  // made before the hooks run: no hook is added while they do
    // The hooks and callbacks made from here on refer to locals of this function. They are
    // released by the tear-down at the end, so a return added in between would skip it.
    world.AddHook(FrameStage::Input, [&] { services.host->Deliver(); });
    world.AddHook(FrameStage::BeforeDraw, [] { RunLayout(); });
    // Lays out and draws afresh, since it can be called outside a world step, when the last drawn
    // frame may be out of date. Its result is false only when the file could not be written.
    auto drawAndSave = [&](const std::string& file) {
        RunLayout();
        renderer->Draw(world);
        if (!renderer->SavePng(file)) return false;
        Log::Info("Snapshot written to " + file);
        return true;
    };
    // The game's own screenshots draw the frame as it stands and write it.
    struct RendererCapture final : Runtime::Platform::ScreenCapture {
        std::function<bool(const std::string&)> save;
        bool CapturePng(const std::string& file) override { return save(file); }
    };
    auto capture = std::make_unique<RendererCapture>();
    capture->save = drawAndSave;
    Runtime::Platform::Device().capture = std::move(capture);
    std::optional<Script::ScriptPlayer> player;
    if (steps) {
        Script::ScriptPlayer::Outside outside;
        outside.snapshot = drawAndSave;
        // Draws first, so that the faults reported belong to the layout as it is now.
        outside.layoutFaults = [&] {
            RunLayout();
            renderer->Draw(world);
            return renderer->LayoutFaults(world);
        };
        outside.setNetwork = [&](bool on) {
            services.network->Force(on ? Platform::DesktopReachability::Forced::On
                                       : Platform::DesktopReachability::Forced::Off);
        };
        outside.out = &std::cout;
        player.emplace(std::move(*steps), std::move(outside));
    }
#if LUDO_AUTOPLAY
    std::optional<Autoplay> autoplay;
    // Once true, the snapshot at the end is skipped, as it would overwrite the result panel with a
    // later frame. If the early save fails it stays false and the end tries again.
    bool resultKept = false;  // the automatic player's snapshot of the result panel
    if (o.autoplay) autoplay.emplace(std::random_device{}(), &std::cout);
    if (autoplay && !o.snapshot.empty())
        autoplay->beforeLeaving = [&] { resultKept = drawAndSave(o.snapshot); };
#else
    const bool resultKept = false;
#endif
    // From here on a stop signal ends the loop through StopRequested, so the settings save and
    // tear-down still run.
    CatchStopSignals();
#if LUDO_REPLAY
    if (replay) replay->Start();  // loads the match scene to be watched
#endif
    if (!watching) {
        // Needs persistentDataPath, set above, for the journal, and comes before the scene is
        // loaded.
        GameParts::InstallForDevice();  // the match reports to the backend
        world.LoadScene(scene);
        // A hosted result an earlier run could not deliver goes out before anything else. The
        // uploader (alive as long as the device) owns the report, so that it is made.
        using Com::Zorvani::Pavrelo::HostedResultUpload;
        HostedResultUpload::ResumePending(
            &HostedResultUpload::Device(), [](const Com::Zorvani::Pavrelo::HostedResult& upload, auto) {
                Log::Info("The result of contest " + upload.contestId + " left by an earlier run was delivered");
            });
    }

    std::string ended;  // why the loop ended early, for a script still running
    // The first matching reason wins. A script or replay that finishes by itself returns false
    // with ended left empty. With --seconds 10 the run stops once the clock reads 10 or more; 0
    // turns that test off.
    auto running = [&] {
        if (StopRequested()) ended = "stopped by a signal";
        else if (world.quitRequested || services.host->QuitRequested()) ended = "the game quit";
        else if (o.seconds > 0 && world.GetClock().Time() >= o.seconds) ended = "--seconds ran out";
        else if (player && player->Current() != Script::ScriptPlayer::State::Running) return false;
#if LUDO_REPLAY
        // Headless, a watched match ends with its last position; in a window the watcher stays.
        else if (replay && o.headless && o.seconds <= 0 && replay->Finished()) return false;
#endif
        else return true;
        return false;
    };
    while (running()) {
        // Events are pumped once per round, not once per step, so at a higher speed several steps
        // share the same window input.
        if (!renderer->PumpEvents()) {
            ended = "the window was closed";
            break;
        }
        const int frames = pacer.NextFrames(world.GetClock().Time(), Net::HttpClient::Device().InFlight());
        // running() is asked again before each step: if the time is up after the second of four
        // frames, the last two are not run.
        for (int i = 0; i < frames && running(); ++i) {
            world.Step();
            // Runs after the step, so the script sees the state that the step has just produced.
            if (player) player->Frame();
#if LUDO_AUTOPLAY
            if (autoplay) autoplay->Frame();
#endif
#if LUDO_REPLAY
            if (replay) replay->Frame(drawAndSave);
#endif
        }
        // Headless runs skip the regular draw; they draw only when a picture or a layout check
        // asks for it.
        if (!renderer->Headless()) renderer->Draw(world);
    }

    int code = 0;
    if (player) {
        // Gives a script that is still running the reason the loop ended, before its state is read
        // for the exit code.
        player->Interrupt(ended);
        if (player->Current() == Script::ScriptPlayer::State::Failed) {
            std::cerr << player->Failure() << "\n";
            code = 1;
        }
    }
    // Needs the world and the renderer, so it comes before the tear-down. A failed write changes
    // the exit code but does not stop the save below.
    if (!o.snapshot.empty() && !resultKept && !drawAndSave(o.snapshot)) {
        std::cerr << "ludo: could not write " << o.snapshot << "\n";
        code = 1;
    }
#if LUDO_REPLAY
    if (replay && replay->FailedFrames() > 0) {
        std::cerr << "ludo: " << replay->FailedFrames() << " frame(s) could not be written to " << o.snapshotDir << "\n";
        code = 1;
    }
#endif
    // A watched record never opened the settings file, so there is nothing to save.
    if (!watching) SettingsStore::Device().Save();
    // The world goes first because its input hook uses the host, which the services own. The
    // services go before the renderer because their screen capture draws with it.
    World::DestroyCurrent();
    Runtime::Platform::Device() = {};
    audio.reset();
    renderer.reset();
    return code;
}

}  // namespace Ludo
