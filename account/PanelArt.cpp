/*
 * Builds the shared pieces of a panel as nodes with components attached. Backdrop registers the
 * three sprites, and Card and PillButton then refer to them by path alone, so a panel starts with
 * Backdrop. The public functions return the node of the piece, which can then be the parent of the
 * next one.
 */
#include "account/PanelArt.h"

#include "panels/PanelKit.h"

#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo::PanelArt {

using Runtime::Color;
using Runtime::Sprite;

namespace {

const char* kCard = "Account/Card";
const char* kTitleBar = "Account/TitleBar";
const char* kPill = "Account/Pill";

// Registered once per device, the first time a panel is built.
void RegisterSprites() {
    auto& resources = Runtime::Resources::Device();
    // The card is registered first and the other two follow in the same call, so finding it means
    // the work is done; later panels on this device stop here.
    if (resources.Load(kCard)) return;
    Sprite card;
    card.path = kCard;
    card.shape = Sprite::Shape::RoundedRect;
    card.fill = Color{0.14f, 0.10f, 0.32f, 1};
    card.outline = Color{0.95f, 0.78f, 0.25f, 1};
    card.outlineWidth = 6;
    card.cornerRadius = 0.08f;
    resources.Register(card);
    // Copying keeps the rounded shape of the card, but also its fill, outline and radius, so a
    // field not set again below carries over. The pill copies the bar in the same way.
    Sprite bar = card;
    bar.path = kTitleBar;
    bar.fill = Color{0.36f, 0.20f, 0.62f, 1};
    bar.outline = Color::Clear();
    bar.outlineWidth = 0;
    bar.cornerRadius = 0.3f;
    resources.Register(bar);
    Sprite pill = bar;
    pill.path = kPill;
    pill.fill = Color{0.16f, 0.68f, 0.30f, 1};
    pill.outline = Color::White();
    pill.outlineWidth = 3;
    pill.cornerRadius = 0.5f;
    resources.Register(pill);
}

using PanelKit::Sized;

}  // namespace

Runtime::Node& Backdrop(Runtime::Node& parent, const std::string& name) {
    RegisterSprites();
    return PanelKit::Backdrop(parent, name);  // the screen below takes no taps while the panel is up
}

Runtime::Node& Card(Runtime::Node& parent, Runtime::Vector2 size, bool titleBar) {
    Runtime::Node& card = Sized(parent, "Card", size, {0, 0});
    card.AddComponent<Runtime::Image>().SetSprite(kCard);
    if (titleBar) {
        // The bar is narrower than the card by 60 and is placed from the card's height: a card of
        // 800 by 1000 gets a bar 740 wide at y 410.
        Runtime::Node& bar = Sized(card, "TitleBar", {size.x - 60, 110}, {0, size.y / 2 - 90});
        bar.AddComponent<Runtime::Image>().SetSprite(kTitleBar);
    }
    return card;
}

Runtime::Node& Label(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size, Runtime::Vector2 position,
                     int fontSize, bool bold) {
    Runtime::Node& n = Sized(parent, name, size, position);
    auto& text = n.AddComponent<Runtime::Text>();
    text.fontSize = fontSize;
    text.bold = bold;
    text.color = Color::White();
    return n;
}

Runtime::Node& PillButton(Runtime::Node& parent, const std::string& name, const std::string& caption,
                          Runtime::Vector2 position) {
    Runtime::Node& n = Sized(parent, name, {320, 110}, position);
    n.AddComponent<Runtime::Image>().SetSprite(kPill);
    n.AddComponent<Runtime::Button>();
    Label(n, "Label", {300, 90}, {0, 0}, 48, true).GetComponent<Runtime::Text>()->text = caption;
    return n;
}

}  // namespace Com::Zorvani::Pavrelo::PanelArt
