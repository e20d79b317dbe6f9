#include "scenes/AppScenes.h"

namespace Com::Zorvani::Pavrelo::Scenes {

// The loader and the sign-in view are not built yet.
std::unique_ptr<Runtime::Node> BuildLogin() {
    auto root = std::make_unique<Runtime::Node>(Login);
    root->rect.anchorMin = {0, 0};
    root->rect.anchorMax = {1, 1};
    root->rect.sizeDelta = {0, 0};
    return root;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
