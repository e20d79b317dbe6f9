#pragma once
// The one style table of every panel: colours, type sizes, corner radii, the card and button
// art and the pop animations. Builders read it; a panel names a variant, never a raw value.
#include "runtime/core/Math.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo::Kit {

// The board colours, fixed at compile time so art tables can be built from them before any table exists.
namespace Palette {
inline constexpr Runtime::Color Backdrop = Runtime::Color::Hex(0x1d2b4f);
inline constexpr Runtime::Color Card = Runtime::Color::Hex(0x24345e);
inline constexpr Runtime::Color Board = Runtime::Color::Hex(0xfdf6e3);
inline constexpr Runtime::Color Caption = Runtime::Color::Hex(0xaab6cf);
inline constexpr Runtime::Color Blue = Runtime::Color::Hex(0x2f80ed);
inline constexpr Runtime::Color Green = Runtime::Color::Hex(0x27ae60);
inline constexpr Runtime::Color Red = Runtime::Color::Hex(0xeb5757);
inline constexpr Runtime::Color Yellow = Runtime::Color::Hex(0xf2c94c);
inline constexpr Runtime::Color CoinEdge = Runtime::Color::Hex(0xb8860b);
}  // namespace Palette

struct Colours {
    Runtime::Color text = Runtime::Color::White();
    Runtime::Color caption = Palette::Caption;  // quiet labels beside values
    Runtime::Color accent = Palette::Yellow;    // amounts, ticks, highlights
    Runtime::Color go = Runtime::Color::Hex(0x27ae60);       // confirming buttons
    Runtime::Color stop = Runtime::Color::Hex(0xc0392b);     // leaving, quitting
    Runtime::Color switchBox = Runtime::Color::Hex(0x3d5a99);
    Runtime::Color quiet = Runtime::Color::Hex(0x3d5a99);     // buttons that neither confirm nor leave
    Runtime::Color switchOff = Runtime::Color::Hex(0x6b7280);  // a switch's track while off
    Runtime::Color dim{0, 0, 0, 0.65f};  // the backdrop over the screen below a panel
    Runtime::Color lightDim{0, 0, 0, 0.3f};  // under a banner that leaves the screen readable

    // The game's ground: the screen behind everything, the cards on it, the board's paper.
    Runtime::Color backdrop = Palette::Backdrop;
    Runtime::Color card = Palette::Card;
    Runtime::Color board = Palette::Board;
    Runtime::Color line = Runtime::Color::Hex(0x5b6b8c);  // the board's square edges
    // The four board colours; blue and green play, red and yellow are drawn faded.
    Runtime::Color blue = Palette::Blue;
    Runtime::Color green = Palette::Green;
    Runtime::Color red = Palette::Red;
    Runtime::Color yellow = Palette::Yellow;
    Runtime::Color coin = Palette::Yellow;  // coins and their amounts
    Runtime::Color coinEdge = Palette::CoinEdge;
};

// How depth and light are drawn: light from the upper left, shadows fall down and right.
struct Depth {
    Runtime::Vector2 shadowOffset{6, -8};  // canvas units
    Runtime::Color shadow{0, 0, 0, 0.35f};
    float fadedMix = 0.55f;  // how far a colour not in play is mixed towards grey

    // Light direction (x right, y up, z towards the viewer), normalised by the painters.
    float lightX = -0.5f, lightY = 0.6f, lightZ = 0.62f;
};

// Font sizes in canvas units.
struct TypeSizes {
    int title = 52;    // a card's title
    int heading = 48;  // a framed pop-up's title
    int body = 40;
    int detail = 36;
    int small = 30;
    int button = 44;
    int smallButton = 38;
    int caption = 28;  // the quiet label beside a value on a card
    int value = 32;    // the value itself
    int name = 40;     // a player's name on a card
};

struct Radii {  // fractions of the shorter side
    float card = 0.08f;
    float bar = 0.3f;
    float pill = 0.5f;
    float plain = 0.15f;
    float button = 0.3f;  // every button
};

// The one close control of every panel: a round button in the card's top right corner.
struct CloseControl {
    float size = 96;
    float inset = 70;  // from the card's top and right edges to the button's centre
    const char* glyph = "\u00d7";
    int fontSize = 64;
};

// Sprite paths of the kit's art, registered by RegisterArt().
namespace Art {
inline constexpr const char* Card = "Kit/Card";                // navy card with a gold frame
inline constexpr const char* AccountCard = "Kit/AccountCard";  // violet card with a gold frame
inline constexpr const char* TitleBar = "Kit/TitleBar";
inline constexpr const char* PopUp = "Kit/PopUp";  // the match screen's framed pop-up
inline constexpr const char* Button = "Kit/Button";  // every button's face: white, tinted per use
inline constexpr const char* Pill = Button;           // (the going-on buttons: the face tinted green)
inline constexpr const char* Plain = "Kit/Plain";  // white rounded rectangle, tinted per use
inline constexpr const char* Track = "Kit/Track";  // a switch's track, tinted by its state
inline constexpr const char* SwitchOn = "Kit/SwitchOn";    // the whole switch while on: green, knob right
inline constexpr const char* SwitchOff = "Kit/SwitchOff";  // and while off: grey, knob left
inline constexpr const char* Disc = "Kit/Disc";
inline constexpr const char* Ring = "Kit/Ring";
inline constexpr const char* Coin = "Kit/Coin";  // beside every coin amount
inline constexpr const char* Gem = "Kit/Gem";    // beside a Dizud Eroz amount
}  // namespace Art

// Which card a panel sits on.
enum class CardArt { Card, AccountCard, PopUp };
// Which face a button has: the one button face (green unless tinted) or a disc in a tint of the caller's.
enum class ButtonArt { Pill, Plain, Disc };

struct Pops {
    Runtime::PopStyle home = Runtime::PopStyles::Home;
    Runtime::PopStyle topMenu = Runtime::PopStyles::TopMenu;
    Runtime::PopStyle gamePlay = Runtime::PopStyles::GamePlay;
    Runtime::PopStyle controller = Runtime::PopStyles::Controller;
};

struct StyleTable {
    Colours colour;
    TypeSizes type;
    Radii radius;
    Depth depth;
    Pops pop;
    CloseControl close;
};

// The table every builder reads.
const StyleTable& Style();
const char* SpriteOf(CardArt art);
const char* SpriteOf(ButtonArt art);
// Registers the kit's art with this device's resources; builders call it, it runs once per device.
void RegisterArt();

}  // namespace Com::Zorvani::Pavrelo::Kit
