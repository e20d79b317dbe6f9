/*
 * Builds the named nodes of a panel, from bare groups to whole cards, and returns references to
 * what it made. Nearly all builders go through Group or Fill, so a box or a full stretch means the
 * same everywhere, and larger parts are put together from smaller ones. The nodes belong to the
 * parent they were added to, so a returned part must not be used after that parent is gone. The
 * one piece that keeps working after building is EmptyNote, which checks a list's rows on each
 * update.
 */
#include "kit/Kit.h"

#include "kit/Modal.h"
#include "kit/Spin.h"

namespace Com::Zorvani::Pavrelo::Kit {

using Runtime::Node;
using Runtime::Vector2;

// The label covers the whole button, since its inset is zero here; ButtonStyle's own default would
// take 20 by 10 off it.
ButtonStyle PlainButton(Runtime::Color tint, Vector2 size) {
    ButtonStyle s;
    s.art = ButtonArt::Plain;
    s.tint = tint;
    s.size = size;
    s.fontSize = Style().type.smallButton;
    s.bold = true;
    s.labelInset = {0, 0};
    return s;
}

ButtonStyle RoundButton(Runtime::Color tint, Vector2 size, int fontSize) {
    ButtonStyle s = PlainButton(tint, size);
    // Set after PlainButton, which has already chosen the plain art; the bold label without an
    // inset is kept from it.
    s.art = ButtonArt::Disc;
    s.fontSize = fontSize;
    return s;
}

// Fields not named here keep PanelStyle's defaults. In particular hidden stays true, so the card
// starts inactive as well as at scale 0, and showing it takes both activating and scaling it. The
// initialisers must stay in the order in which PanelStyle declares its members.
PanelStyle InfoCard(const std::string& title, const std::string& text, const std::string& closeName) {
    return {.size = {860, 700},
            .title = title,
            .titleBox = Box{{0, 260}, {760, 100}},
            .message = text,
            .messageStyle = {38},
            .messageBox = Box{{0, -20}, {760, 460}},
            .closeName = closeName,
            .shrunk = true};
}

PanelStyle AccountCard(Vector2 size, bool titleBar) {
    return {.art = CardArt::AccountCard, .size = size, .titleBar = titleBar, .backdrop = PanelStyle::Backdrop::Around};
}

ButtonStyle AccountButton() {
    return {.size = {320, 110}, .fontSize = 48, .bold = true, .labelName = "Label", .labelInset = {20, 20}};
}

Node& Group(Node& parent, const std::string& name, Box box) {
    Node& n = parent.CreateChild(name);
    n.rect.anchoredPosition = box.at;
    n.rect.sizeDelta = box.size;
    return n;
}

Node& Fill(Node& parent, const std::string& name) {
    Node& n = parent.CreateChild(name);
    // Anchors on opposite corners with a sizeDelta of zero give the node its parent's size, and it
    // follows when the parent is resized.
    n.rect.anchorMin = {0, 0};
    n.rect.anchorMax = {1, 1};
    n.rect.sizeDelta = {0, 0};
    return n;
}

TextPart Text(Node& parent, const std::string& name, const std::string& text, Box box, TextStyle style) {
    Node& n = Group(parent, name, box);
    auto& t = n.AddComponent<Runtime::Text>();
    t.text = text;
    t.fontSize = style.size;
    t.bold = style.bold;
    t.color = style.color;
    t.alignment = style.align;
    return {n, t};
}

Runtime::Image& Face(Node& node, const std::string& sprite, ImageStyle style) {
    // Called ahead of SetSprite, so a face can be built on its own, without a Panel before it.
    RegisterArt();
    auto& image = node.AddComponent<Runtime::Image>();
    if (!sprite.empty()) image.SetSprite(sprite);
    image.color = style.color;
    image.raycastTarget = style.catchesTaps;
    return image;
}

ImagePart Image(Node& parent, const std::string& name, const std::string& sprite, Box box, ImageStyle style) {
    Node& n = Group(parent, name, box);
    return {n, Face(n, sprite, style)};
}

ButtonPart Button(Node& parent, const std::string& name, const std::string& caption, Vector2 at, ButtonStyle style) {
    // A sprite of the screen's own wins over the style's art.
    const std::string face = style.sprite.empty() ? SpriteOf(style.art) : style.sprite;
    auto [n, image] = Image(parent, name, face, {at, style.size}, {style.tint, true});
    // The label is centred and smaller by the inset: a 360 by 110 button with the default 20 by 10
    // leaves it 340 by 100.
    auto label = Text(n, style.labelName, caption, {{}, style.size - style.labelInset}, {style.fontSize, style.bold});
    auto& button = n.AddComponent<Runtime::Button>();
    return {n, button, image, label.text};
}

ImagePart Backdrop(Node& parent, const std::string& name) {
    Node& n = Fill(parent, name);
    auto& dim = n.AddComponent<Runtime::Image>();
    dim.color = Style().colour.dim;
    dim.raycastTarget = true;  // the screen below takes no taps while it is up
    return {n, dim};
}

TogglePart Toggle(Node& parent, const std::string& name, Vector2 at, ToggleStyle style) {
    // The label is a sibling of the track, not its child, so hiding the returned node leaves the
    // caption on screen. With the defaults, a switch at x 200 has its label centred at -90, ending
    // at 90, while the track begins at 140.
    auto label = Text(parent, name + "Label", style.caption, {{at.x + style.labelOffset, at.y}, style.labelSize},
                      {.align = Runtime::Text::Align::MiddleLeft});
    auto box = Image(parent, name, Art::SwitchOff, {at, style.boxSize}, {.catchesTaps = true});
    Node& check = Group(box.node, "On", {{}, style.boxSize});
    Face(check, Art::SwitchOn);
    auto& toggle = box.node.AddComponent<Runtime::Toggle>();
    // The graphic is assigned before the state, so the first value can already reach the On image.
    // The silent setter keeps that first value from counting as a change by the player.
    toggle.graphic = &check;
    toggle.SetIsOnWithoutNotify(style.on);
    return {box.node, toggle, label.text, check};
}

ButtonPart CloseButton(Node& card, const std::string& name, Vector2 cardSize) {
    const CloseControl& c = Style().close;
    ButtonStyle style = PlainButton(Style().colour.stop, {c.size, c.size});
    style.art = ButtonArt::Disc;
    style.fontSize = c.fontSize;
    style.labelName = "Glyph";
    // Positions count from the card's centre, so half the size less the inset gives the button's
    // centre: on a card 820 wide, x is 410 less the inset. A cardSize other than the card's real
    // size would put the button off its corner.
    return Button(card, name, c.glyph, {cardSize.x / 2 - c.inset, cardSize.y / 2 - c.inset}, style);
}

InputPart Input(Node& parent, const std::string& name, Box box, InputStyle style) {
    auto frame = Image(parent, name, Art::Plain, box, {Style().colour.switchBox, true});
    // Leaves 20 free at each side and 5 above and below: a 600 by 90 field holds text of 560 by
    // 80.
    const Box inner{{}, box.size - Vector2{40, 10}};
    // The placeholder copies the caller's text style, so size and weight match what is typed. Its
    // colour is replaced, and both texts are aligned left whatever the caller asked for.
    TextStyle quiet = style.text;
    quiet.color = Style().colour.caption;
    quiet.align = Runtime::Text::Align::MiddleLeft;
    style.text.align = Runtime::Text::Align::MiddleLeft;
    auto placeholder = Text(frame.node, "Placeholder", style.placeholder, inner, quiet);
    auto text = Text(frame.node, "Text", "", inner, style.text);
    auto& field = frame.node.AddComponent<Runtime::InputField>();
    field.textComponent = &text.text;
    field.placeholder = &placeholder.node;
    field.contentType = style.content;
    field.characterLimit = style.characterLimit;
    return {frame.node, field, text.text, placeholder.text};
}

RingPart ProgressRing(Node& parent, const std::string& name, Box box) {
    auto ring = Image(parent, name, Art::Ring, box, {Style().colour.accent});
    // The Filled type is what lets fillAmount cut a gap into the ring.
    ring.image.type = Runtime::Image::Type::Filled;
    ring.image.fillAmount = 0.75f;  // an open ring shows the turning
    ring.node.AddComponent<Spin>();
    return {ring.node, ring.image};
}

ListPart List(Node& parent, const std::string& name, Box box, ListStyle style) {
    Node& viewport = Group(parent, name, box);
    auto& mask = viewport.AddComponent<Runtime::Image>();
    mask.color = Runtime::Color::Clear();
    mask.raycastTarget = true;  // drags anywhere on the list scroll it
    Node& content = viewport.CreateChild("Content");
    // The content hangs from the viewport's top edge and spans its width. With the pivot at the
    // top as well, the height that the fitter adds for new rows extends downwards and the first
    // row stays in place.
    content.rect.anchorMin = {0, 1};
    content.rect.anchorMax = {1, 1};
    content.rect.pivot = {0.5f, 1};
    content.rect.sizeDelta = {0, 0};
    auto& layout = content.AddComponent<Runtime::VerticalLayoutGroup>();
    layout.spacing = style.spacing;
    layout.padding = style.padding;
    content.AddComponent<Runtime::ContentSizeFitter>();
    auto& scroll = viewport.AddComponent<Runtime::ScrollRect>();
    scroll.content = &content;
    return {viewport, scroll, content};
}

Node& Row(ListPart& list, const std::string& name, float height) {
    Node& row = list.content.CreateChild(name);
    row.rect.anchorMin = row.rect.anchorMax = {0, 1};
    // The width comes from the viewport's sizeDelta at the time of the call, so it suits lists
    // placed by a Box of fixed size, as List makes them.
    row.rect.sizeDelta = {list.node.rect.sizeDelta.x, height};
    return row;
}

PanelPart Panel(Node& parent, const std::string& name, PanelStyle style) {
    RegisterArt();
    Node* backdrop = nullptr;
    Node* root = nullptr;
    Node* card = nullptr;
    // Decides which node the later steps act on. With Around, root is the dimming node and card
    // its child; otherwise both are the same node. The face, texts and close button go on the
    // card, while modality, scale and visibility apply to root.
    switch (style.backdrop) {
        case PanelStyle::Backdrop::Around:
            root = &Backdrop(parent, name).node;
            backdrop = root;
            card = &Group(*root, "Card", {style.at, style.size});
            break;
        case PanelStyle::Backdrop::Behind:
            // Created first so that, as the earlier sibling, it lies beneath the card. It starts
            // hidden whatever style.hidden says, and because it is not the card's parent,
            // activating the card does not show it; PanelPart::backdrop gives access to it.
            backdrop = &Backdrop(parent, name + "Backdrop").node;
            backdrop->SetActive(false);
            [[fallthrough]];
        case PanelStyle::Backdrop::None:
            root = card = &Group(parent, name, {style.at, style.size});
            break;
    }
    auto& face = card->AddComponent<Runtime::Image>();
    face.SetSprite(SpriteOf(style.art));
    face.raycastTarget = style.catchesTaps;
    if (style.titleBar)
        Image(*card, "TitleBar", Art::TitleBar, {{0, style.size.y / 2 - 90}, {style.size.x - 60, 110}},
              {.catchesTaps = true});
    // On the default 820 by 560 card the title is 720 wide at y 190, the same height as the title
    // bar's centre. The message is 720 by 280 around y 30, so it ends at 170, below the title's
    // lower edge at 140 only where the text is short enough.
    const Box defaultTitle{{0, style.size.y / 2 - 90}, {style.size.x - 100, 100}};
    const Box defaultMessage{{0, 30}, {style.size.x - 100, style.size.y / 2}};
    Runtime::Text* title = nullptr;
    Runtime::Text* message = nullptr;
    Runtime::Button* close = nullptr;
    if (!style.title.empty())
        title = &Text(*card, "Title", style.title, style.titleBox.value_or(defaultTitle), style.titleStyle).text;
    if (!style.message.empty())
        message =
            &Text(*card, "Message", style.message, style.messageBox.value_or(defaultMessage), style.messageStyle).text;
    if (!style.closeName.empty()) close = &CloseButton(*card, style.closeName, style.size).button;
    if (style.modal) MakeModal(*root);
    if (style.shrunk) root->rect.localScale = {0, 0, 1};
    if (style.hidden) root->SetActive(false);
    return {*root, *card, title, message, close, backdrop};
}

}  // namespace Com::Zorvani::Pavrelo::Kit

namespace Com::Zorvani::Pavrelo::Kit {

// A row counts only while it is active and not waiting to be destroyed, so a list whose rows are
// all on their way out already reads as empty. The scan ends at the first row that counts.
void EmptyNote::Update() {
    bool empty = true;
    for (std::size_t i = 0; i < node().ChildCount() && empty; ++i) {
        const Node* row = node().Child(i);
        empty = !row->ActiveSelf() || row->IsPendingDestroy();
    }
    // SetActive is called only when the state differs, not on every update.
    if (Node* n = note.Get(); n && n->ActiveSelf() != empty) n->SetActive(empty);
}

TextPart EmptyListNote(Node& card, Node& rows, const std::string& name, const std::string& text, Box box) {
    auto part = Text(card, name, text, box, {Style().type.detail, false, Style().colour.caption});
    // The note belongs in the card, not under rows: there EmptyNote would count it as a row, hide
    // it, find the list empty and show it again, over and over.
    rows.AddComponent<EmptyNote>().note = &part.node;
    return part;
}

}  // namespace Com::Zorvani::Pavrelo::Kit
