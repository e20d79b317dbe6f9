#pragma once
// A recorded match watched again on the real match scene. The watcher loads the match scene
// to be watched (MatchStart::Kind::Watched), hands its controller each recorded event at its
// moment of game time, with the match as the rules have it after the event, and answers the
// controls: play and pause, a step to the next or back to the previous roll, move, hand-over,
// life or result, the next or previous turn, the start, the end, a point of the record.
//
// It lives on the persistent root with its bar (scenes/ReplayBar.cpp): a jump loads the
// match scene afresh and sets the position on it. The record waits while a move is still
// being played out, so the board never runs behind the entry shown. Nothing is sent
// anywhere: the watched scene has no room and no backend, and its controller sends nothing.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/rules/MatchReplay.h"
#include "replay/Timeline.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"

namespace Com::Zorvani::Pavrelo {
class GameController;
}

namespace Com::Zorvani::Pavrelo::Replay {

class MatchWatcher : public Runtime::Behaviour {
public:
    struct Setup {
        std::shared_ptr<const Timeline> timeline;
        Colour side = Colour::Blue;     // the player watched: its tokens are blue
        std::size_t from = 0;           // the first event shown played (those before are set at once)
        bool playing = true;
        std::string scene = "ZorvaniLudo";
        std::array<std::string, 2> names;  // the first and the second player, for the bar
        std::string header;             // the bar's first line: the record and the verdict
        int gameSpeed = 1;              // the game clock's speed against real time, for the bar
    };
    void Begin(Setup setup);

    // The controls (keys and the bar's buttons).
    void TogglePlay();
    void StepForward();
    void StepBack();
    void NextTurn();
    void PreviousTurn();
    void ToStart();
    void ToEnd();
    void SeekFraction(float fraction);

    bool Playing() const { return playing_; }
    // The next event to show; those before it are shown.
    std::size_t Cursor() const { return cursor_; }
    // Every event that can be shown is (to the end, or up to the one the rules refuse), the
    // result panel is up when the match was decided, and the board is at rest.
    bool AtEnd() const;
    bool ResultShown() const { return resultShown_; }

    // The bar's parts (scenes/ReplayBar.cpp).
    Runtime::Handle<Runtime::Text> headerLine, entryLine, statusLine;
    Runtime::Handle<Runtime::Image> progressFill;
    Runtime::Handle<Runtime::Node> playIcon, pauseIcon;

protected:
    void Update() override;

private:
    void Seek(std::size_t to);
    void Place(GameController& gc);
    void Deliver(GameController& gc, std::size_t i);
    void Advance(GameController& gc, double dt);
    void ShowResult(GameController& gc);
    void ShowAbsence(GameController& gc);
    void ReadKeys();
    void RefreshBar(bool now);
    GameController* Watched() const;

    Setup setup_;
    const Timeline* timeline_ = nullptr;
    Rules::MatchReplay live_{0, 0};
    Rules::MatchState seen_;  // the match after the last event shown, from the watched side
    std::size_t cursor_ = 0;
    double clock_ = 0;        // game seconds of the record shown so far
    bool playing_ = false;
    bool loading_ = false;    // the scene is being loaded afresh: the position follows
    bool resultShown_ = false;
    // Presence as the watched device counted it: each side's last beacon and spent allowance.
    std::array<std::optional<double>, 2> lastBeacon_;
    std::array<double, 2> spent_{};
    bool absenceShown_ = false;
    std::size_t barCursor_ = SIZE_MAX;
    double barAt_ = -1;
    bool barPlaying_ = false;
};

}  // namespace Com::Zorvani::Pavrelo::Replay
