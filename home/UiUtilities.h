#pragma once
// Small pieces the screens share: fitting a panel to the screen's safe area, a turning
// decoration, and the leaderboard information button.
#include "runtime/core/Behaviour.h"
#include "runtime/core/Math.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// The screen in pixels and the part of it clear of notches and rounded corners.
// Device-scoped; the desktop has no notch, so the safe area is the whole screen.
struct ScreenArea {
    float width = 1080, height = 1920;
    float safeX = 0, safeY = 0, safeWidth = 1080, safeHeight = 1920;
    static ScreenArea& Device();
};

class UI_SafeScreen : public Runtime::Behaviour {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    Runtime::Handle<Runtime::Node> Panel;  // its own node when unset
    Rect safeArea;

protected:
    void Awake() override;
    void Start() override;

private:
    void ApplySafeArea();
};

// Turns its node about z by `speed` degrees a second (negative: the other way).
class StarRotator : public Runtime::Behaviour {
public:
    float speed = 30;

protected:
    void Update() override;
};

// The leaderboard information panel's open and back buttons. Opening also shows the
// progress loader: the leaderboard screens load the rules and hide it.
class Icon_Btn : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> LeaderBoard_Info_Btn, LeaderBoard_Info_Back_Btn;
    Runtime::Handle<Runtime::Node> LeaderBoardInfo;
    Runtime::Handle<Runtime::Node> dailyRewardParent, weeklyRewardParent, monthlyRewardParent, yearlyRewardParent;

protected:
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
