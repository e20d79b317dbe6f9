#pragma once
// The match scene's art, drawn in code and registered with this device's resources.
#include <string>

#include "runtime/core/Math.h"

namespace Com::Zorvani::Pavrelo::LudoArt {

inline const Runtime::Color Blue = Runtime::Color::Hex(0x2f80ed);
inline const Runtime::Color Green = Runtime::Color::Hex(0x27ae60);
inline const Runtime::Color Red = Runtime::Color::Hex(0xeb5757);
inline const Runtime::Color Yellow = Runtime::Color::Hex(0xf2c94c);
inline const Runtime::Color Board = Runtime::Color::Hex(0xfdf6e3);
inline const Runtime::Color Backdrop = Runtime::Color::Hex(0x1d2b4f);

// Registers every sprite below once per device.
void RegisterSprites();

inline constexpr const char* Tile = "Ludo/Tile";
inline constexpr const char* SafeTile = "Ludo/SafeTile";
inline constexpr const char* Panel = "Ludo/Panel";
inline constexpr const char* Disc = "Ludo/Disc";
inline constexpr const char* Ring = "Ludo/Ring";
inline constexpr const char* Token = "Ludo/Token";
inline constexpr const char* Trail = "Ludo/Trail";
inline constexpr const char* Star = "Ludo/Star";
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
inline const Runtime::Color CardColour = Runtime::Color::Hex(0x24345e);
inline const Runtime::Color Caption = Runtime::Color::Hex(0xaab6cf);

}  // namespace Com::Zorvani::Pavrelo::LudoArt
