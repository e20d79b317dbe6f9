#pragma once
// The match scene's art, drawn in code and registered with this device's resources.
#include <functional>
#include <string>

#include "kit/Style.h"
#include "runtime/core/Math.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo::LudoArt {

// The board colours are the kit's palette, so every screen shares them.
inline constexpr Runtime::Color Blue = Kit::Palette::Blue;
inline constexpr Runtime::Color Green = Kit::Palette::Green;
inline constexpr Runtime::Color Red = Kit::Palette::Red;
inline constexpr Runtime::Color Yellow = Kit::Palette::Yellow;
inline constexpr Runtime::Color Board = Kit::Palette::Board;
inline constexpr Runtime::Color Backdrop = Kit::Palette::Backdrop;
// A colour of a yard nobody plays from: mixed towards grey.
Runtime::Color Faded(Runtime::Color c);
// A colour lightened towards white by k (0..1).
Runtime::Color Tint(Runtime::Color c, float k);

// Registers every sprite below once per device.
void RegisterSprites();

// A square picture of n x n pixels drawn in code: `paint` gives the colour at (u, v) in
// -0.5..0.5, y up. Each pixel averages four samples so edges stay smooth when scaled down.
Runtime::Sprite Painted(const std::string& path, int n, const std::function<Runtime::Color(float u, float v)>& paint);

inline constexpr const char* Tile = "Ludo/Tile";
inline constexpr const char* SafeTile = "Ludo/SafeTile";
inline constexpr const char* Panel = "Ludo/Panel";
inline constexpr const char* Disc = "Ludo/Disc";
inline constexpr const char* Ring = "Ludo/Ring";
inline constexpr const char* Token = "Ludo/Token";
inline constexpr const char* Trail = "Ludo/Trail";
inline constexpr const char* Star = "Ludo/Star";          // a five-pointed star in gold, for safe squares
inline constexpr const char* Shadow = "Ludo/Shadow";      // a soft oval under a token
inline constexpr const char* ChooseRing = "Ludo/ChooseRing";  // the dashed gold ring round a token that can move
inline constexpr const char* Heart = "Ludo/Heart";        // a life, tinted in the player's colour
inline constexpr const char* HeartEmpty = "Ludo/HeartEmpty";  // a life lost: the outline only
inline constexpr const char* Pointer = "Ludo/Pointer";    // a gold arrow pointing down
inline constexpr const char* Sword = "Ludo/Sword";        // captures made
inline constexpr const char* Glow = "Ludo/Glow";          // a soft halo, tinted
// The shaded pawn of a player ("Ludo/PawnBlue", "Ludo/PawnGreen").
std::string PawnOf(bool blue);
// The centre: four triangles pointing home, red left, green top, yellow right, blue bottom.
inline constexpr const char* Centre = "Ludo/Centre";
// The arrow into a home column, in its colour, pointing up (0), right (1), down (2) or left (3).
enum class BoardColour { Blue, Red, Green, Yellow };
Runtime::Color ColourOf(BoardColour c);  // red and yellow faded: nobody plays them
std::string EntryArrow(BoardColour c, int direction);
std::string DiceFace(bool blue, int value);  // "Ludo/BlueDice3"
std::string DiceBlur(int frame);             // rolling frames
inline constexpr int DiceBlurFrames = 6;

// The players' cards and the match screen's small panels.
inline constexpr const char* Card = "Ludo/Card";
inline constexpr const char* Coin = "Ludo/Coin";
inline constexpr const char* Crown = "Ludo/Crown";
// The picture shown for a player whose own picture is missing.
inline constexpr const char* DefaultPicture = "Ludo/DefaultPicture";
// The built-in avatars, "Avatars/Avatar_1" to "Avatars/Avatar_10".
inline constexpr int AvatarCount = 10;
std::string Avatar(int number);
inline constexpr Runtime::Color CardColour = Kit::Palette::Card;
inline constexpr Runtime::Color Caption = Kit::Palette::Caption;

}  // namespace Com::Zorvani::Pavrelo::LudoArt
