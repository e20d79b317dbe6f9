#pragma once
// Builders of panel parts. Each makes one named node under a parent, styled from the table
// in kit/Style.h, and returns a typed handle to what it made, so a panel's view is wired
// from the builders' results:
//
//   auto panel = Kit::Panel(hud, "ServerErrorPanel", {.size = {820, 560}, .title = "Server error"});
//   auto ok = Kit::Button(panel.card, "OkBtn", "OK", {0, -190});
//   view.okBtn = ok;            // a part converts to a handle of its main component
//
// Name each node after the field that holds it. Parts hold references: use them while
// building, and keep Runtime::Handle fields in the behaviours.
#include <optional>
#include <string>

#include "kit/Style.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Math.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo::Kit {

// Where a part sits in its parent (centre-anchored, canvas units).
struct Box {
    Runtime::Vector2 at{};
    Runtime::Vector2 size{100, 100};
};

struct TextStyle {
    int size = Style().type.body;
    bool bold = false;
    Runtime::Color color = Style().colour.text;
    Runtime::Text::Align align = Runtime::Text::Align::MiddleCenter;
};

struct ImageStyle {
    Runtime::Color color = Runtime::Color::White();
    bool catchesTaps = false;
};

struct ButtonStyle {
    ButtonArt art = ButtonArt::Pill;
    Runtime::Color tint = Style().colour.go;
    Runtime::Vector2 size{360, 110};
    int fontSize = Style().type.button;
    bool bold = true;
    std::string labelName = "Caption";
    Runtime::Vector2 labelInset{20, 10};  // the label's size is the button's less this
    std::string sprite;                   // a face of the screen's own art, in place of `art`
};

// The one button face in a tint (go, quiet, stop...).
ButtonStyle PlainButton(Runtime::Color tint, Runtime::Vector2 size = {240, 90});
// The buttons that neither confirm nor leave.
inline ButtonStyle QuietButton(Runtime::Vector2 size = {320, 100}) { return PlainButton(Style().colour.quiet, size); }
// A round icon button in a tint, its symbol in bold.
ButtonStyle RoundButton(Runtime::Color tint, Runtime::Vector2 size, int fontSize);

struct ToggleStyle {
    std::string caption;
    float labelOffset = -290;  // the label's x from the switch's track
    Runtime::Vector2 labelSize{360, 70};
    Runtime::Vector2 boxSize{120, 64};  // the track
    bool on = true;
};

struct InputStyle {
    std::string placeholder;
    TextStyle text{};
    Runtime::InputField::ContentType content = Runtime::InputField::ContentType::Standard;
    int characterLimit = 0;
};

struct ListStyle {
    float spacing = 12;
    Runtime::Padding padding{};
};

// A panel: a card with an optional title, message, title bar, close button and backdrop.
struct PanelStyle {
    enum class Backdrop {
        None,
        Behind,  // a dimming sibling "<name>Backdrop" made just before the card, hidden
        Around,  // the panel node itself dims the whole parent; the card "Card" sits inside it
    };
    CardArt art = CardArt::Card;
    Runtime::Vector2 size{820, 560};
    Runtime::Vector2 at{};
    std::string title;  // none when empty
    TextStyle titleStyle{Style().type.title};
    std::optional<Box> titleBox;  // default: near the card's top, across its width
    std::string message;
    TextStyle messageStyle{};
    std::optional<Box> messageBox;  // default: the card's middle
    bool titleBar = false;
    Backdrop backdrop = Backdrop::None;
    std::string closeName;  // the close control (CloseButton) when set
    bool catchesTaps = true;  // the card takes the taps landing on it
    bool modal = false;       // one modal at a time (kit/Modal.h): opening it hides the panels below
    bool hidden = true;
    bool shrunk = false;  // at scale 0, ready to pop in
};

// The information card: a title, a text and the close control named `closeName`, at scale 0
// and hidden until it pops in.
PanelStyle InfoCard(const std::string& title, const std::string& text, const std::string& closeName);

// The account panels' look: the violet card over the dimmed screen, a title bar when asked.
PanelStyle AccountCard(Runtime::Vector2 size, bool titleBar);
// Their buttons: a 320 x 110 pill with a bold label "Label".
ButtonStyle AccountButton();

struct TextPart {
    Runtime::Node& node;
    Runtime::Text& text;
    operator Runtime::Handle<Runtime::Text>() const { return &text; }
    operator Runtime::Handle<Runtime::Node>() const { return &node; }
};

