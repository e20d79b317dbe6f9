#pragma once
// A player's profile pop-up on the match screen. Each time it is shown its picture is the
// player's own when the panel is named "SelfProfilePanel", else the opponent's (the default
// picture when that one is missing); its back button pops it out with its backdrop.
#include "runtime/core/Behaviour.h"

namespace Runtime {
class Button;
class Image;
class Node;
struct Sprite;
}  // namespace Runtime

namespace Com::Zorvani::Pavrelo {

class ShowProfile : public Runtime::Behaviour {
public:
    static constexpr const char* SelfPanelName = "SelfProfilePanel";

    Runtime::Image* ProfileImage = nullptr;
    Runtime::Button* Back_Btn = nullptr;
    const Runtime::Sprite* DefaultImage = nullptr;
    Runtime::Node* blackPanel = nullptr;  // the match screen's backdrop for its pop-ups

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(ProfileImage), LUDO_FIELD(Back_Btn), LUDO_FIELD(DefaultImage), LUDO_FIELD(blackPanel)};
    }
    void OnEnable() override;
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
