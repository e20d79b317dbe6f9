#include "scenes/LudoArt.h"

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

}  // namespace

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
}

}  // namespace Com::Zorvani::Pavrelo::LudoArt