struct ImagePart {
    Runtime::Node& node;
    Runtime::Image& image;
    operator Runtime::Handle<Runtime::Image>() const { return &image; }
    operator Runtime::Handle<Runtime::Node>() const { return &node; }
};

struct ButtonPart {
    Runtime::Node& node;
    Runtime::Button& button;
    Runtime::Image& image;
    Runtime::Text& label;
    operator Runtime::Handle<Runtime::Button>() const { return &button; }
    operator Runtime::Handle<Runtime::Node>() const { return &node; }
};

struct TogglePart {
    Runtime::Node& node;  // the switch's track
    Runtime::Toggle& toggle;
    Runtime::Text& label;
    Runtime::Node& check;  // the on look (green track, knob to the right), shown while on
    operator Runtime::Handle<Runtime::Toggle>() const { return &toggle; }
};

struct InputPart {
    Runtime::Node& node;
    Runtime::InputField& field;
    Runtime::Text& text;
    Runtime::Text& placeholder;
    operator Runtime::Handle<Runtime::InputField>() const { return &field; }
};

struct RingPart {
    Runtime::Node& node;
    Runtime::Image& ring;
    operator Runtime::Handle<Runtime::Node>() const { return &node; }
};

struct ListPart {
    Runtime::Node& node;  // the viewport
    Runtime::ScrollRect& scroll;
    Runtime::Node& content;  // rows go here, stacked from the top
    operator Runtime::Handle<Runtime::ScrollRect>() const { return &scroll; }
};

struct PanelPart {
    Runtime::Node& node;      // the panel, named as asked
    Runtime::Node& card;      // the node itself, or its "Card" child with an Around backdrop
    Runtime::Text* title;     // null without a title
    Runtime::Text* message;   // null without a message
    Runtime::Button* close;   // null without a close button
    Runtime::Node* backdrop;  // null without a backdrop
    operator Runtime::Handle<Runtime::Node>() const { return &node; }
};

// An empty node placed in its parent.
Runtime::Node& Group(Runtime::Node& parent, const std::string& name, Box box = {});
// An empty node over the whole parent.
Runtime::Node& Fill(Runtime::Node& parent, const std::string& name);
TextPart Text(Runtime::Node& parent, const std::string& name, const std::string& text, Box box = {},
              TextStyle style = {});
// Gives an existing node an image: a face for a node that holds more than its picture. An
// empty sprite paints the plain rectangle in the style's colour.
Runtime::Image& Face(Runtime::Node& node, const std::string& sprite, ImageStyle style = {});
ImagePart Image(Runtime::Node& parent, const std::string& name, const std::string& sprite, Box box = {},
                ImageStyle style = {});
ButtonPart Button(Runtime::Node& parent, const std::string& name, const std::string& caption, Runtime::Vector2 at = {},
                  ButtonStyle style = {});
// Dims the whole parent and takes every tap while shown.
ImagePart Backdrop(Runtime::Node& parent, const std::string& name);
// The one switch control: a track with a knob, grey with the knob left while off, green with
// the knob right while on; its label "<name>Label" sits to its left.
TogglePart Toggle(Runtime::Node& parent, const std::string& name, Runtime::Vector2 at, ToggleStyle style = {});
// The one close control, in the top right corner of a card of `cardSize`.
ButtonPart CloseButton(Runtime::Node& card, const std::string& name, Runtime::Vector2 cardSize);
InputPart Input(Runtime::Node& parent, const std::string& name, Box box, InputStyle style = {});
// A turning ring that shows work in progress while visible.
RingPart ProgressRing(Runtime::Node& parent, const std::string& name, Box box = {{}, {120, 120}});
// A vertical scrolling list: rows added under `content` stack from the top.
ListPart List(Runtime::Node& parent, const std::string& name, Box box, ListStyle style = {});
// A row of the list's width, added at its end.
Runtime::Node& Row(ListPart& list, const std::string& name, float height);
PanelPart Panel(Runtime::Node& parent, const std::string& name, PanelStyle style = {});

}  // namespace Com::Zorvani::Pavrelo::Kit

namespace Com::Zorvani::Pavrelo::Kit {

// Shows `note` exactly while the rows under the node it sits on (a list's content) are
// none: an empty list says so instead of showing nothing.
class EmptyNote : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Node> note;

protected:
    void Update() override;
};

// Watches `rows` (a list's content node) and shows a note in `card` while it is empty.
TextPart EmptyListNote(Runtime::Node& card, Runtime::Node& rows, const std::string& name, const std::string& text,
                       Box box);

}  // namespace Com::Zorvani::Pavrelo::Kit
