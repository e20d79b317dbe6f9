// Headless frames read back from their PNG: what was placed shows where it was placed.
#include <algorithm>

#include "RenderFixture.h"
#include "runtime/ui/CanvasGroup.h"

namespace RenderTest {
namespace {

using Runtime::Image;
using Runtime::Sprite;
using Runtime::Text;

class Snapshot : public RenderFixture {};

TEST_F(Snapshot, ImageRadialFillAndTextShowWhereTheyWerePlaced) {
    AddImage(Place(Scene(), "Red", {200, 1600}, {200, 200}), Color::Hex(0xff0000));
    auto& timer = AddImage(Place(Scene(), "Timer", {700, 1600}, {300, 300}), Color::Hex(0x00ff00));
    timer.type = Image::Type::Filled;
    // The fill method and direction keep their defaults, so the four probes below also pin those:
    // radial, clockwise from the top.
    timer.fillAmount = 0.25f;
    // The rectangle spans x 240 to 840 and y 940 to 1060. The two strips checked for stray ink
    // start 40 units above and below it.
    auto& label = Place(Scene(), "Label", {540, 1000}, {600, 120}).AddComponent<Text>();
    label.text = "Ludo Quorra";
    label.fontSize = 80;
    label.color = Color::White();

    Picture pic = Shoot();
    EXPECT_TRUE(Near(pic.At({200, 1600}), 255, 0, 0)) << pic.At({200, 1600});
    // The red square ends at y = 1500, so this point is 100 units under it, on the black
    // background.
    EXPECT_TRUE(Near(pic.At({200, 1400}), 0, 0, 0)) << "nothing below the image";
    // A quarter from 12 o'clock clockwise: the top-right quadrant only.
    EXPECT_TRUE(Near(pic.At({760, 1660}), 0, 255, 0)) << pic.At({760, 1660});
    EXPECT_TRUE(Near(pic.At({640, 1660}), 0, 0, 0)) << "top-left";
    EXPECT_TRUE(Near(pic.At({640, 1540}), 0, 0, 0)) << "bottom-left";
    EXPECT_TRUE(Near(pic.At({760, 1540}), 0, 0, 0)) << "bottom-right";
    // The text's ink lies in its rectangle, nowhere around it.
    EXPECT_GT(pic.BrightPixels({240, 940}, {840, 1060}), 500);
    EXPECT_EQ(pic.BrightPixels({0, 700}, {1080, 900}), 0);
    EXPECT_EQ(pic.BrightPixels({0, 1100}, {1080, 1300}), 0);
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    float amount;
    bool clockwise;
    std::vector<std::pair<Vector2, bool>> probes;  // points in -1..1 of the rect, filled or not
};

class Fill : public RenderFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, ShowsThePartItWasAskedFor) {
    const FillCase& c = GetParam();
    // Not square, so that the sweep is seen to follow the rect's proportions.
    const Vector2 centre{540, 960}, half{300, 200};
    // The rectangle is 600 x 400 units, so a probe of 1 lies exactly on its edge.
    auto& image = AddImage(Place(Scene(), "Fill", centre, half * 2), Color::White());
    image.type = Image::Type::Filled;
    image.fillMethod = c.method;
    image.fillAmount = c.amount;
    image.fillClockwise = c.clockwise;
    Picture pic = Shoot();
    for (auto [probe, filled] : c.probes) {
        // Scales the probe separately in x and y: (0.5, 0.8) becomes (150, 160) from the centre,
        // canvas point (690, 1120). With white on black, half brightness decides between filled
        // and not.
        Rgba p = pic.At(centre + probe * half);
        EXPECT_EQ(p.Brightness() > 128, filled) << "at (" << probe.x << ", " << probe.y << "): " << p;
    }
}

using M = Image::FillMethod;
// Probes sit close to where the fill should end. Horizontal 0.3 ends at -1 + 0.3 * 2 = -0.4, so
// -0.5 is filled and -0.3 is not. Vertical 0.6 ends at 0.2, between 0.1 and 0.3. An eighth turn
// ends on the line to the upper right corner, which is x = y in probe units, so (0.5, 0.8) is
// filled and (0.8, 0.5) is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fill,
    ::testing::Values(
        FillCase{"RadialQuarterClockwise", M::Radial360, 0.25f, true,
                 {{{0.5f, 0.5f}, true}, {{-0.5f, 0.5f}, false}, {{-0.5f, -0.5f}, false}, {{0.5f, -0.5f}, false}}},
        FillCase{"RadialQuarterCounterClockwise", M::Radial360, 0.25f, false,
                 {{{-0.5f, 0.5f}, true}, {{0.5f, 0.5f}, false}, {{0.5f, -0.5f}, false}}},
        FillCase{"RadialEighthReachesTheCorner", M::Radial360, 0.125f, true,
                 {{{0.5f, 0.8f}, true}, {{0.8f, 0.5f}, false}, {{-0.1f, 0.8f}, false}}},
        FillCase{"RadialThreeQuarters", M::Radial360, 0.75f, true,
                 {{{0.5f, 0.5f}, true}, {{0.5f, -0.5f}, true}, {{-0.5f, -0.5f}, true}, {{-0.5f, 0.5f}, false}}},
        FillCase{"RadialEmpty", M::Radial360, 0, true, {{{0.5f, 0.5f}, false}, {{-0.5f, -0.5f}, false}}},
        FillCase{"RadialFull", M::Radial360, 1, true,
                 {{{0.9f, 0.9f}, true}, {{-0.9f, 0.9f}, true}, {{-0.9f, -0.9f}, true}}},
        FillCase{"HorizontalFromTheLeft", M::Horizontal, 0.3f, true,
                 {{{-0.9f, 0.9f}, true}, {{-0.5f, -0.9f}, true}, {{-0.3f, 0}, false}, {{0.5f, 0}, false}}},
        FillCase{"VerticalFromTheBottom", M::Vertical, 0.6f, true,
                 {{{0.9f, -0.9f}, true}, {{-0.9f, 0.1f}, true}, {{0, 0.3f}, false}, {{0, 0.9f}, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RotationCase {
    const char* name;
    float degrees;
    Vector2 pivot;
    std::vector<std::pair<Vector2, bool>> probes;  // canvas points, covered or not
    // Last and with a default, so that cases without scaling can leave it out.
    Vector2 scale{1, 1};
};

class Rotation : public RenderFixture, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotation, TurnsTheQuadAboutItsPivot) {
    const RotationCase& c = GetParam();
    // A 400 x 40 bar with its pivot at (540, 960).
    auto& bar = Place(Scene(), "Bar", {540, 960}, {400, 40});
    // The pivot stays at (540, 960) and the bar moves around it: with pivot x = 0 the unturned bar
    // runs from 540 to 940 instead of 340 to 740.
    bar.rect.pivot = c.pivot;
    bar.rect.rotationZ = c.degrees;
    bar.rect.localScale = {c.scale.x, c.scale.y, 1};
    AddImage(bar, Color::White());
    Picture pic = Shoot();
    for (auto [probe, covered] : c.probes)
        EXPECT_EQ(pic.At(probe).Brightness() > 128, covered) << "at (" << probe.x << ", " << probe.y << ")";
}

// The bar is 400 long. A quarter turn about the centre makes it span y 760 to 1160. At 45 degrees
// about its left end, the probe 200 right and 200 up is 283 units along it, still short of the
// end. Stretched by 1.5 it reaches 300 from the centre, between the probes at 280 and 320.
// Mirrored about its left end it runs from 540 back to 140.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rotation,
    ::testing::Values(
        RotationCase{"Unturned", 0, {0.5f, 0.5f}, {{{700, 960}, true}, {{540, 1120}, false}}},
        RotationCase{"QuarterTurnAboutTheCentre", 90, {0.5f, 0.5f},
                     {{{540, 1120}, true}, {{540, 800}, true}, {{700, 960}, false}}},
        // Counter-clockwise about its left end: the bar points up and to the right.
        RotationCase{"EighthTurnAboutTheLeftEnd", 45, {0, 0.5f},
                     {{{540 + 200, 960 + 200}, true}, {{540 + 200, 960}, false}, {{540 - 100, 960 - 100}, false}}},
        RotationCase{"StretchedAboutTheCentre", 0, {0.5f, 0.5f}, {{{540 + 280, 960}, true}, {{540 + 320, 960}, false}},
                     {1.5f, 1}},
        RotationCase{"MirroredAboutTheLeftEnd", 0, {0, 0.5f}, {{{540 - 200, 960}, true}, {{540 + 200, 960}, false}},
                     {-1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Snapshot, GroupAlphaMultipliesDownTheTree) {
    // The group covers the whole canvas, so its lower left corner is the canvas origin and
    // children placed in it still use canvas points. The inner group does the same.
    auto& outer = Place(Scene(), "Outer", {540, 960}, {1080, 1920});
    outer.AddComponent<Runtime::CanvasGroup>().alpha = 0.5f;
    AddImage(Place(outer, "Half", {540 - 300, 960}, {200, 200}), Color::White());
    auto& inner = Place(outer, "Inner", {540, 960}, {1080, 1920});
    inner.AddComponent<Runtime::CanvasGroup>().alpha = 0.5f;
    AddImage(Place(inner, "Quarter", {540, 960}, {200, 200}), Color::White());
    // The image's own alpha counts as one more factor: 0.5 * 0.5 * 0.5 = 0.125, and 255 * 0.125 is
    // about 32.
    AddImage(Place(inner, "Eighth", {540 + 300, 960}, {200, 200}), Color{1, 1, 1, 0.5f});
    auto& label = Place(outer, "Label", {540, 1400}, {600, 200}).AddComponent<Text>();
    label.text = "HALF";
    label.fontSize = 120;
    label.bold = true;

    Picture pic = Shoot();
    // Glyph edges blend into the black background and are darker than the letters, so the
    // brightest pixel in the label's rows is the one that shows the text's real strength.
    int brightest = 0;
    for (int y = static_cast<int>((1920 - 1500) * pic.scale); y < static_cast<int>((1920 - 1300) * pic.scale); ++y)
        for (int x = 0; x < pic.width; ++x) brightest = std::max(brightest, pic.Pixel(x, y).r);
    EXPECT_NEAR(brightest, 128, 6) << "the text fades with its group";
    EXPECT_TRUE(Near(pic.At({240, 960}), 128, 128, 128)) << pic.At({240, 960});
    EXPECT_TRUE(Near(pic.At({540, 960}), 64, 64, 64)) << pic.At({540, 960});
    EXPECT_TRUE(Near(pic.At({840, 960}), 32, 32, 32)) << pic.At({840, 960});
}

// Upright pictures are copied, turned ones drawn as textured triangles: both keep the
// picture's top row at its top.
TEST_F(Snapshot, PixelSpriteKeepsItsOrientationUprightAndTurned) {
    // 4 x 4 pixels in quadrants: red, green on the top rows; blue, white below.
    Sprite sprite;
    // The pixel data is row by row from the top, four bytes each, and must come to width * height
    // * 4 = 64 bytes.
    sprite.shape = Sprite::Shape::Pixels;
    sprite.width = sprite.height = 4;
    const std::uint8_t quadrants[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Halving the indices spreads the 2 x 2 table over 4 x 4 pixels: x = 3, y = 1 takes
            // quadrants[0][1], green.
            const std::uint8_t* c = quadrants[y / 2][x / 2];
            sprite.rgba.insert(sprite.rgba.end(), {c[0], c[1], c[2], 255});
        }
    auto& upright = AddImage(Place(Scene(), "Upright", {300, 960}, {400, 200}), Color::White(), &sprite);
    // The picture then covers x 200 to 400 of a rectangle that runs from 100 to 500. The probe at
    // x = 180 is inside the rectangle but beside the picture, so it must be black.
    upright.preserveAspect = true;  // drawn 200 x 200 in the middle
    auto& turned = Place(Scene(), "Turned", {780, 960}, {200, 200});
    // Turning takes an offset (x, y) to (-y, x). Red, at (-50, 50) from the centre when upright,
    // moves to (-50, -50), hence the red probe at (730, 910).
    turned.rect.rotationZ = 90;  // a quarter turn counter-clockwise
    AddImage(turned, Color::White(), &sprite);
    auto& mirrored = Place(Scene(), "Mirrored", {540, 1400}, {200, 200});
    // A negative x scale swaps left and right and leaves top and bottom alone, so green is now at
    // the upper left.
    mirrored.rect.localScale = {-1, 1, 1};
    AddImage(mirrored, Color::White(), &sprite);

    Picture pic = Shoot();
    struct Probe {
        Vector2 at;
        Rgba expected;
    };
    // The probes for the colours sit in the middle of their 100 x 100 quadrants, away from the
    // borders where neighbouring colours may mix.
    const Probe probes[] = {
        {{250, 1010}, {255, 0, 0}},     {{350, 1010}, {0, 255, 0}},   {{250, 910}, {0, 0, 255}},
        {{350, 910}, {255, 255, 255}},  {{180, 960}, {0, 0, 0}},      // outside the kept aspect
        {{730, 910}, {255, 0, 0}},      {{730, 1010}, {0, 255, 0}},   {{830, 910}, {0, 0, 255}},
        {{830, 1010}, {255, 255, 255}}, {{490, 1450}, {0, 255, 0}},  {{590, 1450}, {255, 0, 0}},
        {{490, 1350}, {255, 255, 255}}, {{590, 1350}, {0, 0, 255}},
    };
    // Even a tolerance of 40 cannot confuse the four colours, since two of them differ by 255 in
    // at least one channel.
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(pic.At(p.at), p.expected.r, p.expected.g, p.expected.b, 40))
            << "at (" << p.at.x << ", " << p.at.y << "): " << pic.At(p.at);
}

TEST_F(Snapshot, ShapesCoverTheirOutlineOnly) {
    Sprite circle = Shape(Sprite::Shape::Circle);
    Sprite ring = Shape(Sprite::Shape::Ring);
    // The probes take the width as a share of the radius: 0.3 * 150 = 45, so the band runs from
    // 105 to 150. The probe at 130 is on it, and the one at 90 is in the hole.
    ring.ringWidth = 0.3f;
    Sprite rounded = Shape(Sprite::Shape::RoundedRect);
    rounded.cornerRadius = 0.25f;
    Sprite outlined = Shape(Sprite::Shape::Rect);
    outlined.fill = Color::Hex(0x0000ff);
    outlined.outline = Color::Hex(0xff0000);
    // Canvas units, drawn inwards from the edge: the outline takes up 130 to 150 from the centre,
    // so 140 shows red and 120 the blue fill.
    outlined.outlineWidth = 20;
    AddImage(Place(Scene(), "Circle", {270, 1500}, {300, 300}), Color::White(), &circle);
    AddImage(Place(Scene(), "Ring", {810, 1500}, {300, 300}), Color::White(), &ring);
    AddImage(Place(Scene(), "Rounded", {270, 900}, {300, 300}), Color::White(), &rounded);
    AddImage(Place(Scene(), "Outlined", {810, 900}, {300, 300}), Color::White(), &outlined);

    Picture pic = Shoot();
    struct Probe {
        const char* what;
        Vector2 at;
        Rgba expected;
    };
    // The boxes reach 150 from their centres, so the corner probes lie inside the rectangle and
    // are black only because the shape leaves them out. For the circle, (130, 130) is 184 from the
    // centre, beyond its radius of 150.
    const Probe probes[] = {
        {"circle centre", {270, 1500}, {255, 255, 255}},
        {"circle near its edge", {270 + 140, 1500}, {255, 255, 255}},
        {"circle's box corner", {270 + 130, 1500 + 130}, {0, 0, 0}},
        {"ring hole", {810, 1500}, {0, 0, 0}},
        {"ring band", {810 + 130, 1500}, {255, 255, 255}},
        {"ring inside the band", {810 + 90, 1500}, {0, 0, 0}},
        {"rounded middle of an edge", {270 + 145, 900}, {255, 255, 255}},
        {"rounded cut corner", {270 + 145, 900 + 145}, {0, 0, 0}},
        {"outline", {810 + 140, 900}, {255, 0, 0}},
        {"fill inside the outline", {810 + 120, 900}, {0, 0, 255}},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(pic.At(p.at), p.expected.r, p.expected.g, p.expected.b, 10)) << p.what << ": " << pic.At(p.at);
}

TEST_F(Snapshot, CurvedEdgesBlendIntoTheBackgroundAndUprightEdgesStayCrisp) {
    Sprite circle = Shape(Sprite::Shape::Circle);
    AddImage(Place(Scene(), "Disc", {540, 1300}, {400, 400}), Color::White(), &circle);
    AddImage(Place(Scene(), "Box", {540, 600}, {400, 400}), Color::White());  // edges on pixel boundaries
    Picture pic = Shoot();

    // Across the disc's edge where it runs diagonally, pixel by pixel: white, greys, black.
    std::vector<int> profile;
    // The point at 45 degrees on a disc of radius 200 units, 100 pixels here: the row is 310 -
    // 70.7, cut to 239, and the edge is at 270 + 70.7, cut to 340.
    const float d = 0.70710678f, r = 200 * pic.scale;
    int row = static_cast<int>((1920 - 1300) * pic.scale - r * d);
    int edgeX = static_cast<int>(540 * pic.scale + r * d);
    // Four pixels to either side, enough to start in solid white and end in plain black whatever
    // the width of the soft step.
    for (int x = edgeX - 4; x <= edgeX + 4; ++x) {
        Rgba p = pic.Pixel(x, row);
        // Blending a soft edge must change the colour only and not leave the frame itself
        // see-through.
        EXPECT_EQ(p.a, 255) << "the canvas stays opaque";
        profile.push_back(p.r);
    }
    EXPECT_EQ(profile.front(), 255);
    EXPECT_EQ(profile.back(), 0);
    // Read backwards the values must not fall, which means that from left to right they never get
    // brighter.
    EXPECT_TRUE(std::is_sorted(profile.rbegin(), profile.rend())) << "fading outwards";
    // A hard edge would pass the checks above too; it takes at least one real grey to show the
    // blend.
    EXPECT_TRUE(std::any_of(profile.begin(), profile.end(), [](int v) { return v > 20 && v < 235; })) << "a soft step";

    // The box's right edge at x = 740 is a pixel boundary: full white, then black.
    int edge = static_cast<int>(740 * pic.scale), boxRow = static_cast<int>((1920 - 600) * pic.scale);
    // At half size x = 740 is pixel 370, so column 369 is the last white one and 370 the first
    // black. Exact values are compared because an upright edge on a pixel boundary has nothing to
    // blend.
    EXPECT_EQ(pic.Pixel(edge - 1, boxRow).r, 255);
    EXPECT_EQ(pic.Pixel(edge, boxRow).r, 0);
}

}  // namespace
}  // namespace RenderTest
