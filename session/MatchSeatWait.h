#pragma once
// A standalone player's way into a contest. The backend's matchmaking seats the player in a
// quick match's queue or a friends room at a stake (the stake leaves the balance from then
// on) and pairs two seats of one stake into a contest. While the seat waits, the waiting
// lobby shows the opponent's place as searching with the time left (and a friends room's
// code), and the seat is looked at once a second. A paired seat's contest goes to the
// session controller, which plays it exactly as one the host handed over. Leaving the wait
// (the lobby's exit) or its end gives the stake back; the backend says so and the lobby
// closes. Published as MatchSeatWait::instance() while it exists.
#include <functional>
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "session/SessionBackend.h"

namespace Com::Zorvani::Pavrelo {

class MatchSeatWait : public Runtime::Behaviour {
public:
    static Runtime::Handle<MatchSeatWait>& instance();

    static constexpr const char* QuickTitle = "Quick Match";
    static constexpr const char* FriendsTitle = "Play with Friends";
    static constexpr const char* Unreachable = "The server could not be reached. Please try again.";
    static constexpr float LookSeconds = 1;  // between two looks at a waiting seat

    // What the caller hears when the backend refuses the seat: its message (a code that does
    // not exist, has expired or is full; a stake the balance does not cover).
    using Refused = std::function<void(const std::string& message)>;

    // Asks for a seat (quick match, friends room made or joined) under the progress loader.
    void Ask(SeatRequest request, Refused onRefused);
    // The player stops waiting: the seat is left and its stake comes back.
    void Leave();
    // A seat waits for its opponent.
    bool Waiting() const { return !seatId_.empty(); }

    // Runs when a seat changed the balance (GameConstants::Current().totalCoins), for the screens that show it.
    std::function<void()> balanceChanged;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Answered(const BackendReply<MatchSeatModel>& reply, bool asked, const Refused& onRefused);
    void Seated(const MatchSeat& seat, const std::string& message);
    void WaitEnded(const MatchSeat& seat, const std::string& message);
    Runtime::Routine LookLater();
    std::string title_ = QuickTitle;
    std::string seatId_;  // the waiting seat; empty once paired or ended
    int call_ = 0;        // numbers the calls, so that a late reply to an old one is known
    bool leaving_ = false;
    Runtime::RoutineId look_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo
