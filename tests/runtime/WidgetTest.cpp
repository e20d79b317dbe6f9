/*
 * Builds small widget trees and checks how taps, typing, toggles, layout and scrolling treat them.
 * Most input goes through Driver, which finds a node by its path and refuses with a reason when a
 * user could not reach it; a few steps use Input directly. Results are read from listeners or from
 * the widgets themselves. One test covers the Event type alone, on which listener lists rest.
 */
#include <gtest/gtest.h>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

using namespace Runtime;

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { World::ResetCurrent(); }
    // Adds an Image as well, which is what lets a plain node such as the overlay below cover
    // others.
    Node& Add(Node& parent, const char* name, Vector2 size, Vector2 pos = {}) {
        Node& n = parent.CreateChild(name);
        n.rect.sizeDelta = size;
        n.rect.anchoredPosition = pos;
        n.AddComponent<Image>();
        return n;
    }
    Node& Root() { return World::Current().SceneRoot(); }
};

TEST_F(WidgetTest, TapsReachTheTopMostWidgetAndRefuseHiddenCoveredOrDisabledOnes) {
    Node& screen = Root().CreateChild("Screen");
    Node& button = Add(screen, "Play", {200, 100});
    int clicks = 0;
    auto& b = button.AddComponent<Button>();
    b.onClick.AddListener([&] { ++clicks; });
    Node& label = button.CreateChild("Label");  // text over a button lets taps through
    label.AddComponent<Text>().text = "Play";

    EXPECT_TRUE(Driver::Tap("Screen/Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Driver::ReadText("Screen/Play"), "Play");

    b.interactable = false;
    // The result converts to false when the tap is refused and then carries the reason as text.
    auto r = Driver::Tap("Screen/Play");
    EXPECT_FALSE(r);
    EXPECT_NE(r.reason.find("not interactable"), std::string::npos) << r.reason;
    b.interactable = true;

    // The group sits on the parent, so it blocks the button although the button's own flag is
    // true.
    auto& group = screen.AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(Driver::Tap("Screen/Play"));
    group.interactable = true;

    // Created after Screen under the same root, so it lies on top of it, and its size covers the
    // button.
    Node& overlay = Add(Root(), "Overlay", {1080, 1920});
    r = Driver::Tap("Screen/Play");
    EXPECT_FALSE(r);
    EXPECT_NE(r.reason.find("covered by World/Scene/Overlay"), std::string::npos) << r.reason;
    overlay.rect.localScale = {0, 0, 1};  // a panel shrunk away covers nothing
    EXPECT_TRUE(Driver::Tap("Screen/Play"));
    overlay.SetActive(false);

    screen.SetActive(false);
    r = Driver::Tap("Screen/Play");
    EXPECT_NE(r.reason.find("hidden"), std::string::npos) << r.reason;
    EXPECT_FALSE(Driver::Tap("Screen/Missing"));
    // Just the first tap and the one past the shrunken overlay got through; the refused ones did
    // not raise onClick.
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, InputFieldLimitsDigitsAndEvents) {
    Node& n = Add(Root(), "Code", {400, 100});
    auto& field = n.AddComponent<InputField>();
    field.characterLimit = 10;
    field.contentType = InputField::ContentType::IntegerNumber;
    std::vector<std::string> changes, ends, selects;
    field.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field.onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
    field.onSelect.AddListener([&](const std::string& s) { selects.push_back(s); });

    // Dropping the letter and the minus leaves the 11 digits 98765432109, and the limit of 10 then
    // cuts the last 9.
    ASSERT_TRUE(Driver::Type("Code", "98a76-5432109"));
    EXPECT_EQ(field.GetText(), "9876543210");
    EXPECT_EQ(selects.size(), 1u);
    // Type does a whole edit: it selects the field, enters the text and ends the edit, so there is
    // one event of each kind and no focus left.
    EXPECT_EQ(ends, std::vector<std::string>{"9876543210"});
    EXPECT_FALSE(field.IsFocused());

    field.contentType = InputField::ContentType::Standard;
    field.characterLimit = 3;
    // Each ñ takes two bytes in UTF-8, so a limit counted in bytes would have cut the text in the
    // middle of a character.
    field.SetText("ñññññ");
    EXPECT_EQ(field.GetText(), "ñññ") << "the limit counts characters, not bytes";
    // Gives the field the focus, so that the backspace reaches it; that removes one whole
    // character, not one byte.
    Input::Tap(n.Position().XY());
    Input::Backspace();
    EXPECT_EQ(field.GetText(), "ññ");
    World::DestroyCurrent();  // the field ends its edit while the listeners' vectors exist
    EXPECT_EQ(ends.back(), "ññ");
}

TEST_F(WidgetTest, ToggleGroupKeepsExactlyOneOn) {
    Node& g = Root().CreateChild("Group");
    auto& group = g.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        Node& t = Add(g, ("T" + std::to_string(i)).c_str(), {100, 100}, {i * 150.f, 0});
        auto& toggle = t.AddComponent<Toggle>();
        // The link is made from both sides: the toggle points to its group and the group has the
        // toggle registered.
        toggle.group = &group;
        group.Register(&toggle);
        toggles.push_back(&toggle);
    }
    toggles[0]->SetIsOn(true);
    // T0 was turned on from code; tapping T2 must turn it off through the group.
    ASSERT_TRUE(Driver::Tap("Group/T2"));
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    ASSERT_TRUE(Driver::Tap("Group/T2"));
    EXPECT_TRUE(toggles[2]->IsOn()) << "the last one on cannot be switched off";
}

TEST_F(WidgetTest, VerticalLayoutStacksChildrenAndFitsItsContent) {
    Node& list = Root().CreateChild("List");
    // The height of 10 is only a start value that the fitter replaces.
    list.rect.sizeDelta = {300, 10};
    auto& layout = list.AddComponent<VerticalLayoutGroup>();
    layout.spacing = 10;
    layout.padding.top = 5;
    list.AddComponent<ContentSizeFitter>();
    for (int i = 0; i < 3; ++i) list.CreateChild("Row" + std::to_string(i)).rect.sizeDelta = {300, 50};
    // An inactive row takes neither height nor spacing, so Row2 moves up to the second place.
    list.Child(1)->SetActive(false);
    RunLayout();
    // Top padding, two visible rows and one gap: 115.
    EXPECT_FLOAT_EQ(list.Size().y, 5 + 50 + 10 + 50);
    // Rows hang from the top: the first row's centre is 5 + 25 below the top edge.
    float top = list.Position().y + list.Size().y / 2;
    EXPECT_FLOAT_EQ(list.Child(0)->Position().y, top - 30);
    // The next row's centre lies one row and one gap lower: 50 + 10 = 60.
    EXPECT_FLOAT_EQ(list.Child(2)->Position().y, top - 30 - 60);
}

TEST(EventTest, HandlersMayRemoveThemselvesWhileRaised) {
    Event<int> e;
    std::vector<int> seen;
    Event<int>::Id self = 0;
    // The handler uses its captures after removing itself, so the event must keep it alive until
    // it returns. The listener it adds is not called in the same raise: Invoke(1) gives 1 and -1,
    // Invoke(2) gives -2 and 20, and Invoke(3), with other removed, gives 30.
    self = e.AddListener([&](int v) { seen.push_back(v); e.RemoveListener(self); e.AddListener([&](int w) { seen.push_back(w * 10); }); });
    auto other = e.AddListener([&](int v) { seen.push_back(-v); });
    e.Invoke(1);
    e.Invoke(2);
    e.RemoveListener(other);
    e.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{1, -1, -2, 20, 30}));
}

