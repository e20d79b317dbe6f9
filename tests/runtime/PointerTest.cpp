#include <gtest/gtest.h>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

using namespace Runtime;

namespace {

// A 400 x 400 view at the canvas centre over a 400 x 2000 column with a button row at the top.
class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::ResetCurrent();
        view = &World::Current().SceneRoot().CreateChild("List");
        view->rect.sizeDelta = {400, 400};
        view->AddComponent<Image>();
        scroll = &view->AddComponent<ScrollRect>();
        content = &view->CreateChild("Content");
        content->rect.anchorMin = content->rect.anchorMax = content->rect.pivot = {0, 1};
        content->rect.sizeDelta = {400, 2000};
        content->AddComponent<Image>();
        scroll->content = content;
        Node& row = content->CreateChild("Row");
        row.rect.anchorMin = row.rect.anchorMax = {0, 1};
        row.rect.sizeDelta = {400, 100};
        row.rect.anchoredPosition = {200, -50};
        row.AddComponent<Image>();
        row.AddComponent<Button>().onClick.AddListener([this] { ++clicks; });
        World::Current().Step();
        onRow = row.LocalToCanvas().Apply({0, 0});
    }
    void TearDown() override { World::ResetCurrent(); }
    float Offset() const { return content->rect.anchoredPosition.y; }
    static void Frame() { World::Current().Step(); }

    Node* view = nullptr;
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
    int clicks = 0;
    Vector2 onRow{};  // the row's centre in canvas coordinates
    Vector2 At(float dx, float dy) const { return {onRow.x + dx, onRow.y + dy}; }
};

