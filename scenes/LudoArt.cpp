#include "scenes/LudoArt.h"

#include <algorithm>
#include <cmath>

#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo::LudoArt {

using Runtime::Color;
using Runtime::Sprite;

namespace {

void Shape(const std::string& path, Sprite::Shape shape, Color fill, Color outline = Color::Clear(),
           float outlineWidth = 0, float corner = 0, float ringWidth = 0.2f) {
    Sprite s;
    s.path = path;
    s.shape = shape;
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    s.cornerRadius = corner;
    s.ringWidth = ringWidth;
    Runtime::Resources::Device().Register(std::move(s));
}

// A rounded white-on-colour die with the pips of `value` (0: a blurred rolling frame).
Sprite DiceSprite(const std::string& path, Color body, int value, int blurFrame) {
    constexpr int N = 96;
    Sprite s;
    s.path = path;
    s.shape = Sprite::Shape::Pixels;
    s.width = s.height = N;
    s.rgba.assign(N * N * 4, 0);
    static constexpr float pips[7][6][2] = {
        {},
        {{0.5f, 0.5f}},
        {{0.28f, 0.28f}, {0.72f, 0.72f}},
        {{0.28f, 0.28f}, {0.5f, 0.5f}, {0.72f, 0.72f}},
        {{0.28f, 0.28f}, {0.72f, 0.28f}, {0.28f, 0.72f}, {0.72f, 0.72f}},
        {{0.28f, 0.28f}, {0.72f, 0.28f}, {0.5f, 0.5f}, {0.28f, 0.72f}, {0.72f, 0.72f}},
        {{0.28f, 0.25f}, {0.72f, 0.25f}, {0.28f, 0.5f}, {0.72f, 0.5f}, {0.28f, 0.75f}, {0.72f, 0.75f}},
    };
    const float angle = blurFrame * 0.26f;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            float u = (x + 0.5f) / N - 0.5f, v = (y + 0.5f) / N - 0.5f;
            if (blurFrame > 0) {  // each rolling frame is turned a little further
                float cu = std::cos(angle) * u - std::sin(angle) * v, cv = std::sin(angle) * u + std::cos(angle) * v;
                u = cu, v = cv;
            }
            const float r = 0.12f, half = 0.46f;
            float dx = std::max(std::fabs(u) - (half - r), 0.f), dy = std::max(std::fabs(v) - (half - r), 0.f);
            if (dx * dx + dy * dy > r * r) continue;
            Color c = body;
            int count = blurFrame > 0 ? 1 + blurFrame % 6 : value;
            for (int p = 0; p < count; ++p) {
                float px = pips[count][p][0] - 0.5f, py = pips[count][p][1] - 0.5f;
                if ((u - px) * (u - px) + (v - py) * (v - py) < 0.0081f) c = Color::White();
            }
            std::uint8_t* o = &s.rgba[(y * N + x) * 4];
            o[0] = std::uint8_t(c.r * 255), o[1] = std::uint8_t(c.g * 255), o[2] = std::uint8_t(c.b * 255), o[3] = 255;
        }
    }
    return s;
}

// A square picture of N x N pixels; `paint` gives the colour at (u, v) in -0.5..0.5, y up.
template <class Paint>
Sprite Painted(const std::string& path, int n, Paint paint) {
    Sprite s;
    s.path = path;
    s.shape = Sprite::Shape::Pixels;
    s.width = s.height = n;
    s.rgba.assign(std::size_t(n) * n * 4, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Color c = paint((x + 0.5f) / n - 0.5f, 0.5f - (y + 0.5f) / n);
            std::uint8_t* o = &s.rgba[(std::size_t(y) * n + x) * 4];
            o[0] = std::uint8_t(c.r * 255), o[1] = std::uint8_t(c.g * 255), o[2] = std::uint8_t(c.b * 255);
            o[3] = std::uint8_t(c.a * 255);
        }
    return s;
}

