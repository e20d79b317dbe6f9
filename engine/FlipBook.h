#pragma once
// A rolling-dice animation: shows its frames a fixed time apart each time it is shown,
// then hides itself.
#include <string>
#include <vector>

#include "runtime/core/Behaviour.h"

namespace Com::Zorvani::Pavrelo {

class FlipBook : public Runtime::Behaviour {
public:
    std::vector<std::string> frames;  // sprite paths
    float frameSeconds = 0.0325f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    double shownAt_ = 0;
    int shown_ = -1;
};

}  // namespace Com::Zorvani::Pavrelo
