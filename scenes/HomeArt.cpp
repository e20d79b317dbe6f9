/*
 * Makes the home screen's sprites and stores them in the device's Resources under the paths of
 * HomeArt.h. RegisterSprites is the way in: it stops if the set is already there, and otherwise
 * registers the painted pictures and then the plain shapes. Each picture function gives Painted a
 * lambda that turns a point into a colour. The lambda returns at the first test that matches, so
 * the order of its tests decides what lies on top.
 */
#include "scenes/HomeArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/ui/Sprite.h"
#include "scenes/LudoArt.h"

namespace Com::Zorvani::Pavrelo::HomeArt {

using Runtime::Color;
using Runtime::Sprite;

namespace {

constexpr float Pi = 3.14159265f;

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool InEllipse(float u, float v, float cu, float cv, float rx, float ry) {
    const float du = (u - cu) / rx, dv = (v - cv) / ry;
    return du * du + dv * dv < 1;
}

// A square picture of n x n pixels; `paint` gives the colour at (u, v) in -0.5..0.5, y up.
template <class Paint>
Sprite Painted(const std::string& path, int n, Paint paint) {
    Sprite s;
    s.path = path;
    s.shape = Sprite::Shape::Pixels;
    s.width = s.height = n;
    s.rgba.assign(std::size_t(n) * n * 4, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples the pixel's centre. With n = 96, x = 0 gives u = -0.495 and y = 0 gives v =
            // 0.495, so the first row stored is the top of the picture.
            const Color c = paint((x + 0.5f) / n - 0.5f, 0.5f - (y + 0.5f) / n);
            std::uint8_t* o = &s.rgba[(std::size_t(y) * n + x) * 4];
            // Clamping comes first because converting a float outside the byte's range is
            // undefined; the conversion then drops the fraction, so 0.5 is stored as 127.
            o[0] = std::uint8_t(std::clamp(c.r, 0.f, 1.f) * 255), o[1] = std::uint8_t(std::clamp(c.g, 0.f, 1.f) * 255);
            o[2] = std::uint8_t(std::clamp(c.b, 0.f, 1.f) * 255), o[3] = std::uint8_t(std::clamp(c.a, 0.f, 1.f) * 255);
        }
    return s;
}

void Shape(const std::string& path, Sprite::Shape shape, Color fill, Color outline = Color::Clear(), float outlineWidth = 0,
           float corner = 0) {
    Runtime::Resources::Device().RegisterShape(path, shape, fill, outline, outlineWidth, corner);
}

// A gold coin: a raised rim, an engraved ring and a shine across its face.
Sprite CoinSprite() {
    const Color gold = Gold, deep = Color::Hex(0xb8860b), light = Color::Hex(0xffe89a);
    return Painted(CoinIcon, 96, [&](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        if (r > 0.48f) return Color::Clear();
        if (r > 0.42f) return deep;
        if (r > 0.37f) return Mix(gold, light, 0.5f + v);
        if (r > 0.27f && r < 0.3f) return deep;
        // Full on the line u + v = -0.1 and gone once u + v is about 0.17 away from that. At the
        // centre it is 0.4, which mixes in 0.18 of white.
        const float shine = std::max(0.f, 1 - std::fabs(u + v + 0.1f) * 6);  // a diagonal gleam
        return Mix(Mix(gold, light, 0.2f + v * 0.5f), Color::White(), shine * 0.45f);
    });
}

// A cut gem in violet and teal: the Dizud Eroz.
Sprite DizudSprite() {
    const Color top = Color::Hex(0x9b59b6), side = Color::Hex(0x6c3483), face = Color::Hex(0x48c9b0),
                edge = Color::Hex(0x2c1a4d);
    return Painted(DizudIcon, 96, [&](float u, float v) {
        const float au = std::fabs(u);
        // Crown above v = 0.12, pavilion below down to a point.
        if (v > 0.34f || v < -0.44f) return Color::Clear();
        if (v >= 0.12f) {
            // The crown widens downwards, from a half-width of 0.3 at v = 0.34 to 0.399 at v =
            // 0.12, where it meets the pavilion's 0.4.
            const float half = 0.3f + (0.34f - v) * 0.45f;
            if (au > half) return Color::Clear();
            if (std::fabs(v - 0.12f) < 0.018f || std::fabs(v - 0.34f) < 0.018f) return edge;
            return au < 0.12f ? face : top;
        }
        const float half = 0.4f * (v + 0.44f) / 0.56f;
        if (au > half) return Color::Clear();
        if (au > half - 0.03f) return edge;
        return au < half * 0.4f ? face : side;
    });
}

// A prize wheel of eight segments with a hub and a pointer.
Sprite SpinSprite() {
    const Color a = Color::Hex(0xeb5757), b = Color::Hex(0xf2c94c), c2 = Color::Hex(0x2f80ed), d = Color::Hex(0x27ae60);
    return Painted(SpinIcon, 112, [&](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        // Tested before the disc so that it covers the rim and stands out above it. Its half-width
        // shrinks from 0.126 at v = 0.36 to nothing at v = 0.5.
        if (v > 0.36f && std::fabs(u) < (0.5f - v) * 0.9f) return Color::White();  // the pointer
        if (r > 0.44f) return Color::Clear();
        if (r > 0.39f) return Color::Hex(0xfdf6e3);
        if (r < 0.07f) return Color::Hex(0xfdf6e3);
        if (r < 0.1f) return Color::Hex(0x5b6b8c);
        // The angle plus Pi runs from 0 to 2 Pi, which makes eight steps; the remainder repeats
        // the four colours, so opposite segments match. Angle 0 gives step 4 and colour a. An
        // angle of exactly Pi gives 8, which folds to 0 and stays inside the array.
        const int seg = int(std::floor((std::atan2(v, u) + Pi) / (Pi / 4))) % 4;
        const Color colours[4] = {a, b, c2, d};
        return colours[seg];
    });
}

// A two-handled cup on a stand.
Sprite TrophySprite() {
    const Color gold = Gold, deep = Color::Hex(0xb8860b);
    return Painted(TrophyIcon, 112, [&](float u, float v) {
        const float au = std::fabs(u);
        if (v > 0.05f && v < 0.4f && au < 0.24f - (0.4f - v) * 0.0f && InEllipse(u, v, 0, 0.4f, 0.24f, 0.38f))
            return v > 0.36f ? deep : Mix(gold, Color::White(), 0.15f * (1 - au * 4));
        // Using au draws both handles at once, as rings around (0.24, 0.22) on either side. The
        // bowl has returned already, so they show only outside it: u = 0.34, v = 0.22 is 0.1 from
        // the ring's centre and gets deep.
        const float ring = std::sqrt((au - 0.24f) * (au - 0.24f) + (v - 0.22f) * (v - 0.22f));
        if (au > 0.2f && ring > 0.08f && ring < 0.12f) return deep;
        if (v <= 0.05f && v > -0.22f && au < 0.05f) return deep;
        if (v <= -0.22f && v > -0.3f && au < 0.16f) return gold;
        if (v <= -0.3f && v > -0.4f && au < 0.22f) return deep;
        return Color::Clear();
    });
}

// A wrapped present with a ribbon and bow.
Sprite GiftSprite() {
    const Color box = Color::Hex(0xeb5757), lid = Color::Hex(0xc0392b), ribbon = Gold;
    return Painted(GiftIcon, 112, [&](float u, float v) {
        const float au = std::fabs(u);
        if (v > 0.1f && v < 0.42f) {  // the bow
            // The two loops fold into one ellipse with half-axes of about 0.11 and 0.077. The
            // second test leaves a gap of radius 0.028 at the knot, which falls through to clear.
            const float lx = au - 0.1f, ly = v - 0.22f;
            if (lx * lx / 0.012f + ly * ly / 0.006f < 1 && u * u + (v - 0.2f) * (v - 0.2f) > 0.0008f) return ribbon;
        }
        if (v <= 0.12f && v > 0.0f && au < 0.38f) return au < 0.05f ? ribbon : lid;
        if (v <= 0.0f && v > -0.4f && au < 0.32f) return au < 0.05f ? ribbon : box;
        return Color::Clear();
    });
}

// Rays of light that turn slowly behind the title.
Sprite BurstSprite() {
    return Painted(Burst, 256, [&](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        if (r > 0.5f) return Color::Clear();
        const float a = std::atan2(v, u);
        // A whole number of waves, here 12, makes the rays join without a seam where atan2 jumps
        // from Pi to -Pi.
        const float ray = 0.5f + 0.5f * std::cos(a * 12);
        const float fade = 1 - r / 0.5f;
        return Color{1, 0.85f, 0.4f, std::clamp(ray * fade * 0.45f, 0.f, 1.f)};
    });
}

// The four yards of a board around a centre star: the title's emblem.
Sprite EmblemSprite() {
    const Color blue = Color::Hex(0x2f80ed), green = Color::Hex(0x27ae60), red = Color::Hex(0xeb5757),
                yellow = Color::Hex(0xf2c94c), board = Color::Hex(0xfdf6e3);
    return Painted(Emblem, 192, [&](float u, float v) {
        const float au = std::fabs(u), av = std::fabs(v);
        // Only the part beyond 0.38 counts, so the sides lie at 0.44 and the corners are arcs of
        // radius 0.06, whose square is 0.0036.
        const float rx = std::max(au - 0.38f, 0.f), ry = std::max(av - 0.38f, 0.f);
        if (rx * rx + ry * ry > 0.0036f) return Color::Clear();  // a rounded square
        if (au > 0.43f || av > 0.43f) return Color::Hex(0x5b6b8c);
        if (au < 0.12f && av < 0.12f) {  // the centre: four triangles
            if (v > au) return red;
            if (-v > au) return blue;
            return u > 0 ? green : yellow;
        }
        if (au < 0.12f || av < 0.12f) return board;
        const Color yard = u < 0 ? (v < 0 ? blue : red) : (v < 0 ? yellow : green);
        // 0.275 is halfway between the arm's edge at 0.12 and the rim at 0.43, which centres the
        // circle in its yard.
        const float cu = (u < 0 ? -1 : 1) * 0.275f, cv = (v < 0 ? -1 : 1) * 0.275f;
        const float d = std::sqrt((u - cu) * (u - cu) + (v - cv) * (v - cv));
        if (d < 0.06f) return Color::White();
        if (d < 0.1f) return board;
        return yard;
    });
}

}  // namespace

std::string Avatar(int number) { return "Avatars/Avatar_" + std::to_string(number); }

void RegisterSprites() {
    auto& res = Runtime::Resources::Device();
    // The coin stands for the whole set: once it is registered, later calls return without
    // painting anything again.
    if (res.Load(CoinIcon)) return;
    LudoArt::RegisterSprites();  // the avatars are the match scene's own
    res.Register(CoinSprite());
    res.Register(DizudSprite());
    res.Register(SpinSprite());
    res.Register(TrophySprite());
    res.Register(GiftSprite());
    res.Register(BurstSprite());
    res.Register(EmblemSprite());
    Shape(Round, Sprite::Shape::Circle, Color::White());
    Shape(AvatarRing, Sprite::Shape::Ring, Gold);
    // The corner is a fraction of the shorter side: 0.12 on the 1040 by 250 header gives 30 units,
    // and 0.5, used below, makes fully round ends.
    Shape(Bar, Sprite::Shape::RoundedRect, CardColour, Color::Hex(0x5d7bb8), 4, 0.12f);
    Shape(Field, Sprite::Shape::RoundedRect, Color::Hex(0x141f3a), Color::Hex(0x3d5286), 3, 0.5f);
    Shape(Sheet, Sprite::Shape::RoundedRect, Color::Hex(0x1f2b4d), Gold, 6, 0.06f);
    Shape(Pill, Sprite::Shape::RoundedRect, Color::White(), Color::White(), 3, 0.5f);
    Shape(Dim, Sprite::Shape::Rect, Color{0, 0, 0, 0.6f});
    Shape(Plain, Sprite::Shape::Rect, Color::White());
    Shape(SwitchOn, Sprite::Shape::RoundedRect, Play, Color::White(), 3, 0.5f);
    Shape(SwitchOff, Sprite::Shape::RoundedRect, Color::Hex(0x5b6b8c), Color::White(), 3, 0.5f);
    Shape(Knob, Sprite::Shape::Circle, Color::White(), Color::Hex(0x1d2b4f), 3);
}

}  // namespace Com::Zorvani::Pavrelo::HomeArt
