#pragma once
// What stands for a player's picture when they have none of their own: one of the built-in
// avatars, the same one for the same player on every device (chosen from their user id, or
// their name while no id is known), so that two opponents without pictures are told apart.
#include <string>

#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo::PlayerPictures {

inline constexpr int AvatarCount = 10;

// 1..AvatarCount for a key; 1 for an empty key.
int StandInNumber(const std::string& key);
// The avatar's sprite ("Avatars/Avatar_N"), or null where the avatars are not drawn.
const Runtime::Sprite* Avatar(int number);

// The pictures the screens show: the player's own, else their chosen avatar; the opponent's,
// else the avatar chosen from their id (or name).
const Runtime::Sprite* Own();
const Runtime::Sprite* Opponent();

}  // namespace Com::Zorvani::Pavrelo::PlayerPictures
