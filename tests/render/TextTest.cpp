// Texts: placed by their alignment inside the rectangle, wrapped at its width.
#include "RenderFixture.h"

namespace RenderTest {
namespace {

using Runtime::Text;

class TextDrawing : public RenderFixture {
protected:
    // A rectangle of 800 x 400 around the canvas centre.
    static constexpr Vector2 kCentre{540, 960}, kHalf{400, 200};

    // The text's rectangle is fixed at x 140 to 940 and y 760 to 1160. It goes into the current
    // World, so a test that wants a lone text must reset the World first.
    Text& AddText(const std::string& s, Text::Align align, bool wrap = true, int size = 60) {
        auto& t = Place(Scene(), "Text", kCentre, kHalf * 2).AddComponent<Text>();
        t.text = s;
        t.alignment = align;
        t.wrap = wrap;
        t.fontSize = size;
        return t;
    }
};

TEST_F(TextDrawing, AlignmentPlacesTheInkInsideTheRect) {
    struct Case {
        Text::Align align;
        Vector2 expectedCentre;  // where the ink's middle sits, -1..1 of the rect, roughly
    };
    const Case cases[] = {{Text::Align::UpperLeft, {-1, 1}},  {Text::Align::MiddleCenter, {0, 0}},
                          {Text::Align::LowerRight, {1, -1}}, {Text::Align::MiddleLeft, {-1, 0}},
                          {Text::Align::UpperRight, {1, 1}},  {Text::Align::LowerCenter, {0, -1}}};
    for (const Case& c : cases) {
        // Drops the previous case's text, which would otherwise be drawn too and widen the ink
        // box. The renderer is kept.
        Runtime::World::ResetCurrent();
        AddText("Go", c.align);
        Picture pic = Shoot();
        auto ink = pic.InkBounds({0, 0}, {1080, 1920});
        // An empty box still holds its inside-out starting values, so the comparisons below would
        // tell nothing.
        ASSERT_FALSE(ink.Empty()) << static_cast<int>(c.align);
        // The slack of 2 units is one pixel at half size.
        EXPECT_GE(ink.x0, kCentre.x - kHalf.x - 2);
        EXPECT_LE(ink.x1, kCentre.x + kHalf.x + 2);
        EXPECT_GE(ink.y0, kCentre.y - kHalf.y - 2);
        EXPECT_LE(ink.y1, kCentre.y + kHalf.y + 2);
        // "Go" is about 80 x 60 units: its middle is within that of the expected spot.
        Vector2 spot{kCentre.x + c.expectedCentre.x * (kHalf.x - 40), kCentre.y + c.expectedCentre.y * (kHalf.y - 30)};
        // For UpperLeft the spot is (540 - 360, 960 + 170) = (180, 1130).
        EXPECT_NEAR(ink.Centre().x, spot.x, 30) << "alignment " << static_cast<int>(c.align);
        EXPECT_NEAR(ink.Centre().y, spot.y, 30) << "alignment " << static_cast<int>(c.align);
    }
}

TEST_F(TextDrawing, LongTextWrapsAtTheRectWidthUnlessTold) {
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    AddText(words, Text::Align::MiddleCenter, true);
    Picture wrapped = Shoot();
    auto ink = wrapped.InkBounds({0, 0}, {1080, 1920});
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(ink.Width(), 2 * kHalf.x + 2);
    EXPECT_GT(ink.Height(), 2 * 60) << "more than two lines";

    Runtime::World::ResetCurrent();
    AddText(words, Text::Align::MiddleCenter, false);
    Picture single = Shoot();
    auto line = single.InkBounds({0, 0}, {1080, 1920});
    EXPECT_LT(line.Height(), 80) << "one line";
    // Unwrapped, the centred line is wider than the canvas and is cut off at both sides, so its
    // ink spans the full 1080, give or take two pixels.
    EXPECT_GE(line.Width(), 1080 - 4) << "overflowing the rect to the canvas edges";
}

TEST_F(TextDrawing, ColourTintsTheTextAndBoldIsHeavier) {
    auto& regular = AddText("Heavy", Text::Align::MiddleCenter);
    regular.color = Color::Hex(0x00ff00);
    Picture green = Shoot();
    // Edge pixels are mixed with black, so the tint is judged on the pixel with the strongest
    // green.
    Rgba brightest;
    for (int y = 0; y < green.height; ++y)
        for (int x = 0; x < green.width; ++x)
            if (green.Pixel(x, y).g > brightest.g) brightest = green.Pixel(x, y);
    EXPECT_TRUE(Near(brightest, 0, 255, 0, 10)) << brightest;
    int regularInk = 0, boldInk = 0;
    for (int y = 0; y < green.height; ++y)
        for (int x = 0; x < green.width; ++x) regularInk += green.Pixel(x, y).g > 128;

    // Changes the same text in place and draws it again. In white, brightness equals the single
    // channels, so the two counts can be compared.
    regular.color = Color::White();
    regular.bold = true;
    boldInk = Shoot().BrightPixels({0, 0}, {1080, 1920});
    // Bold must cover more than a tenth more pixels.
    EXPECT_GT(boldInk, regularInk * 11 / 10);
}

}  // namespace
}  // namespace RenderTest
