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

}  // namespace Com::Zorvani::Pavrelo::LudoArt
