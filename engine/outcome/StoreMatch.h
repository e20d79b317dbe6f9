#pragma once
// Store mode: the match is registered with the backend when the match screen opens, and the
// id the backend gives it is what the win and loss reports name (GameConstants::Current().roomId).
// The backend pays a win only for a match it registered, so without this the reports could
// not be made at all.
namespace Com::Zorvani::Pavrelo {

class GameController;

// Forgets the previous match's id and, in store mode, registers this one with its stake.
void RegisterStoreMatch(GameController& gc);

}  // namespace Com::Zorvani::Pavrelo