TEST_F(WidgetTest, RowsScrolledOutOfAListCannotBeTapped) {
    Node& view = Add(Root(), "List", {400, 200});
    auto& scroll = view.AddComponent<ScrollRect>();
    Node& content = view.CreateChild("Content");
    // Anchors and pivot in the top left corner, with y pointing up, so rows have negative y: row i
    // is centred at -50 - 100i.
    content.rect.anchorMin = content.rect.anchorMax = content.rect.pivot = {0, 1};
    content.rect.sizeDelta = {400, 1000};
    scroll.content = &content;
    for (int i = 0; i < 10; ++i) {
        Node& row = Add(content, ("Row" + std::to_string(i)).c_str(), {400, 100}, {200, -50 - 100.f * i});
        row.rect.anchorMin = row.rect.anchorMax = {0, 1};
        row.AddComponent<Button>();
    }
    // The view is 200 high and shows rows 0 and 1 at first; Row5 begins 500 below the top.
    EXPECT_TRUE(Driver::Tap("List/Content/Row1"));
    EXPECT_FALSE(Driver::Tap("List/Content/Row5")) << "below the view";
    // 0 is the bottom end: the last 200 of the 1000 units are in view, which are rows 8 and 9.
    scroll.SetVerticalNormalizedPosition(0);  // scrolled to the end
    EXPECT_TRUE(Driver::Tap("List/Content/Row9"));
    EXPECT_FALSE(Driver::Tap("List/Content/Row1"));
}
