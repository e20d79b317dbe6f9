/*
 * Each frame checks whether the local player may act, then either taps the dice after a random
 * delay or taps the best token the dice allows. The scoring pass turns the board into a ranked
 * list, and the frame goes down it until a tap is accepted. The delay is the only state carried
 * between frames, so Frame must be called repeatedly with a steadily rising time.
 */
#include "app/autoplay/AutoPlayer.h"

#include <algorithm>

#include "engine/Box.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "runtime/core/Node.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/Selectable.h"

namespace Ludo::Sim {

using namespace Com::Zorvani::Pavrelo;

void AutoPlayer::Frame(GameController& gc, double now) {
    if (idle_ || !gc.isMyTurn || gc.Busy()) {
        // Dropping the planned time makes the next offer draw a fresh delay instead of rolling at
        // once on an old one.
        rollAt_ = -1;
        return;
    }
    const bool diceOffered = gc.DiceButton && gc.DiceButton->interactable && gc.DiceButton->node().ActiveInHierarchy();
    if (diceOffered && gc.diceRolledState == GameController::DiceRolled::False) {
        if (rollAt_ < 0) {
            rollAt_ = now + std::uniform_real_distribution<double>(0.2, 2.0)(rng_);
        } else if (now >= rollAt_) {
            rollAt_ = -1;
            Runtime::Driver::Tap(gc.DiceButton->node());
        }
        return;
    }
    // A token under another one in a stack cannot be tapped: the next best one is.
    if (gc.diceRolledState == GameController::DiceRolled::True)
        for (Marker* m : Choices(gc))
            if (Runtime::Driver::Tap(m->node())) break;
}

std::vector<Marker*> AutoPlayer::Choices(GameController& gc) const {
    const int d = gc.DiceNumber;
    std::vector<std::pair<int, Marker*>> scored;
    for (Marker* m : gc.BlueMarkers) {
        if (!m->MarkerButton || !m->MarkerButton->interactable) continue;
        // Captures score 400, homecoming 300, opening 200, and other moves the steps already made.
        int score;
        if (!m->IsOpen()) {
            score = 200;
        } else {
            // A token the dice would carry past home cannot move, whatever its button says.
            if (m->MovedSteps + d >= static_cast<int>(gc.BlueMarkerPath.size())) continue;
            // With MovedSteps 10 and a dice of 4, this is path node 14.
            Runtime::Node& target = *gc.BlueMarkerPath[m->MovedSteps + d];
            bool capture = false;
            if (target.tag != "Safe" && target.tag != "Home")
                for (Marker* o : gc.BoxOf(target).TokensOnBox) capture |= !o->IsLocal();
            score = capture ? 400 : target.tag == "Home" ? 300 : m->MovedSteps;
        }
        scored.push_back({score, m});
    }
    // Equal scores keep the order of BlueMarkers.
    std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<Marker*> out;
    for (auto& [score, m] : scored) out.push_back(m);
    return out;
}

}  // namespace Ludo::Sim
