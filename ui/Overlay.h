#pragma once
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"

namespace Com::Zorvani::Pavrelo {

// The app's overlay: one layer over every scene's panels, made once per device as the first
// child of the persistent root, so it outlives scene loads and draws (and takes taps) above
// whatever a scene builds. Its parts, bottom to top:
//
//   WinPopUpClones   the reward pop-ups and their shared backdrop (RewardPopUps.h)
//   Adverts          where the advertisement service shows its panel
//   ProgressLoading  the busy overlay (ProgressLoading.h)
//   LogoutUser       the session-expired panel (LogoutUserPanelView.h)
//   ErrorPopup       the error pop-up (ErrorPopupPanelView.h)
//   Notices          a short line for a moment (Notices.h)
//
// Features reach each part through its own class; no scene builds a copy. The overlay's own
// behaviour runs the panel animations (PanelAnimation.h), so an animation never dies with the
// panel's behaviour that started it.
class Overlay : public Runtime::Behaviour {
public:
    static constexpr const char* Name = "Overlay";
    static constexpr const char* AdvertsName = "Adverts";

    // The device's overlay, made on first use.
    static Overlay& Device();
    // Where the advertisement service draws.
    static Runtime::Node& Adverts();
    // Each scene opens on a clear overlay, as it did when every scene had pop-ups of its own:
    // the loader, the pop-ups, the notice and the reward pop-ups a screen left open go.
    // Scene builders call it.
    static Overlay& ForNewScene();
};

}  // namespace Com::Zorvani::Pavrelo
