/*
 * Fits panels to the screen's safe area, turns decorations with the frame clock and wires the
 * leaderboard information buttons. A panel copies the safe rectangle once, in Awake, while the
 * screen's size is read anew each time the anchors are set.
 */
#include "home/UiUtilities.h"

#include "runtime/core/World.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

ScreenArea& ScreenArea::Device() {
    static thread_local ScreenArea area;
    return area;
}

void UI_SafeScreen::Awake() {
    if (!Panel) Panel = Runtime::Handle<Runtime::Node>(&node());
    const ScreenArea& screen = ScreenArea::Device();
    safeArea = {screen.safeX, screen.safeY, screen.safeWidth, screen.safeHeight};
    ApplySafeArea();
}

void UI_SafeScreen::Start() { ApplySafeArea(); }

void UI_SafeScreen::ApplySafeArea() {
    Runtime::Node* panel = Panel.Get();
    const ScreenArea& screen = ScreenArea::Device();
    // A screen without a size would make the divisions below meaningless, so the anchors then keep
    // their values.
    if (!panel || screen.width <= 0 || screen.height <= 0) return;
    // Anchors are fractions of the parent: a safeY of 96 on a height of 1920 gives 0.05.
    panel->rect.anchorMin = {safeArea.x / screen.width, safeArea.y / screen.height};
    panel->rect.anchorMax = {(safeArea.x + safeArea.width) / screen.width,
                             (safeArea.y + safeArea.height) / screen.height};
}

void StarRotator::Update() { node().rect.rotationZ += speed * Runtime::World::Current().GetClock().DeltaTime(); }

void Icon_Btn::Start() {
    if (auto* b = LeaderBoard_Info_Btn.Get())
        b->onClick.AddListener([this] {
            if (auto* info = LeaderBoardInfo.Get()) info->SetActive(true);
            ProgressLoading::Show();
        });
    if (auto* b = LeaderBoard_Info_Back_Btn.Get())
        b->onClick.AddListener([this] {
            if (auto* info = LeaderBoardInfo.Get()) info->SetActive(false);
        });
}

}  // namespace Com::Zorvani::Pavrelo
