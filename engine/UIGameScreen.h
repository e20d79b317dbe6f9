#pragma once
// The match screen's own avatar: shows the player's built-in avatar when the screen starts.
// One per match scene, published as UIGameScreen::instance while it exists.
#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"

namespace Runtime {
class Image;
}

namespace Com::Zorvani::Pavrelo {

class UIGameScreen : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<UIGameScreen*> instance{nullptr};
    Runtime::Image* Local_player_image = nullptr;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Com::Zorvani::Pavrelo
