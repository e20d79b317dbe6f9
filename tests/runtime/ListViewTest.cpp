/*
 * Checks that a long list is shown with a few reused rows and that layout groups are arranged only
 * when needed. Items supplies the rows: the list asks it to make a row, then binds that row to new
 * items as the content scrolls. The tests drag, tap and jump, then read the label drawn at a given
 * height, so they see what a player would. The layout test stands apart and counts how often a
 * group is arranged after one of its inputs changes.
 */
#include <gtest/gtest.h>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/ListView.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

using namespace Runtime;

namespace {

// Items "Item 0".. as rows with a label; a tap on a row records the item it shows now.
class Items : public ListDataSource {
public:
    int count = 10000;
    // Counts the rows built, not the items bound; it has to stay at 11 however far the list
    // scrolls.
    int made = 0;
    std::vector<int> tapped;
    int RowCount() override { return count; }
    // Builds a row tied to no item yet; BindRow gives it one, and may do so many times over.
    std::unique_ptr<Node> MakeRow() override {
        ++made;
        auto row = std::make_unique<Node>("Row");
        row->AddComponent<Image>();
        row->CreateChild("Label").AddComponent<Text>();
        auto& button = row->AddComponent<Button>();
        Node* self = row.get();
        // The item is looked up at the moment of the tap. Capturing its number here would freeze
        // it at the row's first item, while the row goes on to show others.
        button.onClick.AddListener([this, self] { tapped.push_back(index.at(self)); });
        return row;
    }
    void BindRow(Node& row, int i) override {
        // Overwrites the row's earlier item, so the map holds what the row shows now.
        index[&row] = i;
        row.Find("Label")->GetComponent<Text>()->text = "Item " + std::to_string(i);
    }
    std::map<Node*, int> index;
};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::ResetCurrent();
        Node& view = World::Current().SceneRoot().CreateChild("List");
        view.rect.sizeDelta = {600, 1000};
        view.AddComponent<Image>();
        scroll = &view.AddComponent<ScrollRect>();
        // Without inertia a drag stops where it ends, so the offsets below can be worked out
        // exactly.
        scroll->inertia = false;
        scroll->content = &view.CreateChild("Content");
        list = &view.AddComponent<ListView>();
        list->rowHeight = 90;
        list->spacing = 10;  // one row every 100 units
        list->dataSource = &items;
        // Comes after the sizes, the source and the scroll content are set, since the rows are
        // worked out from them.
        list->ReloadData();
        World::Current().Step();
    }
    void TearDown() override { World::ResetCurrent(); }
    // The item shown at the top edge of the view, read from the row drawn there.
    std::string LabelAt(float belowTop) {
        Node& view = scroll->node();
        // The view's origin is its centre with y upward, so 45 below the top is 500 - 45 = 455,
        // halfway down the first row.
        Vector2 top = view.LocalToCanvas().Apply({0, view.Size().y / 2 - belowTop});
        // The hit may be a part inside the row, so the search climbs until it meets the row
        // itself. With no row there the result is an empty string.
        for (Node* n = Input::HitTest(top); n; n = n->Parent())
            if (n->Name() == "Row") return n->Find("Label")->GetComponent<Text>()->text;
        return {};
    }

    Items items;
    ScrollRect* scroll = nullptr;
    ListView* list = nullptr;
};

TEST_F(ListViewTest, TenThousandItemsNeedOnlyTheRowsOnScreen) {
    EXPECT_EQ(list->RowNodeCount(), 11u) << "ten fit, one more for the one coming in";
    EXPECT_EQ(items.made, 11);
    // The last row has no gap after it: 10000 * 100 - 10 = 999990.
    EXPECT_FLOAT_EQ(scroll->content->Size().y, 10000 * 100 - 10);
    EXPECT_EQ(LabelAt(45), "Item 0");
    EXPECT_EQ(LabelAt(945), "Item 9");

    // One row's worth of scrolling binds one row, the one coming in.
    auto binds = list->BindCount();
    ASSERT_TRUE(Driver::Drag("List", 0, 100));
    EXPECT_EQ(list->BindCount(), binds + 1);
    EXPECT_EQ(LabelAt(45), "Item 1");

    list->ScrollToIndex(5000);
    EXPECT_EQ(list->FirstShownIndex(), 5000);
    EXPECT_EQ(LabelAt(45), "Item 5000");
    ASSERT_TRUE(Driver::Drag("List", 0, 250));
    // Item 5000 starts at 500000; dragging 250 puts the top edge at 500250, and 20 below it falls
    // in item 5002, which covers 500200 to 500290.
    EXPECT_EQ(LabelAt(20), "Item 5002");
    ASSERT_NE(list->RowFor(5003), nullptr);
    EXPECT_EQ(list->RowFor(4000), nullptr);

    // Zero is the bottom end: the top edge is then at 999990 - 1000 = 998990, and 985 below it
    // falls in the last item.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_EQ(LabelAt(985), "Item 9999");
    EXPECT_EQ(items.made, 11) << "no row made while scrolling";
}

