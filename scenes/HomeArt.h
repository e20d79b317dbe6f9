#pragma once
// The home screen's art, drawn in code in the match screen's look: the ten avatars, the
// coin and Dizud Eroz icons, the button icons and the turning burst behind the title.
#include <string>

#include "runtime/core/Math.h"

namespace Com::Zorvani::Pavrelo::HomeArt {

// Registers every sprite below once per device (the avatars replace any stand-ins).
void RegisterSprites();

inline constexpr int AvatarCount = 10;
std::string Avatar(int number);  // "Avatars/Avatar_7"

inline constexpr const char* CoinIcon = "Home/Coin";
inline constexpr const char* DizudIcon = "Home/Dizud";
inline constexpr const char* SpinIcon = "Home/Spin";
inline constexpr const char* TrophyIcon = "Home/Trophy";
inline constexpr const char* GiftIcon = "Home/Gift";
inline constexpr const char* Burst = "Home/Burst";
inline constexpr const char* Emblem = "Home/Emblem";
inline constexpr const char* Round = "Home/Round";          // a white disc, tinted per use
inline constexpr const char* AvatarRing = "Home/AvatarRing";
inline constexpr const char* Bar = "Home/Bar";              // the header's and the dock's card
inline constexpr const char* Field = "Home/Field";          // a balance or input field
inline constexpr const char* Sheet = "Home/Sheet";          // a panel card
inline constexpr const char* Pill = "Home/Pill";            // a white pill, tinted per use
inline constexpr const char* Dim = "Home/Dim";              // the dimming backdrop
inline constexpr const char* Plain = "Home/Plain";          // a white rectangle, tinted per use
inline constexpr const char* SwitchOn = "Home/SwitchOn";
inline constexpr const char* SwitchOff = "Home/SwitchOff";
inline constexpr const char* Knob = "Home/Knob";

inline const Runtime::Color Night = Runtime::Color::Hex(0x1d2b4f);
inline const Runtime::Color CardColour = Runtime::Color::Hex(0x24345e);
inline const Runtime::Color Gold = Runtime::Color::Hex(0xf2c94c);
inline const Runtime::Color Play = Runtime::Color::Hex(0x27ae60);
inline const Runtime::Color Friends = Runtime::Color::Hex(0x2f80ed);
inline const Runtime::Color Danger = Runtime::Color::Hex(0xeb5757);
inline const Runtime::Color Caption = Runtime::Color::Hex(0xaab6cf);

}  // namespace Com::Zorvani::Pavrelo::HomeArt