TEST_F(PointerTest, AShortPressIsATapAndALongerMoveDragsTheListInstead) {
    struct Case {
        const char* name;
        std::vector<Vector2> moves;  // pointer positions after the press (from it), one per frame
        int clicks;
        float offset;
    } cases[] = {
        {"still", {}, 1, 0},
        {"a wobble within the slop", {{5, 10}, {-8, -10}}, 1, 0},
        {"up by 300", {{0, 100}, {0, 200}, {0, 300}}, 0, 300},
        {"down past the top", {{0, -100}, {0, -350}}, 0, 0},
        {"up past the end", {{0, 1350}, {0, 2350}}, 0, 1600},
        {"sideways on a vertical list", {{200, 0}, {-300, 20}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        scroll->inertia = false;
        content->rect.anchoredPosition = {};
        Input::PointerDown(onRow);
        Vector2 last = onRow;
        for (Vector2 d : c.moves) {
            Frame();
            last = At(d.x, d.y);
            Input::PointerMove(last);
        }
        Input::PointerUp(last);
        EXPECT_FALSE(Input::PointerPressed());
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FLOAT_EQ(Offset(), c.offset);
    }
}

TEST_F(PointerTest, ReleasedWithSpeedTheListGlidesOnSlowsDownAndStops) {
    Input::PointerDown(onRow);
    for (int i = 1; i <= 5; ++i) {  // 30 units a frame: 1800 a second
        Frame();
        Input::PointerMove(At(0, 30.f * i));
    }
    Input::PointerUp(At(0, 150));
    EXPECT_FLOAT_EQ(Offset(), 150);
    EXPECT_NEAR(scroll->Velocity().y, 1800, 200);
    float before = Offset(), step = 0;
    Frame();
    step = Offset() - before;
    EXPECT_GT(step, 20) << "it goes on in the drag's direction";
    for (int i = 0; i < 30; ++i) Frame();
    float later = Offset();
    Frame();
    EXPECT_LT(Offset() - later, step) << "and slows down";
    for (int i = 0; i < 600 && scroll->Velocity().y != 0; ++i) Frame();
    EXPECT_EQ(scroll->Velocity().y, 0);
    EXPECT_GT(Offset(), 300);
    EXPECT_LE(Offset(), 1600);

    // A press on a gliding list stops it where it is.
    scroll->OnEndDrag({0, 3000});
    Frame();
    Input::PointerDown(onRow);
    float stopped = Offset();
    Frame();
    EXPECT_FLOAT_EQ(Offset(), stopped);
    Input::PointerUp(onRow);

    // Held still before letting go: no glide.
    Input::PointerDown(onRow);
    Frame();
    Input::PointerMove(At(0, 100));
    for (int i = 0; i < 10; ++i) Frame();
    Input::PointerUp(At(0, 100));
    EXPECT_EQ(scroll->Velocity().y, 0);
}

TEST_F(PointerTest, TheDragMovesTheInnermostListThatScrollsThatWay) {
    // A sideways strip inside the vertical list.
    Node& strip = content->CreateChild("Strip");
    strip.rect.anchorMin = strip.rect.anchorMax = {0, 1};
    strip.rect.sizeDelta = {400, 200};
    strip.rect.anchoredPosition = {200, -300};
    strip.AddComponent<Image>();
    auto& inner = strip.AddComponent<ScrollRect>();
    inner.horizontal = true;
    inner.vertical = false;
    inner.inertia = scroll->inertia = false;
    Node& wide = strip.CreateChild("Wide");
    wide.rect.anchorMin = wide.rect.anchorMax = wide.rect.pivot = {0, 1};
    wide.rect.sizeDelta = {1200, 200};
    wide.AddComponent<Image>();
    inner.content = &wide;
    ASSERT_TRUE(Driver::Drag(strip, -250, 0));
    EXPECT_FLOAT_EQ(wide.rect.anchoredPosition.x, -250);
    EXPECT_FLOAT_EQ(Offset(), 0);
    ASSERT_TRUE(Driver::Drag(strip, 0, 120));
    EXPECT_FLOAT_EQ(wide.rect.anchoredPosition.x, -250);
    EXPECT_FLOAT_EQ(Offset(), 120);
}

TEST_F(PointerTest, TheDriversDragMovesByExactlyThatMuchWithoutAGlide) {
    ASSERT_TRUE(Driver::Drag("List", 0, 640));
    EXPECT_FLOAT_EQ(Offset(), 640);
    EXPECT_EQ(scroll->Velocity().y, 0);
    Frame();
    EXPECT_FLOAT_EQ(Offset(), 640);
    ASSERT_TRUE(Driver::Drag("List/Content", 0, -100));
    EXPECT_FLOAT_EQ(Offset(), 540);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Driver::Drag("List/Nothing", 0, 10));
    view->SetActive(false);
    EXPECT_FALSE(Driver::Drag("List", 0, 10));
}

TEST_F(PointerTest, TextInputIsWantedOnlyWhileAFieldHasTheFocus) {
    std::vector<bool> switched;
    Input::SetTextInputSwitch([&](bool on) { switched.push_back(on); });
    auto field = [&](const char* name, float x) -> InputField& {
        Node& n = World::Current().SceneRoot().CreateChild(name);
        n.rect.sizeDelta = {200, 80};
        n.rect.anchoredPosition = {x, 600};
        n.AddComponent<Image>();
        return n.AddComponent<InputField>();
    };
    InputField& name = field("Name", -200);
    InputField& pin = field("Pin", 200);
    EXPECT_EQ(switched, std::vector<bool>{false}) << "told the state when the switch is set";
    ASSERT_TRUE(Driver::Tap("Name"));
    EXPECT_TRUE(Input::TextInputWanted());
    ASSERT_TRUE(Driver::Tap("Pin"));  // focus moves: still wanted
    EXPECT_TRUE(pin.IsFocused());
    EXPECT_TRUE(Input::TextInputWanted());
    Input::Tap(onRow);  // elsewhere: the edit ends
    EXPECT_FALSE(Input::TextInputWanted());
    name.Focus();
    name.node().SetActive(false);
    EXPECT_FALSE(Input::TextInputWanted()) << "a hidden field gives the focus up";
    EXPECT_EQ(switched.back(), false);
    EXPECT_GE(switched.size(), 4u);
    Input::SetTextInputSwitch(nullptr);
}

}  // namespace

// The window's events (and a page's back gesture) arrive between frames: a key pressed then
// is seen by the next frame's updates, once; one pressed during a frame belongs to it.
class KeyWatcher : public Behaviour {
public:
    int seen = 0;
    void Update() override {
        if (Input::GetKeyDown(Key::Escape)) ++seen;
    }
};

TEST(KeyTest, AKeyPressedBetweenFramesIsSeenByTheNextFrameOnce) {
    World::ResetCurrent();
    auto& watcher = World::Current().SceneRoot().CreateChild("Watcher").AddComponent<KeyWatcher>();
    World::Current().Step();
    Input::PressKey(Key::Escape);
    World::Current().Step();
    EXPECT_EQ(watcher.seen, 1);
    World::Current().Step();
    EXPECT_EQ(watcher.seen, 1);
    // During a frame (an input hook, as a script's step runs): that frame sees it.
    auto hook = World::Current().AddHook(FrameStage::Input, [] { Input::PressKey(Key::Escape); });
    World::Current().Step();
    World::Current().RemoveHook(hook);
    EXPECT_EQ(watcher.seen, 2);
    World::Current().Step();
    EXPECT_EQ(watcher.seen, 2);
    World::ResetCurrent();
}
