// Which nodes are drawn, in what order, and where lists clip them.
#include <limits>

#include "RenderFixture.h"
#include "runtime/ui/Effects.h"
#include "runtime/ui/ScrollRect.h"

namespace RenderTest {
namespace {

// Builds small node trees on a 1080 x 1920 canvas whose y grows upwards, takes a picture and
// checks single points or whole bands of it. The rectangles are chosen so that a wrong order, a
// missing clip or a node that should be hidden changes the colour at a checked point. Nodes
// overlap on purpose where the order matters, and otherwise keep clear of each other.
class TreeDrawing : public RenderFixture {};

TEST_F(TreeDrawing, LaterSiblingsChildrenAndThePersistentRootDrawOnTop) {
    auto& parent = Place(Scene(), "Parent", {300, 960}, {200, 200});
    AddImage(parent, Color::Hex(0xff0000));
    // The parent covers 200 to 400 by 860 to 1060, and the child's position counts from its lower
    // left corner, so the child is centred on (300, 960). The point (230, 900) lies in the parent
    // but outside the child, which starts at 250 by 910.
    AddImage(Place(parent, "Child", {100, 100}, {100, 100}), Color::Hex(0x00ff00));  // parent-local
    AddImage(Place(Scene(), "Under", {780, 960}, {200, 200}), Color::Hex(0xff0000));
    AddImage(Place(Scene(), "Over", {780, 960}, {100, 100}), Color::Hex(0x0000ff));
    AddImage(Place(World().PersistentRoot(), "Popup", {540, 1500}, {200, 200}), Color::Hex(0xffffff));
    auto& scene = Place(Scene(), "SceneLast", {540, 1500}, {400, 400});
    AddImage(scene, Color::Hex(0xff0000));
    // Being last among its siblings is the highest place a scene node can have, and the popup must
    // still cover it. The point (400, 1650) lies outside the popup, so it proves that the scene
    // node was drawn as well.
    scene.SetAsLastSibling();

    Picture pic = Shoot();
    EXPECT_TRUE(Near(pic.At({300, 960}), 0, 255, 0)) << "child over its parent";
    EXPECT_TRUE(Near(pic.At({230, 900}), 255, 0, 0)) << "parent around its child";
    EXPECT_TRUE(Near(pic.At({780, 960}), 0, 0, 255)) << "later sibling on top";
    EXPECT_TRUE(Near(pic.At({540, 1500}), 255, 255, 255)) << "persistent root over the scene";
    EXPECT_TRUE(Near(pic.At({400, 1650}), 255, 0, 0));
}

TEST_F(TreeDrawing, InactiveNodesAndDisabledImagesAreNotDrawn) {
    auto& hidden = Place(Scene(), "Hidden", {300, 960}, {200, 200});
    AddImage(hidden, Color::White());
    // The child itself stays active and sticks out of its parent's lower left corner; it has to
    // vanish because the parent is inactive.
    AddImage(Place(hidden, "Child", {0, 0}, {100, 100}), Color::White());
    hidden.SetActive(false);
    AddImage(Place(Scene(), "Disabled", {780, 960}, {200, 200}), Color::White()).SetEnabled(false);
    auto& transparent = AddImage(Place(Scene(), "Clear", {540, 1500}, {200, 200}), Color::White());
    transparent.color.a = 0;

    Picture pic = Shoot();
    EXPECT_EQ(pic.BrightPixels({0, 0}, {1080, 1920}), 0);
}

TEST_F(TreeDrawing, UndefinedNumbersDrawNothingAndBreakNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each bad number enters by a different way: scale, size, colour and the width of a text. The
    // good image comes last, so it is missing if any of them stops the drawing.
    AddImage(Place(Scene(), "NanScale", {300, 960}, {200, 200}), Color::White()).node().rect.localScale = {nan, 1, 1};
    AddImage(Place(Scene(), "InfSize", {780, 960}, {inf, 200}), Color::White());
    AddImage(Place(Scene(), "NanColour", {540, 1500}, {200, 200}), Color{nan, nan, nan, nan});
    auto& label = Place(Scene(), "NanText", {540, 400}, {nan, 100}).AddComponent<Runtime::Text>();
    label.text = "nothing";
    AddImage(Place(Scene(), "Fine", {540, 700}, {100, 100}), Color::White());

    Picture pic = Shoot();
    EXPECT_TRUE(Near(pic.At({540, 700}), 255, 255, 255)) << "the rest is drawn";
    // The good image covers y 650 to 750. The band from 800 up holds the three bad images and the
    // band below 600 holds the bad text, so neither counts the good one's pixels.
    EXPECT_EQ(pic.BrightPixels({0, 800}, {1080, 1920}), 0);
    EXPECT_EQ(pic.BrightPixels({0, 0}, {1080, 600}), 0);
}

TEST_F(TreeDrawing, ScrollRectClipsItsChildrenToItsRectangle) {
    // A 400 x 400 viewport at (540, 960) over content 1000 units tall.
    auto& view = Place(Scene(), "List", {540, 960}, {400, 400});
    auto& scroll = view.AddComponent<Runtime::ScrollRect>();
    auto& content = view.CreateChild("Content");
    // Anchor and pivot both sit at the top left, so the content hangs from the viewport's top edge
    // at y 1160 down to 160, while the viewport ends at 760. The point at y 740 is inside the
    // content and only clipping keeps it black.
    content.rect.anchorMin = content.rect.anchorMax = {0, 1};
    content.rect.pivot = {0, 1};
    content.rect.sizeDelta = {400, 1000};
    scroll.content = &content;
    AddImage(content, Color::Hex(0x00ff00));
    // A sibling after the list is not clipped.
    AddImage(Place(Scene(), "Below", {540, 600}, {100, 100}), Color::Hex(0xff0000));

    Picture pic = Shoot();
    EXPECT_TRUE(Near(pic.At({540, 960}), 0, 255, 0)) << pic.At({540, 960});
    EXPECT_TRUE(Near(pic.At({540, 1150}), 0, 255, 0)) << "inside, near the top";
    EXPECT_TRUE(Near(pic.At({540, 740}), 0, 0, 0)) << "content below the viewport is cut off";
    EXPECT_TRUE(Near(pic.At({540, 600}), 255, 0, 0)) << "drawing after the list is not clipped";

    // The content moves up by 1000 - 400 = 600 and now spans 760 to 1760. The point at y 1200 lies
    // within it but 40 above the viewport.
    scroll.SetVerticalNormalizedPosition(0);  // scrolled to the end: the content moved up
    pic = Shoot();
    EXPECT_TRUE(Near(pic.At({540, 800}), 0, 255, 0));
    EXPECT_TRUE(Near(pic.At({540, 1200}), 0, 0, 0)) << "content above the viewport is cut off";
}

TEST_F(TreeDrawing, PlayingParticlesAreDrawnInTheirColour) {
    auto& fx = Place(Scene(), "Sparks", {540, 960}, {600, 600}).AddComponent<Runtime::ParticleEffect>();
    fx.color = Color::Hex(0xffff00);
    EXPECT_EQ(Shoot().BrightPixels({0, 0}, {1080, 1920}), 0) << "not playing yet";
    fx.Play();
    // The clock is moved on before the step, so that the effect has half a second to send out
    // particles before the picture is taken.
    World().GetClock().SetNextTime(0.5);
    World().Step();
    Picture pic = Shoot();
    auto ink = pic.InkBounds({0, 0}, {1080, 1920});
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.x0, 540 - 300);
    EXPECT_LE(ink.x1, 540 + 300);
    // Counts picture pixels, not canvas units. The wide tolerance lets faded particles count, and
    // the separate limit on blue keeps whitish or grey ones out.
    int yellow = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) yellow += Near(pic.Pixel(x, y), 255, 255, 0, 120) && pic.Pixel(x, y).b < 60;
    EXPECT_GT(yellow, 50);
}

}  // namespace
}  // namespace RenderTest
