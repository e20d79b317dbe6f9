/*
 * Holds the shared style table, maps card and button variants to sprite paths, and registers the
 * art behind those paths. RegisterArt takes radii and many of its colours from the table. It
 * describes plain sprites as shapes, while the two switch pictures are painted pixel by pixel by
 * PaintedSwitch. SpriteOf only names a path, so the art itself depends on RegisterArt having run.
 */
#include "kit/Style.h"

#include <algorithm>
#include <cstdint>

#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo::Kit {

using Runtime::Color;
using Runtime::Sprite;

const StyleTable& Style() {
    // Built at the first call, so code that runs during static initialisation can read it too.
    static const StyleTable table;
    return table;
}

const char* SpriteOf(CardArt art) {
    switch (art) {
        case CardArt::AccountCard:
            return Art::AccountCard;
        case CardArt::PopUp:
            return Art::PopUp;
        case CardArt::Card:
            break;
    }
    // Reached by CardArt::Card and by a value outside the enum, so the result is never null.
    return Art::Card;
}

const char* SpriteOf(ButtonArt art) {
    switch (art) {
        case ButtonArt::Plain:
            return Art::Button;
        case ButtonArt::Disc:
            return Art::Disc;
        case ButtonArt::Pill:
            break;
    }
    // Art::Pill is the same path as Art::Button, so Pill and Plain share one sprite and only Disc
    // differs.
    return Art::Pill;
}

namespace {
// A switch drawn whole (its track and the knob on it), at four samples a pixel: a knob that
// moves is a second picture, not a second node, so a switch reads the same wherever it is.
Sprite PaintedSwitch(const char* path, bool on) {
    constexpr int w = 240, h = 128;
    const Color track = on ? Style().colour.go : Style().colour.switchOff;
    Sprite s;
    s.path = path;
    s.shape = Sprite::Shape::Pixels;
    s.width = w;
    s.height = h;
    s.rgba.assign(std::size_t(w) * h * 4, 0);
    // With h = 128, r is 64 and the knob radius 55, which leaves a rim of 9 pixels; the knob's
    // centre is at x = 64 when off and 176 when on.
    const float r = h / 2.f, knobR = r - 9, knobX = on ? w - r : r;
    auto inTrack = [&](float x, float y) {
        // Clamping x to the line between the two end centres makes the track a capsule: x = 10 is
        // measured from 64, while at x = 100 only the height counts.
        const float cx = std::clamp(x, r, w - r);
        return (x - cx) * (x - cx) + (y - r) * (y - r) <= r * r;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float cover = 0, knob = 0, shade = 0;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx) {
                    // The four samples lie at a quarter and three quarters of the pixel each way,
                    // and each hit adds 0.25, so an edge pixel with three samples inside gets
                    // 0.75.
                    const float px = x + 0.25f + 0.5f * sx, py = y + 0.25f + 0.5f * sy;
                    cover += inTrack(px, py) ? 0.25f : 0;
                    const float dx = px - knobX, dy = py - r;
                    knob += dx * dx + dy * dy <= knobR * knobR ? 0.25f : 0;
                    // The knob's shadow falls down and to the right.
                    const float sdx = px - knobX - 3, sdy = py - r - 4;
                    shade += sdx * sdx + sdy * sdy <= knobR * knobR ? 0.25f : 0;
                }
            // Light from the upper left: the knob is a little brighter at its top.
            const float lit = 0.92f + 0.08f * (1 - float(y) / h);
            Color c = track;
            // Full shadow darkens the track to 0.65 of its colour. The factor 1 - knob keeps the
            // shadow off the knob that casts it.
            c = {c.r * (1 - 0.35f * shade * (1 - knob)), c.g * (1 - 0.35f * shade * (1 - knob)),
                 c.b * (1 - 0.35f * shade * (1 - knob)), cover};
            // The knob is blended over the track by its own coverage, which keeps its rim smooth;
            // lit falls from 1 in the top row to just above 0.92 in the bottom one.
            c = {c.r + (lit - c.r) * knob, c.g + (lit - c.g) * knob, c.b + (lit - c.b) * knob, std::max(cover, knob)};
            std::uint8_t* o = &s.rgba[(std::size_t(y) * w + x) * 4];
            // Clamped before the cast, because converting a float that does not fit the byte is
            // undefined. The cast truncates, so 0.5 becomes 127.
            o[0] = std::uint8_t(std::clamp(c.r, 0.f, 1.f) * 255);
            o[1] = std::uint8_t(std::clamp(c.g, 0.f, 1.f) * 255);
            o[2] = std::uint8_t(std::clamp(c.b, 0.f, 1.f) * 255);
            o[3] = std::uint8_t(std::clamp(c.a, 0.f, 1.f) * 255);
        }
    return s;
}

void Shape(const char* path, Sprite::Shape shape, Color fill, Color outline, float outlineWidth, float corner,
           float ringWidth = 0.2f) {
    Runtime::Resources::Device().RegisterShape(path, shape, fill, outline, outlineWidth, corner, ringWidth);
}
}  // namespace

void RegisterArt() {
    // The card stands for the whole set: once it loads, everything below is skipped.
    if (Runtime::Resources::Device().Load(Art::Card)) return;
    const Radii& r = Style().radius;
    const Color gold{0.95f, 0.79f, 0.30f, 1};
    Shape(Art::Card, Sprite::Shape::RoundedRect, Color{0.12f, 0.17f, 0.31f, 1}, gold, 6, r.card);
    Shape(Art::AccountCard, Sprite::Shape::RoundedRect, Color{0.14f, 0.10f, 0.32f, 1}, Color{0.95f, 0.78f, 0.25f, 1}, 6,
          r.card);
    Shape(Art::TitleBar, Sprite::Shape::RoundedRect, Color{0.36f, 0.20f, 0.62f, 1}, Color::Clear(), 0, r.bar);
    Shape(Art::PopUp, Sprite::Shape::RoundedRect, Color::Hex(0x1f2b4d), Style().colour.accent, 6, r.card);
    Shape(Art::Button, Sprite::Shape::RoundedRect, Color::White(), Color::Clear(), 0, r.button);
    Shape(Art::Plain, Sprite::Shape::RoundedRect, Color::White(), Color::Clear(), 0, r.plain);
    // Radii are fractions of the shorter side, so 0.5 rounds the ends fully: a track 128 high gets
    // a radius of 64.
    Shape(Art::Track, Sprite::Shape::RoundedRect, Color::White(), Color::Clear(), 0, r.pill);
    Runtime::Resources::Device().Register(PaintedSwitch(Art::SwitchOn, true));
    Runtime::Resources::Device().Register(PaintedSwitch(Art::SwitchOff, false));
    Shape(Art::Disc, Sprite::Shape::Circle, Color::White(), Color::Clear(), 0, 0);
    Shape(Art::Ring, Sprite::Shape::Ring, Color::White(), Color::Clear(), 0, 0, 0.18f);
    Shape(Art::Coin, Sprite::Shape::Circle, Style().colour.coin, Style().colour.coinEdge, 4, 0);
    Shape(Art::Gem, Sprite::Shape::Circle, Style().colour.go, Color::Hex(0xa8e6c1), 4, 0);
}

}  // namespace Com::Zorvani::Pavrelo::Kit
