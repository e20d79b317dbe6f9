/*
 * Picks the sprite that stands for a player. Own and Opponent return a photo when one is set and
 * otherwise go through Avatar, which treats a number outside the range as 1.
 */
#include "engine/PlayerPictures.h"

#include <cstdint>

#include "engine/GameConstants.h"

namespace Com::Zorvani::Pavrelo::PlayerPictures {

int StandInNumber(const std::string& key) {
    // FNV-1a: the same number on every device and every run.
    std::uint32_t hash = 2166136261u;
    // Reading the bytes as unsigned keeps those above 127 from being sign-extended, which would
    // make the hash depend on the platform's char.
    for (unsigned char c : key) hash = (hash ^ c) * 16777619u;
    return key.empty() ? 1 : int(hash % AvatarCount) + 1;
}

const Runtime::Sprite* Avatar(int number) {
    if (number < 1 || number > AvatarCount) number = 1;
    return Runtime::Resources::Device().Load("Avatars/Avatar_" + std::to_string(number));
}

const Runtime::Sprite* Own() { return GameConstants::Current().UserPhoto ? GameConstants::Current().UserPhoto : Avatar(GameConstants::Current().AvatarNumber); }

const Runtime::Sprite* Opponent() {
    if (GameConstants::Current().OppPhoto) return GameConstants::Current().OppPhoto;
    const std::string& id = GameConstants::Current().OpponentID;
    return Avatar(StandInNumber(id.empty() ? GameConstants::Current().OpponentPlayerName : id));
}

}  // namespace Com::Zorvani::Pavrelo::PlayerPictures