TEST_F(ListViewTest, ATapOnARecycledRowReachesTheItemItShowsNow) {
    list->ScrollToIndex(731);
    World::Current().Step();
    Node* row = list->RowFor(733);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Driver::Tap(*row));
    ASSERT_TRUE(Driver::Drag("List", 0, 300));
    // Fetched again because a row node belongs to an item only until scrolling gives it another.
    // The drag of 300 makes 734 the first item, so 740 is in view.
    row = list->RowFor(740);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Driver::Tap(*row));
    EXPECT_EQ(items.tapped, (std::vector<int>{733, 740}));
}

TEST_F(ListViewTest, ReloadingFollowsTheNewItems) {
    list->ScrollToIndex(9000);
    items.count = 3;
    list->ReloadData();
    // Three rows take 290 units, less than the view's 1000, so the old offset for item 9000 has to
    // fall back to zero.
    EXPECT_FLOAT_EQ(scroll->content->rect.anchoredPosition.y, 0) << "back inside the shorter list";
    EXPECT_EQ(LabelAt(45), "Item 0");
    EXPECT_EQ(LabelAt(245), "Item 2");
    EXPECT_EQ(LabelAt(345), "") << "rows past the end are hidden";
    // The drag may be refused or accepted; what counts is that an accepted one doesn't leave the
    // short content displaced.
    EXPECT_FALSE(Driver::Drag("List", 0, 300).ok && scroll->content->rect.anchoredPosition.y != 0);

    items.count = 0;
    list->ReloadData();
    EXPECT_EQ(LabelAt(45), "");
    items.count = 20;
    list->ReloadData();
    EXPECT_EQ(LabelAt(1945 - 1000), "Item 9");
    // The eleven rows outlast the lists of three and of no items, and are used again for twenty.
    EXPECT_EQ(items.made, 11);
}

TEST(LayoutTest, AGroupIsArrangedOnlyWhenSomethingItReadsChanged) {
    World::ResetCurrent();
    Node& row = World::Current().SceneRoot().CreateChild("Row");
    row.rect.sizeDelta = {600, 100};
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 10;
    for (int i = 0; i < 3; ++i) row.CreateChild("C" + std::to_string(i)).rect.sizeDelta = {100, 100};
    RunLayout();
    EXPECT_EQ(layout.ArrangeCount(), 1u);
    for (int i = 0; i < 5; ++i) RunLayout();
    EXPECT_EQ(layout.ArrangeCount(), 1u) << "nothing changed";
    // Kept for the end, where the same inputs have to give this position again.
    const float x1 = row.Child(1)->rect.anchoredPosition.x;

    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"a child's size", [&] { row.Child(0)->rect.sizeDelta.x = 150; }},
        {"a child's scale", [&] { row.Child(0)->rect.localScale = {0.5f, 0.5f, 1}; }},
        {"a child hidden", [&] { row.Child(2)->SetActive(false); }},
        {"a child added", [&] { row.CreateChild("C3").rect.sizeDelta = {50, 50}; }},
        {"the spacing", [&] { layout.spacing = 20; }},
        {"the group's own size", [&] { row.rect.sizeDelta.x = 700; }},
        {"a child moved by hand", [&] { row.Child(1)->rect.anchoredPosition.x += 33; }},
        {"asked for", [&] { layout.SetDirty(); }},
    };
    // The changes pile up from row to row. The second RunLayout shows that the positions the group
    // writes itself don't count as a change, which would otherwise have it arranged on each pass.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        auto before = layout.ArrangeCount();
        c.apply();
        RunLayout();
        EXPECT_EQ(layout.ArrangeCount(), before + 1);
        RunLayout();
        EXPECT_EQ(layout.ArrangeCount(), before + 1);
    }
    // Puts the changed inputs back. The child moved by hand needs no undoing, as the group has
    // already placed it anew.
    layout.spacing = 10;
    row.rect.sizeDelta.x = 600;
    row.Child(0)->rect.sizeDelta.x = 100;
    row.Child(0)->rect.localScale = {1, 1, 1};
    row.Child(2)->SetActive(true);
    row.Child(3)->Destroy();
    // Destroy takes effect at the end of a frame, so the added child is gone only after this step.
    World::Current().Step();
    RunLayout();
    EXPECT_FLOAT_EQ(row.Child(1)->rect.anchoredPosition.x, x1) << "the same inputs, the same places";
    World::ResetCurrent();
}

}  // namespace
