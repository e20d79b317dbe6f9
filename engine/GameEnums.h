#pragma once
// Enumerations shared across the game. Their numeric values are fixed: several are
// compared as numbers or travel between devices as numbers. RewardType travels in the
// backend's replies and is defined with them.
#include "wirerecords/RewardType.h"

namespace Com::Zorvani::Pavrelo {

enum class GameResultState {
    None = 0,
    Waiting = 1,
    Win = 2,
    Loss = 3,
    MoveExhausted = 4,
    GameCancelled = 5,
    InternetDisconnection = 6,
};

enum class LoginState { None = 0, Guest = 1, Gmail = 2, Facebook = 3 };

enum class GamePlayState { None = 0, Online = 1, Friends = 2 };

enum class GameClientType { PlayStore = 0, Zorvani = 1 };

}  // namespace Com::Zorvani::Pavrelo
