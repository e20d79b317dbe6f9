#pragma once
// The one style table of every panel: colours, type sizes, corner radii, the card and button
// art and the pop animations. Builders read it; a panel names a variant, never a raw value.
#include "runtime/core/Math.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo::Kit {

struct Colours {
    Runtime::Color text = Runtime::Color::White();
    Runtime::Color caption = Runtime::Color::Hex(0xaab6cf);  // quiet labels beside values
    Runtime::Color accent = Runtime::Color::Hex(0xf2c94c);   // amounts, ticks, highlights
    Runtime::Color go = Runtime::Color::Hex(0x27ae60);       // confirming buttons
    Runtime::Color stop = Runtime::Color::Hex(0xc0392b);     // leaving, quitting
    Runtime::Color switchBox = Runtime::Color::Hex(0x3d5a99);
    Runtime::Color dim{0, 0, 0, 0.65f};  // the backdrop over the screen below a panel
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
};

struct Radii {  // fractions of the shorter side
    float card = 0.08f;
    float bar = 0.3f;
    float pill = 0.5f;
    float plain = 0.15f;
};

// Sprite paths of the kit's art, registered by RegisterArt().
namespace Art {
inline constexpr const char* Card = "Kit/Card";                // navy card with a gold frame
inline constexpr const char* AccountCard = "Kit/AccountCard";  // violet card with a gold frame
inline constexpr const char* TitleBar = "Kit/TitleBar";
inline constexpr const char* PopUp = "Kit/PopUp";  // the match screen's framed pop-up
inline constexpr const char* Pill = "Kit/Pill";    // green pill with a white edge
inline constexpr const char* Plain = "Kit/Plain";  // white rounded rectangle, tinted per use
inline constexpr const char* Disc = "Kit/Disc";
inline constexpr const char* Ring = "Kit/Ring";
}  // namespace Art

// Which card a panel sits on.
enum class CardArt { Card, AccountCard, PopUp };
// Which face a button has: the green pill, or the plain shape or a disc in a tint of the caller's.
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
    Pops pop;
};

// The table every builder reads.
const StyleTable& Style();
const char* SpriteOf(CardArt art);
const char* SpriteOf(ButtonArt art);
// Registers the kit's art with this device's resources; builders call it, it runs once per device.
void RegisterArt();

}  // namespace Com::Zorvani::Pavrelo::Kit
