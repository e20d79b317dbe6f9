// Window events reach the device's input at the right canvas point.
#include <gtest/gtest.h>

#include <cstring>

#include "render/CanvasMapping.h"
#include "render/EventMapping.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

namespace RenderTest {
namespace {

using Render::CanvasMapping;
using Render::EventMapping;
using Runtime::Vector2;

// Fit takes the smaller of the two ratios to the 1080 x 1920 canvas and centres what is left over.
// For a 1000 x 960 window that is min(1000 / 1080, 960 / 1920) = 0.5, so the canvas is 540 pixels
// wide and starts 230 pixels in.
TEST(CanvasMappingTest, LetterboxesTheCanvasAndMapsBothWays) {
    struct Case {
        float w, h;
        float scale;
        Vector2 offset;
    };
    const Case cases[] = {
        {540, 960, 0.5f, {0, 0}},                          // exact fit
        {1000, 960, 0.5f, {(1000 - 540) / 2.f, 0}},        // bars left and right
        {1080, 3000, 1, {0, (3000 - 1920) / 2.f}},         // bars above and below
    };
    for (const Case& c : cases) {
        CanvasMapping m = CanvasMapping::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale, c.scale);
        EXPECT_FLOAT_EQ(m.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(m.offset.y, c.offset.y);
        // The canvas's bottom-left corner is the screen's lower left of the canvas area.
        Vector2 bottomLeft = m.CanvasToScreen({0, 0});
        // Canvas y grows upwards and screen y downwards, so canvas y = 0 lands 1920 * scale below
        // the top of the canvas area. In the 1080 x 3000 case that is 540 + 1920 = 2460.
        EXPECT_FLOAT_EQ(bottomLeft.x, c.offset.x);
        EXPECT_FLOAT_EQ(bottomLeft.y, c.offset.y + 1920 * c.scale);
        // The two directions must undo one another, bars and vertical flip included; the tolerance
        // leaves room for float rounding.
        Vector2 back = m.ScreenToCanvas(m.CanvasToScreen({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
}

// Gives a test a fresh world and a 1000 x 960 window mapping, then helpers to place widgets by
// canvas point and to build the SDL events aimed at them.
class EventMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::World::ResetCurrent();
        World().Step();  // keys belong to a running frame
        mapping.canvas = CanvasMapping::Fit(1000, 960);  // bars of 230 pixels left and right
    }
    void TearDown() override { Runtime::World::ResetCurrent(); }
    static Runtime::World& World() { return Runtime::World::Current(); }

    // Anchoring to the parent's lower left corner with a centred pivot makes anchoredPosition the
    // widget's middle in canvas units, so tests can aim events at the same numbers they placed
    // with.
    static Runtime::Node& Place(const std::string& name, Vector2 centre, Vector2 size) {
        auto& n = World().SceneRoot().CreateChild(name);
        n.rect.anchorMin = n.rect.anchorMax = {0, 0};
        n.rect.pivot = {0.5f, 0.5f};
        n.rect.anchoredPosition = centre;
        n.rect.sizeDelta = size;
        n.AddComponent<Runtime::Image>();
        return n;
    }
    // Turns a canvas point into window pixels, the way a real event would carry it: (540, 960)
    // becomes x = 230 + 270 = 500, y = 480. The default type is the release, since that is the
    // event that taps. The cast drops fractions of a pixel.
    SDL_Event Click(Vector2 canvas, Uint8 button = SDL_BUTTON_LEFT, Uint32 type = SDL_MOUSEBUTTONUP) const {
        Vector2 s = mapping.canvas.CanvasToScreen(canvas);
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = static_cast<Sint32>(s.x);
        e.button.y = static_cast<Sint32>(s.y);
        return e;
    }
    static SDL_Event KeyDown(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        return e;
    }

    // SetUp fills in the canvas part. Finger events need windowSize as well, which the dragging
    // test sets for itself.
    EventMapping mapping;
};

TEST_F(EventMappingTest, LeftButtonReleaseTapsTheWidgetUnderThePointer) {
    auto& button = Place("Play", {540, 960}, {300, 120}).AddComponent<Runtime::Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // The result says whether the loop should go on, not whether a widget took the event, so it is
    // true even for events that click nothing.
    EXPECT_TRUE(Render::DeliverEvent(Click({540, 960}, SDL_BUTTON_LEFT, SDL_MOUSEBUTTONDOWN), mapping));
    EXPECT_TRUE(Render::DeliverEvent(Click({540, 960}, SDL_BUTTON_RIGHT), mapping));
    // The button spans y 900 to 1020, so this release is 180 units above its top edge.
    EXPECT_TRUE(Render::DeliverEvent(Click({540, 1200}), mapping));
    EXPECT_EQ(clicks, 0) << "press, right button, or beside the button";
    // Near the upper right corner of the button, which ends at (690, 1020): the whole rectangle
    // takes taps, not just its middle. No press of its own comes before this release.
    EXPECT_TRUE(Render::DeliverEvent(Click({660, 1000}), mapping));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventMappingTest, KeyboardEditsTheFocusedInputAndEscapeIsBack) {
    auto& field = Place("Name", {540, 960}, {600, 100}).AddComponent<Runtime::InputField>();
    std::string ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    Render::DeliverEvent(Click({540, 960}), mapping);
    // Typing goes to the focused field, so the checks below mean nothing unless the tap gave it
    // focus.
    ASSERT_TRUE(field.IsFocused());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Añb");
    Render::DeliverEvent(text, mapping);
    // Takes off the b and must leave both UTF-8 bytes of the ñ in place.
    Render::DeliverEvent(KeyDown(SDLK_BACKSPACE), mapping);
    EXPECT_EQ(field.GetText(), "Añ");
    // Return ends the edit: the field gives up its focus and hands the final text to onEndEdit.
    Render::DeliverEvent(KeyDown(SDLK_RETURN), mapping);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, "Añ");

    EXPECT_FALSE(Runtime::Input::GetKeyDown(Runtime::Key::Escape));
    // The key shows as down straight after delivery, within the frame SetUp began and without
    // another Step.
    Render::DeliverEvent(KeyDown(SDLK_ESCAPE), mapping);
    EXPECT_TRUE(Runtime::Input::GetKeyDown(Runtime::Key::Escape));
}

TEST_F(EventMappingTest, TapsInTheLetterboxBarsAreIgnored) {
    // The field fills the whole canvas, so a left release can miss it only by falling in the bars.
    auto& field = Place("Name", {540, 960}, {1080, 1920}).AddComponent<Runtime::InputField>();
    Render::DeliverEvent(Click({540, 960}), mapping);
    ASSERT_TRUE(field.IsFocused());
    SDL_Event bar{};
    bar.type = SDL_MOUSEBUTTONUP;
    bar.button.button = SDL_BUTTON_LEFT;
    bar.button.x = 10;  // left of the canvas, which starts at x = 230
    bar.button.y = 480;
    // Screen x = 10 maps to canvas x = (10 - 230) / 0.5 = -440. The field must not lose its focus
    // to such a point.
    Render::DeliverEvent(bar, mapping);
    EXPECT_TRUE(field.IsFocused()) << "a tap beside the canvas is no tap on it";
}

TEST_F(EventMappingTest, WheelScrollsTheListUnderThePointer) {
    auto& view = Place("List", {540, 960}, {400, 400});
    auto& scroll = view.AddComponent<Runtime::ScrollRect>();
    auto& content = view.CreateChild("Content");
    // Hangs the content from the view's top left corner. It is 1000 high in a view of 400, so 600
    // units can scroll, and position 1 is the top.
    content.rect.anchorMin = content.rect.anchorMax = content.rect.pivot = {0, 1};
    content.rect.sizeDelta = {400, 1000};
    scroll.content = &content;
    ASSERT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);

    Vector2 s = mapping.canvas.CanvasToScreen({540, 960});
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Negative is towards the user, that is down. SDL reports a notch both as a whole number and
    // as a float, so the two are kept in step here.
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1;
    // The pointer's place comes with the wheel event itself; no motion event is sent beforehand.
    wheel.wheel.mouseX = static_cast<Sint32>(s.x);
    wheel.wheel.mouseY = static_cast<Sint32>(s.y);
    Render::DeliverEvent(wheel, mapping);
    EXPECT_LT(scroll.VerticalNormalizedPosition(), 1) << "wheel down moves on through the list";
    float after = scroll.VerticalNormalizedPosition();
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1;
    Render::DeliverEvent(wheel, mapping);
    EXPECT_GT(scroll.VerticalNormalizedPosition(), after);
}

// The pointer as a mouse with its left button held, and as a finger on the screen.
TEST_F(EventMappingTest, DraggingScrollsTheListAndAStillTouchTaps) {
    // SDL gives finger positions as fractions of the window, and this size turns them back into
    // pixels. It must agree with the size given to Fit in SetUp and with the divisors in the
    // finger helper.
    mapping.windowSize = {1000, 960};
    auto& view = Place("List", {540, 960}, {400, 400});
    auto& scroll = view.AddComponent<Runtime::ScrollRect>();
    // Without this the content could glide on after the release and spoil the exact distance
    // checked below.
    scroll.inertia = false;
    auto& content = view.CreateChild("Content");
    content.rect.anchorMin = content.rect.anchorMax = content.rect.pivot = {0, 1};
    content.rect.sizeDelta = {400, 1000};
    scroll.content = &content;
    auto& button = Place("Play", {540, 300}, {300, 120}).AddComponent<Runtime::Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // Motion and button events use different members of the SDL_Event union, so the position has
    // to go into the one that matches the type.
    auto mouse = [&](Uint32 type, Vector2 canvas, Uint32 which = 0) {
        Vector2 s = mapping.canvas.CanvasToScreen(canvas);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = static_cast<Sint32>(s.x);
            e.motion.y = static_cast<Sint32>(s.y);
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(s.x);
            e.button.y = static_cast<Sint32>(s.y);
        }
        Render::DeliverEvent(e, mapping);
    };
    auto finger = [&](Uint32 type, Vector2 canvas, SDL_FingerID id = 1) {
        Vector2 s = mapping.canvas.CanvasToScreen(canvas);
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = s.x / 1000;
        e.tfinger.y = s.y / 960;
        Render::DeliverEvent(e, mapping);
    };
    struct Case {
        const char* name;
        Uint32 down, move, up;
        bool touch;
    } cases[] = {
        {"mouse", SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, false},
        {"finger", SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the top, so that the finger case starts where the mouse case did.
        content.rect.anchoredPosition = {};
        auto send = [&](Uint32 type, Vector2 p) { c.touch ? finger(type, p) : mouse(type, p); };
        send(c.down, {540, 900});
        send(c.move, {540, 1000});
        if (c.touch) finger(SDL_FINGERMOTION, {540, 600}, 2);  // a second finger is ignored
        send(c.move, {540, 1100});
        send(c.up, {540, 1100});
        // From 900 to 1100 is 200 units, well within the 600 that can scroll, and the full
        // distance from the press counts. Had the second finger at y = 600 been followed, it would
        // have pulled the content the other way. One pixel is 2 units, so 3 allows for a pixel and
        // a half.
        EXPECT_NEAR(content.rect.anchoredPosition.y, 200, 3) << "the content follows the pointer upwards";
        EXPECT_FALSE(Runtime::Input::PointerPressed());
    }

    // A tap by finger comes with mouse events SDL makes up from it: one click, not two.
    finger(SDL_FINGERDOWN, {540, 300});
    // SDL marks mouse events it derives from touches with this id, and it is what tells them apart
    // from a real mouse.
    mouse(SDL_MOUSEBUTTONDOWN, {540, 300}, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, {540, 300});
    mouse(SDL_MOUSEBUTTONUP, {540, 300}, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventMappingTest, QuitAndWindowCloseEndTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(Render::DeliverEvent(quit, mapping));
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(Render::DeliverEvent(close, mapping));
    // Same event type as the close above, so the window event's own code has to decide: a resize
    // keeps the loop running.
    close.window.event = SDL_WINDOWEVENT_RESIZED;
    EXPECT_TRUE(Render::DeliverEvent(close, mapping));
}

}  // namespace
}  // namespace RenderTest
