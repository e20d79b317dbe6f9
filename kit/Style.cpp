/*
 * Keeps the shared style table, gives the sprite path of a card or button variant, and registers
 * the shapes behind those paths. RegisterArt takes its corner radii and some of its colours from
 * the table, so the table must stay readable before any art exists.
 */
#include "kit/Style.h"

#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo::Kit {

using Runtime::Color;
using Runtime::Sprite;

const StyleTable& Style() {
    // Built on the first call, so default values elsewhere that call Style() find it ready
    // whatever the start-up order.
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
    // Card breaks out to here, so a value outside the enum also gets a path.
    return Art::Card;
}

const char* SpriteOf(ButtonArt art) {
    switch (art) {
        case ButtonArt::Plain:
            return Art::Plain;
        case ButtonArt::Disc:
            return Art::Disc;
        case ButtonArt::Pill:
            break;
    }
    return Art::Pill;
}

namespace {
void Shape(const char* path, Sprite::Shape shape, Color fill, Color outline, float outlineWidth, float corner,
           float ringWidth = 0.2f) {
    Runtime::Resources::Device().RegisterShape(path, shape, fill, outline, outlineWidth, corner, ringWidth);
}
}  // namespace

void RegisterArt() {
    // The card is registered first and its path stands for the whole set: once it loads, nothing
    // below runs again.
    if (Runtime::Resources::Device().Load(Art::Card)) return;
    const Radii& r = Style().radius;
    const Color gold{0.95f, 0.79f, 0.30f, 1};
    Shape(Art::Card, Sprite::Shape::RoundedRect, Color{0.12f, 0.17f, 0.31f, 1}, gold, 6, r.card);
    Shape(Art::AccountCard, Sprite::Shape::RoundedRect, Color{0.14f, 0.10f, 0.32f, 1}, Color{0.95f, 0.78f, 0.25f, 1}, 6,
          r.card);
    Shape(Art::TitleBar, Sprite::Shape::RoundedRect, Color{0.36f, 0.20f, 0.62f, 1}, Color::Clear(), 0, r.bar);
    Shape(Art::PopUp, Sprite::Shape::RoundedRect, Color::Hex(0x1f2b4d), Style().colour.accent, 6, r.card);
    // A corner of 0.5 of the shorter side rounds the ends fully: 55 units on a 360 x 110 button.
    Shape(Art::Pill, Sprite::Shape::RoundedRect, Color{0.16f, 0.68f, 0.30f, 1}, Color::White(), 3, r.pill);
    Shape(Art::Plain, Sprite::Shape::RoundedRect, Color::White(), Color::Clear(), 0, r.plain);
    Shape(Art::Disc, Sprite::Shape::Circle, Color::White(), Color::Clear(), 0, 0);
    Shape(Art::Ring, Sprite::Shape::Ring, Color::White(), Color::Clear(), 0, 0, 0.18f);
    Shape(Art::Coin, Sprite::Shape::Circle, Style().colour.coin, Style().colour.coinEdge, 4, 0);
    Shape(Art::Gem, Sprite::Shape::Circle, Style().colour.go, Color::Hex(0xa8e6c1), 4, 0);
}

}  // namespace Com::Zorvani::Pavrelo::Kit
