#pragma once
// The family of panel pop animations. Every member waits for the end of the current frame,
// then pops in (makes the panel visible and scales it to 1 from its current scale) or pops
// out (scales it to 0, waits, then hides it or leaves it at scale 0). Members differ in
// durations, curves and how they switch a dimming backdrop.
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/tweens/Easing.h"

namespace Runtime {

struct PopStyle {
    enum class Backdrop {
        None,       // no backdrop
        WithPanel,  // shown after the pop in starts, hidden with the panel after the pop out
        First,      // switched before the end-of-frame wait, in both directions
    };
    float inSeconds = 0.5f;
    Ease inEase = Ease::OutBounce;
    float outSeconds = 0.2f;
    Ease outEase = Ease::InOutQuad;
    float outWait = 0.3f;       // after the pop out's scale starts
    bool hideAfterOut = true;   // false: the panel stays visible at scale 0
    Backdrop backdrop = Backdrop::None;
};

namespace PopStyles {
// The home screens' panels.
inline constexpr PopStyle Home{0.5f, Ease::OutBounce, 0.2f, Ease::InOutQuad, 0.3f, true, PopStyle::Backdrop::None};
// The match screen's top menu.
inline constexpr PopStyle TopMenu{0.1f, Ease::InOutBack, 0.1f, Ease::InOutQuad, 0.3f, true, PopStyle::Backdrop::None};
// The match screen's pop-ups with their backdrop.
inline constexpr PopStyle GamePlay{0.5f, Ease::OutBounce, 0.2f, Ease::InOutQuad, 0.3f, true,
                                   PopStyle::Backdrop::WithPanel};
// The match controller's panels: backdrop first, and the panel stays at scale 0 when out.
inline constexpr PopStyle Controller{0.3f, Ease::OutBounce, 0.3f, Ease::OutBounce, 0.5f, false,
                                     PopStyle::Backdrop::First};
}  // namespace PopStyles

// Mode 1 pops in, 0 pops out, anything else does nothing. Start it on the behaviour that
// owns the animation; a panel or backdrop destroyed meanwhile is skipped.
Routine Pop(Handle<Node> panel, int mode, PopStyle style, Handle<Node> backdrop = {});

}  // namespace Runtime
