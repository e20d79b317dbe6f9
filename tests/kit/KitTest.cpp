// The kit's builders on one device: what they make, how it is named, and that the parts
// they hand back are the live widgets.
#include <gtest/gtest.h>

#include "kit/Kit.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/Layout.h"

namespace Com::Zorvani::Pavrelo {
namespace {

using Runtime::Node;

class KitTest : public ::testing::Test {
protected:
    // The current world is shared by the process, so it is reset before and after each test, and
    // no nodes carry over either way.
    void SetUp() override { Runtime::World::ResetCurrent(); }
    void TearDown() override { Runtime::World::ResetCurrent(); }
    // Each call adds another node named Screen, so call it once per world, or paths that start
    // with "Screen/" become ambiguous.
    Node& Screen() {
        Node& s = Runtime::World::Current().SceneRoot().CreateChild("Screen");
        s.rect.sizeDelta = {1080, 1920};
        return s;
    }
    // Counts whole frames, not seconds.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::World::Current().Step();
    }
};

TEST_F(KitTest, PanelsAreBuiltWithTheirBackdropTitleAndCloseButtonNamedAsAsked) {
    using B = Kit::PanelStyle::Backdrop;
    // The expected node paths for each backdrop style. Without a backdrop, or with one behind, the
    // panel node is itself the card. With one around, the named node is the backdrop and the card
    // is its child.
    struct Case {
        B backdrop;
        const char* panelPath;  // the node the part names
        const char* cardPath;
        const char* backdropPath;  // "" when none
    };
    for (const Case& c :
         {Case{B::None, "Screen/ServerErrorPanel", "Screen/ServerErrorPanel", ""},
          Case{B::Behind, "Screen/ServerErrorPanel", "Screen/ServerErrorPanel", "Screen/ServerErrorPanelBackdrop"},
          Case{B::Around, "Screen/ServerErrorPanel", "Screen/ServerErrorPanel/Card", "Screen/ServerErrorPanel"}}) {
        SCOPED_TRACE(c.cardPath);
        // Every case builds a panel of the same name, so each needs an empty world for its paths
        // to be unique.
        Runtime::World::ResetCurrent();
        Node& screen = Screen();
        auto p = Kit::Panel(screen, "ServerErrorPanel",
                            {.size = {800, 500},
                             .title = "Server error",
                             .message = "Try again later",
                             .backdrop = c.backdrop,
                             .closeName = "CloseBtn"});
        // Path() starts at the world's root, while the driver takes paths from below
        // "World/Scene/".
        EXPECT_EQ(p.node.Path(), std::string("World/Scene/") + c.panelPath);
        EXPECT_EQ(p.card.Path(), std::string("World/Scene/") + c.cardPath);
        EXPECT_FALSE(p.node.ActiveSelf()) << "panels start hidden";
        ASSERT_NE(p.title, nullptr);
        ASSERT_NE(p.message, nullptr);
        ASSERT_NE(p.close, nullptr);
        EXPECT_EQ(p.title->node().Parent(), &p.card);
        EXPECT_EQ(p.close->node().Name(), "CloseBtn");
        // The one close control: round, in the card's top right corner.
        EXPECT_EQ(p.close->node().Parent(), &p.card);
        // The card is 800 by 500 and positions count from its centre, so the corner lies at (400,
        // 250) and the inset moves the button inwards from there.
        EXPECT_EQ(p.close->node().rect.anchoredPosition,
                  (Runtime::Vector2{400 - Kit::Style().close.inset, 250 - Kit::Style().close.inset}));
        EXPECT_EQ(p.close->node().GetComponent<Runtime::Image>()->SpritePath(), Kit::Art::Disc);
        // The prefix is cut off to turn the full path into one the driver accepts. The close sign
        // is a multiplication sign, not the letter x.
        EXPECT_EQ(Runtime::Driver::ReadText(p.close->node().Path().substr(std::string("World/Scene/").size())), "\u00d7");
        EXPECT_EQ(p.card.GetComponent<Runtime::Image>()->SpritePath(), Kit::Art::Card);
        if (*c.backdropPath) {
            ASSERT_NE(p.backdrop, nullptr);
            EXPECT_EQ(p.backdrop->Path(), std::string("World/Scene/") + c.backdropPath);
            EXPECT_TRUE(p.backdrop->GetComponent<Runtime::Image>()->raycastTarget) << "a backdrop takes taps";
        } else {
            EXPECT_EQ(p.backdrop, nullptr);
        }
        // The panel starts hidden, so it is shown before its texts are read.
        p.node.SetActive(true);
        EXPECT_EQ(Runtime::Driver::ReadText(std::string(c.cardPath) + "/Title"), "Server error");
        EXPECT_EQ(Runtime::Driver::ReadText(std::string(c.cardPath) + "/Message"), "Try again later");
    }
}

TEST_F(KitTest, PanelWithoutOptionsHasNoTitleMessageOrCloseAndMayStartShrunk) {
    auto p = Kit::Panel(Screen(), "InfoPanel", {.art = Kit::CardArt::PopUp, .hidden = false, .shrunk = true});
    EXPECT_EQ(p.title, nullptr);
    EXPECT_EQ(p.message, nullptr);
    EXPECT_EQ(p.close, nullptr);
    EXPECT_EQ(p.card.ChildCount(), 0u);
    EXPECT_TRUE(p.node.ActiveSelf());
    // Hidden and shrunk are separate options: this panel is active but has zero scale, ready for
    // an opening animation to grow it.
    EXPECT_EQ(p.node.rect.localScale.x, 0);
    EXPECT_EQ(p.card.GetComponent<Runtime::Image>()->SpritePath(), Kit::Art::PopUp);
}

TEST_F(KitTest, ButtonPartIsTheLiveButtonWithItsLabel) {
    Node& screen = Screen();
    auto b = Kit::Button(screen, "GuestSignInBTN", "Play as Guest");
    // The returned part converts to a handle on the real button, so a listener added through the
    // handle hears the tap made by path.
    Runtime::Handle<Runtime::Button> field = b;  // how a view's field is wired
    int taps = 0;
    field->onClick.AddListener([&] { ++taps; });
    Frames(1);
    EXPECT_TRUE(Runtime::Driver::Tap("Screen/GuestSignInBTN"));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(b.label.text, "Play as Guest");
    EXPECT_EQ(Runtime::Driver::ReadText("Screen/GuestSignInBTN"), "Play as Guest");
    EXPECT_EQ(b.image.SpritePath(), Kit::Art::Pill);

    // The default button uses the pill art and the go colour. The plain style swaps in another
    // face and takes its tint as an argument.
    auto plain = Kit::Button(screen, "Exit_Btn", "Leave", {0, -200}, Kit::PlainButton(Kit::Style().colour.stop));
    EXPECT_EQ(plain.image.SpritePath(), Kit::Art::Button) << "one button face, in a tint";
    EXPECT_EQ(b.image.color, Kit::Style().colour.go);
    EXPECT_EQ(plain.image.color, Kit::Style().colour.stop);
    EXPECT_TRUE(plain.label.bold);
    EXPECT_EQ(plain.node.rect.anchoredPosition, (Runtime::Vector2{0, -200}));
}

TEST_F(KitTest, ToggleShowsItsOnLookWhileOnAndFlipsWhenTapped) {
    Node& screen = Screen();
    auto t = Kit::Toggle(screen, "SoundToggle", {200, 100}, {.caption = "Sound"});
    Frames(1);
    // The caption is a node beside the toggle, not inside it, named after the toggle with "Label"
    // added.
    EXPECT_EQ(Runtime::Driver::ReadText("Screen/SoundToggleLabel"), "Sound");
    // No starting state was passed, so a toggle is on by default.
    EXPECT_TRUE(t.toggle.IsOn());
    EXPECT_TRUE(t.check.ActiveSelf());
    EXPECT_TRUE(Runtime::Driver::Tap("Screen/SoundToggle"));
    EXPECT_FALSE(t.toggle.IsOn());
    EXPECT_FALSE(t.check.ActiveSelf());
}

TEST_F(KitTest, InputShowsThePlaceholderUntilTypedInto) {
    auto in = Kit::Input(Screen(), "EmailField", {{}, {600, 90}},
                         {.placeholder = "Email", .content = Runtime::InputField::ContentType::EmailAddress});
    Frames(1);
    EXPECT_TRUE(in.placeholder.node().ActiveSelf());
    EXPECT_TRUE(Runtime::Driver::Type("Screen/EmailField", "a@b.example"));
    // The placeholder is checked after a frame, which gives the widget time to react to the typed
    // text.
    Frames(1);
    // The field's value and the drawn text are separate objects, so both are compared.
    EXPECT_EQ(in.field.GetText(), "a@b.example");
    EXPECT_EQ(in.text.text, "a@b.example");
    EXPECT_FALSE(in.placeholder.node().ActiveSelf());
}

TEST_F(KitTest, ProgressRingTurnsOnlyWhileShown) {
    auto ring = Kit::ProgressRing(Screen(), "ProgressLoader");
    Frames(10);
    // The angle so far is kept to compare with later. The exact comparison below is right because
    // a hidden ring must not move at all.
    const float turned = ring.node.rect.rotationZ;
    EXPECT_NE(turned, 0);
    ring.node.SetActive(false);
    Frames(10);
    EXPECT_EQ(ring.node.rect.rotationZ, turned);
}

TEST_F(KitTest, ListRowsStackFromTheTopAndScroll) {
    // The viewport is 400 high, less than the six rows need, so there is something to scroll.
    auto list = Kit::List(Screen(), "HistoryList", {{}, {800, 400}}, {.spacing = 10});
    for (int i = 0; i < 6; ++i) Kit::Row(list, "Row" + std::to_string(i), 100);
    Frames(1);
    Runtime::RunLayout();
    // Six rows of 100 and the five gaps of 10 between them make 650, with no gap after the last
    // row.
    EXPECT_EQ(list.content.Size().y, 6 * 100 + 5 * 10);
    const float first = list.content.Child(0)->Position().y, second = list.content.Child(1)->Position().y;
    // Neighbouring rows are one row height plus one gap apart, 100 + 10, and y grows upwards, so
    // the first row has the larger value.
    EXPECT_FLOAT_EQ(first - second, 110);
    EXPECT_GT(first, list.node.Position().y) << "the first row sits in the viewport's upper half";
    // 0 is the bottom end of the scroll range.
    list.scroll.SetVerticalNormalizedPosition(0);
    // 200 is half the viewport's height, so the bound is its lower edge. Unscrolled, the last
    // row's centre would lie about 400 below the viewport's centre. Scrolled to the end, it is
    // about 150 below and passes.
    EXPECT_GT(list.content.Child(5)->Position().y, list.node.Position().y - 200) << "the last row scrolled in";
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo
