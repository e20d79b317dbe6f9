// The windowed path, on SDL's display-less video driver: frames are drawn into the
// letterboxed window, snapshots read them back and window events reach the device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderFixture.h"
#include "runtime/ui/Selectable.h"

namespace RenderTest {
namespace {

// Runs the renderer with a window at a quarter of the canvas size and drives it through SDL's own
// event queue. The fixture's helpers place nodes and take pictures as in the headless tests, while
// pushed events reach buttons through PumpEvents, whose result says whether to go on. The last
// test uses a headless renderer instead and checks that it needs none of SDL's video.
class WindowedRenderer : public RenderFixture {
protected:
    void SetUp() override {
        // SDL reads this variable when its video starts, so it must be set before the window is
        // created.
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // no display in CI
        Runtime::World::ResetCurrent();
        renderer = Render::SceneRenderer::CreateWindowed(0.25f, "Ludo Quorra test");
        ASSERT_TRUE(renderer) << SDL_GetError();
    }
};

TEST_F(WindowedRenderer, DrawsSnapshotsAndDeliversTaps) {
    EXPECT_FALSE(renderer->Headless());
    // 1080 x 1920 times 0.25 gives 270 x 480.
    EXPECT_EQ(renderer->Width(), 270);
    EXPECT_EQ(renderer->Height(), 480);
    AddImage(Place(Scene(), "Red", {270, 1440}, {400, 400}), Color::Hex(0xff0000));
    auto& button = Place(Scene(), "Play", {810, 480}, {400, 400}).AddComponent<Runtime::Button>();
    AddImage(button.node(), Color::Hex(0x00ff00));
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    Picture pic = Shoot();
    EXPECT_TRUE(Near(pic.At({270, 1440}), 255, 0, 0)) << pic.At({270, 1440});
    EXPECT_TRUE(Near(pic.At({810, 480}), 0, 255, 0)) << pic.At({810, 480});
    EXPECT_TRUE(Near(pic.At({810, 1440}), 0, 0, 0));

    Runtime::Vector2 at = renderer->CanvasToScreen({810, 480});
    Runtime::Vector2 back = renderer->ScreenToCanvas(at);
    // One window pixel spans four canvas units at this scale, so a trip there and back may be off
    // by that much.
    EXPECT_NEAR(back.x, 810, 4);
    EXPECT_NEAR(back.y, 480, 4);
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    // Cutting to whole pixels moves the tap by less than four canvas units, far too little to
    // leave a button 400 wide. The release alone makes the click.
    up.button.x = static_cast<Sint32>(at.x);
    up.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&up);
    EXPECT_TRUE(renderer->PumpEvents());
    EXPECT_EQ(clicks, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(renderer->PumpEvents());
}

TEST_F(WindowedRenderer, TextInputRunsOnlyWhileAnInputFieldHasTheFocus) {
    // SDL 2 starts text input by itself on systems without a screen keyboard, so the renderer has
    // to have stopped it.
    EXPECT_FALSE(SDL_IsTextInputActive()) << "not for the whole window";
    auto& field = Place(Scene(), "Name", {540, 960}, {600, 100}).AddComponent<Runtime::InputField>();
    field.Focus();
    EXPECT_TRUE(SDL_IsTextInputActive());
    field.Unfocus();
    EXPECT_FALSE(SDL_IsTextInputActive());
    field.Focus();
    field.node().Destroy();
    // The field is never unfocused by hand here; the step lets the world finish the removal before
    // the state is read.
    Runtime::World::Current().Step();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "a field that goes away ends it";
}

TEST(HeadlessRenderer, NeedsNoVideoSystemAndRefusesABadScale) {
    // A scale of zero or less gives no renderer, only an empty pointer.
    EXPECT_FALSE(Render::SceneRenderer::CreateHeadless(0));
    EXPECT_FALSE(Render::SceneRenderer::CreateHeadless(-1));
    auto r = Render::SceneRenderer::CreateHeadless(0.25f);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->PumpEvents());
    EXPECT_FALSE(r->SavePng((std::filesystem::temp_directory_path() / "never.png").string())) << "nothing drawn yet";
    r->Draw(Runtime::World::Current());
    // This also holds after the windowed tests in the same process only if their renderers shut
    // the video down again.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace RenderTest
