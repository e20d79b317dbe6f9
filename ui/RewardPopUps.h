#pragma once
// The reward pop-ups: one for each reward just credited, over every panel, all sharing one
// dimming backdrop, the container's first child ("WinPopUpClones/Backdrop"). The container is
// the overlay's (Overlay.h); the pop-up itself (its art) is the template a scene gives.
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

// One reward pop-up. Its done button hides the backdrop it shares with every pop-up and pops
// it out; a closed pop-up is then released.
class ClaimedReward : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> Done_Btn;
    Runtime::Handle<Runtime::Text> Amt_Txt;
    Runtime::Handle<Runtime::Node> Coins;
    Runtime::Handle<Runtime::Node> GamerCoins;

protected:
    void Awake() override;
    void Start() override;

private:
    Runtime::Routine Close();
    bool closing_ = false;
};

namespace RewardPopUps {

using Template = std::function<std::unique_ptr<Runtime::Node>()>;

// Builds the container with its backdrop (hidden) as the last child of `parent`.
Runtime::Node& Create(Runtime::Node& parent);
// The overlay's container.
Runtime::Handle<Runtime::Node> Container();
// Makes one pop-up (its root carries a ClaimedReward), at scale 0; set by the scene with the art.
Template& PopUp();

// A pop-up for `Amt` coins (type 0) or Dizud Eroz (type 1); any other type keeps the
// template's icons and reads as coins. Nothing without a template.
void Generate(const std::string& Amt, int type);
// Releases every pop-up and hides the backdrop.
void CloseAll();

}  // namespace RewardPopUps

}  // namespace Com::Zorvani::Pavrelo
