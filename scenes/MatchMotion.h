#pragma once
// Small motions of the match screen that draw the eye: a pulse, a bob, and the turn
// markers that follow whose turn it is.
#include <vector>

#include "runtime/core/Node.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Graphic.h"

namespace Com::Zorvani::Pavrelo::Scenes {

// Fades a graphic's colour in and out for as long as it lives.
class Pulse : public Runtime::Behaviour {
public:
    float low = 0.35f, period = 0.6f;

protected:
    void Awake() override {
        if (auto* g = node().GetComponent<Runtime::Graphic>())
            Runtime::Tween::Fade(*g, low, period).SetEase(Runtime::Ease::InOutSine).SetLoops(-1, Runtime::LoopType::Yoyo);
    }
};

// Bobs a node up and back every 0.25 s for as long as it lives (shown or not).
class Bobbing : public Runtime::Behaviour {
public:
    Runtime::Vector3 offset{0, 18, 0};

protected:
    void Awake() override {
        Runtime::Tween::LocalMove(node(), node().LocalPosition() + offset, 0.25f)
            .SetEase(Runtime::Ease::InOutSine)
            .SetLoops(-1, Runtime::LoopType::Yoyo);
    }
};

// Shows the marks of the player on turn: `own` while the own yard is highlighted, `other`
// while the opponent's is. The yards' highlights are what the controller switches.
class TurnMarks : public Runtime::Behaviour {
public:
    Runtime::Node* ownYard = nullptr;
    Runtime::Node* otherYard = nullptr;
    std::vector<Runtime::Node*> own, other;

protected:
    void Update() override {
        const bool mine = ownYard && ownYard->ActiveSelf(), theirs = otherYard && otherYard->ActiveSelf();
        for (Runtime::Node* n : own)
            if (n->ActiveSelf() != mine) n->SetActive(mine);
        for (Runtime::Node* n : other)
            if (n->ActiveSelf() != theirs) n->SetActive(theirs);
    }
};

}  // namespace Com::Zorvani::Pavrelo::Scenes
