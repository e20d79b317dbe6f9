#pragma once
// A token. Local tokens ("BM1".."BM4", tag "Blue") move when tapped during an own turn;
// the opponent's tokens ("GM1".."GM4") replay the moves the other device announces.
#include <cstdint>
#include <string>

#include "engine/RoomLink.h"
#include "engine/events/RoomEvents.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Math.h"
#include "runtime/routines/Routine.h"

namespace Runtime {
class Button;
class Node;
class ParticleEffect;
}  // namespace Runtime

namespace Com::Zorvani::Pavrelo {

class Box;
class GameController;

// Shows a spinning ring on a token that may move.
class MarkerMoveIndicator : public Runtime::Behaviour {
public:
    void Show(bool on);

protected:
    void Awake() override;
};

class Marker : public Runtime::Behaviour {
public:
    enum class OpenState { open = 0, closed = 1 };
    enum class AtHomeState { Yes = 0, No = 1 };
    enum class SafeState { Safe = 0, Unsafe = 1 };
    enum class OverlapStatus { Normal = 0, IsOverrlapping = 1 };
    enum class HasEliminated { True = 0, False = 1 };

    static constexpr std::uint8_t MarkerSelectedEventCode = MatchEvent::MarkerSelected::Code;
    static constexpr std::uint8_t BackTrackEventCode = MatchEvent::BackTrack::Code;

    int MovedSteps = 0;
    OpenState myState = OpenState::closed;
    AtHomeState homeState = AtHomeState::No;
    SafeState safeState = SafeState::Unsafe;
    OverlapStatus overlapStatus = OverlapStatus::Normal;
    HasEliminated hasEliminated = HasEliminated::False;
    Runtime::Vector3 tokenStartPoint;  // canvas position of the start square's spot

    // Scene objects, set by the scene builder.
    Runtime::Node* RedRing = nullptr;
    MarkerMoveIndicator* markerMoveIndicator = nullptr;
    Runtime::Node* homeParticalEffect = nullptr;
    Runtime::Button* MarkerButton = nullptr;

    bool IsLocal() const;  // tagged "Blue"
    bool IsOpen() const { return myState == OpenState::open; }
    const std::string& Name() const;

    // The tap handler: by the player, the automatic moves and the turn timer.
    void OnMarkerClick();
    // Announces the move about to start, with the name the other device knows.
    void SendMarkerSelectedEvent();
    void ReceivedMarkerSelectedEvent(const std::string& markerName, int diceNumber);

    // Running routines of this token's move, replay or return to the yard.
    bool Busy() const { return busy_ > 0; }

    // The opponent's move replayed on this device (started by the controller in order); in a
    // watched match, either player's.
    Runtime::Routine Replay(int diceNumber);
    // Walks back along its path and goes into its yard slot.
    Runtime::Routine SendBackToYard(Runtime::Vector3 slotOffset);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class GameController;
    Runtime::Routine Move();
    Runtime::Routine Open(float moveSeconds, bool local);
    Runtime::Routine Step(int dice, float secondsPerSquare);
    // Arrival home: the burst is shown and played for 3 s.
    void PlayHomeBurst();
    void OnRoomEvent(const ReceivedEvent& e);
    GameController& GC() const;
    int busy_ = 0;
    RoomLink* listening_ = nullptr;
    Runtime::Event<const ReceivedEvent&>::Id listener_ = 0;
};

// Translates a local token's name to the other device's: "BM1" -> "GM1".
std::string OpponentName(const std::string& localName);

}  // namespace Com::Zorvani::Pavrelo
