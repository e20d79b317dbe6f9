/*
 * Builds interface nodes from three sprites described in code, so no image files are loaded for
 * them. The builders that show a sprite or a backdrop first make sure the sprites are registered,
 * then create a node through Sized or directly and add the components it needs. InfoCard combines
 * the card, label and pill builders into a finished panel. The nodes belong to the parent passed
 * in; callers get plain references, valid only while those nodes exist.
 */
#include "panels/PanelKit.h"

#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo::PanelKit {

using Runtime::Color;
using Runtime::Sprite;

namespace {
const char* kCard = "Panels/Card";
const char* kPill = "Panels/Pill";
const char* kDisc = "Panels/Disc";

// Registers the three sprites once. The card stands for the whole set: if it loads, the others are
// taken to be there too, so a new sprite must be registered in this same pass.
void RegisterSprites() {
    auto& resources = Runtime::Resources::Device();
    if (resources.Load(kCard)) return;
    Sprite card;
    card.path = kCard;
    card.shape = Sprite::Shape::RoundedRect;
    card.fill = Color{0.12f, 0.17f, 0.31f, 1};
    card.outline = Color{0.95f, 0.79f, 0.30f, 1};
    card.outlineWidth = 6;
    card.cornerRadius = 0.08f;
    resources.Register(card);
    // A copy of the card, so it keeps the rounded shape; a change to the card's shape carries over
    // to the pill. The path must change before registering, or it would reuse the card's name.
    Sprite pill = card;
    pill.path = kPill;
    pill.fill = Color{0.16f, 0.68f, 0.30f, 1};
    pill.outline = Color::White();
    pill.outlineWidth = 3;
    pill.cornerRadius = 0.5f;
    resources.Register(pill);
    Sprite disc = pill;
    disc.path = kDisc;
    disc.shape = Sprite::Shape::Circle;
    // Left white with no outline, since Picture gives each image its own colour.
    disc.fill = Color::White();
    disc.outlineWidth = 0;
    resources.Register(disc);
}
}  // namespace

Runtime::Node& Sized(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size, Runtime::Vector2 position) {
    Runtime::Node& n = parent.CreateChild(name);
    n.rect.sizeDelta = size;
    n.rect.anchoredPosition = position;
    return n;
}

Runtime::Node& Backdrop(Runtime::Node& parent, const std::string& name) {
    RegisterSprites();
    Runtime::Node& n = parent.CreateChild(name);
    // Anchored to the parent's opposite corners with no extra size, so it follows the parent at
    // any size.
    n.rect.anchorMin = {0, 0};
    n.rect.anchorMax = {1, 1};
    n.rect.sizeDelta = {0, 0};
    auto& dim = n.AddComponent<Runtime::Image>();
    dim.color = Color{0, 0, 0, 0.65f};
    dim.raycastTarget = true;
    return n;
}

Runtime::Node& Card(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size) {
    RegisterSprites();
    Runtime::Node& card = Sized(parent, name, size, {0, 0});
    card.AddComponent<Runtime::Image>().SetSprite(kCard);
    return card;
}

Runtime::Node& Label(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size, Runtime::Vector2 position,
                     const std::string& text, int fontSize) {
    Runtime::Node& n = Sized(parent, name, size, position);
    auto& t = n.AddComponent<Runtime::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = Color::White();
    return n;
}

Runtime::Node& Picture(Runtime::Node& parent, const std::string& name, Runtime::Vector2 size, Runtime::Vector2 position,
                       Color color) {
    RegisterSprites();
    Runtime::Node& n = Sized(parent, name, size, position);
    auto& image = n.AddComponent<Runtime::Image>();
    image.SetSprite(kDisc);
    image.color = color;
    return n;
}

Runtime::Node& Pill(Runtime::Node& parent, const std::string& name, const std::string& caption, Runtime::Vector2 position) {
    return Pill(parent, name, caption, position, {360, 110}, 44);
}

Runtime::Node& Pill(Runtime::Node& parent, const std::string& name, const std::string& caption, Runtime::Vector2 position,
                    Runtime::Vector2 size, int fontSize) {
    RegisterSprites();
    Runtime::Node& n = Sized(parent, name, size, position);
    auto& image = n.AddComponent<Runtime::Image>();
    image.SetSprite(kPill);
    image.raycastTarget = true;
    n.AddComponent<Runtime::Button>();
    // The caption leaves 10 units free at each side and 5 above and below: a 360 by 110 pill gets
    // a 340 by 100 label.
    Label(n, "Caption", {size.x - 20, size.y - 10}, {0, 0}, caption, fontSize);
    return n;
}

InfoCardParts InfoCard(Runtime::Node& parent, const std::string& name, const std::string& title,
                       const std::string& text, const std::string& backName) {
    // Heights are measured from the card's centre, which spans -350 to 350. The title takes 210 to
    // 310, the message -150 to 210 and the button -315 to -205, so nothing overlaps; a taller
    // message needs a taller card.
    Runtime::Node& card = Card(parent, name, {860, 700});
    Label(card, "Title", {760, 100}, {0, 260}, title, 52);
    Label(card, "Message", {760, 360}, {0, 30}, text, 38);
    Runtime::Node& back = Pill(card, backName, "Back", {0, -260});
    card.rect.localScale = {0, 0, 1};
    card.SetActive(false);
    // The dereference holds because Pill adds a Button to every node it returns.
    return {card, *back.GetComponent<Runtime::Button>()};
}

}  // namespace Com::Zorvani::Pavrelo::PanelKit
