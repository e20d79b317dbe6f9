/*
 * Ties the two scene names to their builders. The home builder fills a full-screen root with the
 * shell, then the session layer, and passes its ownership to the caller.
 */
#include "scenes/AppScenes.h"

#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo::Scenes {

namespace {

std::unique_ptr<Runtime::Node> FullScreenRoot(const char* name) {
    auto root = std::make_unique<Runtime::Node>(name);
    // Anchors on opposite corners with no extra size make the root fill its parent.
    root->rect.anchorMin = {0, 0};
    root->rect.anchorMax = {1, 1};
    root->rect.sizeDelta = {0, 0};
    return root;
}

}  // namespace

std::unique_ptr<Runtime::Node> BuildHomeScene() {
    auto root = FullScreenRoot(HomeScene);
    BuildHomeShell(*root);
    BuildSessionLayer(*root);
    return root;
}

void RegisterAppScenes() {
    Runtime::RegisterScene(Login, [] {
        BuildSessionDevice();  // the host's message may come while the loader runs
        return BuildLogin();
    });
    Runtime::RegisterScene(HomeScene, [] { return BuildHomeScene(); });
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