// A head and shoulders in `figure` on a round `background`: the avatars and the default picture.
Sprite Portrait(const std::string& path, Color background, Color figure) {
    return Painted(path, 128, [&](float u, float v) {
        if (u * u + v * v > 0.25f) return Color::Clear();
        const bool head = u * u + (v - 0.1f) * (v - 0.1f) < 0.034f;
        const bool shoulders = v < -0.12f && u * u / 0.09f + (v + 0.42f) * (v + 0.42f) / 0.08f < 1;
        return head || shoulders ? figure : background;
    });
}

// A three-pointed crown with a band.
Sprite CrownSprite(const std::string& path) {
    const Color gold = Yellow, shade = Color::Hex(0xb8860b);
    return Painted(path, 96, [&](float u, float v) {
        const float au = std::fabs(u);
        if (v < -0.3f || v > 0.38f || au > 0.42f) return Color::Clear();
        if (v < -0.14f) return v > -0.2f ? shade : gold;  // the band
        // Spikes at u = 0 and u = +-0.38, valleys between.
        const float spike = std::min(std::fabs(au - 0.0f), std::fabs(au - 0.38f));
        const float top = 0.34f - spike * 2.4f;
        if (v > top) return Color::Clear();
        return v > top - 0.05f ? shade : gold;
    });
}

}  // namespace

std::string Avatar(int number) { return "Avatars/Avatar_" + std::to_string(number); }

std::string DiceFace(bool blue, int value) { return std::string(blue ? "Ludo/BlueDice" : "Ludo/GreenDice") + std::to_string(value); }
std::string DiceBlur(int frame) { return "Ludo/DiceRoll" + std::to_string(frame); }

void RegisterSprites() {
    auto& res = Runtime::Resources::Device();
    if (res.Load(Tile)) return;
    const Color line = Color::Hex(0x5b6b8c);
    Shape(Tile, Sprite::Shape::Rect, Color::White(), line, 2);
    Shape(SafeTile, Sprite::Shape::Rect, Color::Hex(0xfff1c1), line, 2);
    Shape(Panel, Sprite::Shape::RoundedRect, Color::White(), Color::Clear(), 0, 0.15f);
    Shape(Disc, Sprite::Shape::Circle, Color::White());
    Shape(Ring, Sprite::Shape::Ring, Color::White(), Color::Clear(), 0, 0, 0.18f);
    Shape(Token, Sprite::Shape::Circle, Color::White(), Color::Hex(0x1b1b1b), 4);
    Shape(Trail, Sprite::Shape::Circle, Color{1, 1, 1, 0.6f});
    Shape(Star, Sprite::Shape::Circle, Yellow, Color::Hex(0xb8860b), 3);
    for (int v = 1; v <= 6; ++v) {
        res.Register(DiceSprite(DiceFace(true, v), Blue, v, 0));
        res.Register(DiceSprite(DiceFace(false, v), Green, v, 0));
    }
    for (int f = 1; f <= DiceBlurFrames; ++f) res.Register(DiceSprite(DiceBlur(f), Color::Hex(0x7f8c8d), 0, f));

    Shape(Card, Sprite::Shape::RoundedRect, Color::White(), Color::Hex(0x5d7bb8), 4, 0.12f);
    Shape(Coin, Sprite::Shape::Circle, Yellow, Color::Hex(0xb8860b), 4);
    res.Register(CrownSprite(Crown));
    res.Register(Portrait(DefaultPicture, Color::Hex(0x8a94a6), Color::Hex(0xe9edf3)));
    // The home screen may bring its own avatars; these stand in where it has not.
    static const unsigned hues[AvatarCount] = {0xe67e22, 0x9b59b6, 0x16a085, 0xc0392b, 0x2980b9,
                                               0xd35400, 0x27ae60, 0x8e44ad, 0xf39c12, 0x34495e};
    for (int i = 1; i <= AvatarCount; ++i)
        if (!res.Load(Avatar(i))) res.Register(Portrait(Avatar(i), Color::Hex(hues[i - 1]), Color::Hex(0xfdebd0)));
}

}  // namespace Com::Zorvani::Pavrelo::LudoArt
