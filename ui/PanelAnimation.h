#pragma once
// The pop and slide animations every panel uses, and the dimming backdrop of the current
// scene behind its pop-up panels. The animations run on the overlay (Overlay.h), so one keeps
// going when the behaviour that asked for it is switched off (a panel popping itself out);
// a panel destroyed meanwhile is skipped.
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo::PanelAnimation {

// Mode 1 pops `panel` in (visible, scale to 1 over 0.5 s, bouncing, in the home screens'
// style), 0 pops it out (scale to 0 over 0.2 s, 0.3 s later hidden); other modes do nothing.
Runtime::Routine PopRoutine(Runtime::Handle<Runtime::Node> panel, int mode,
                            Runtime::PopStyle style = Runtime::PopStyles::Home);
void Pop(Runtime::Node* panel, int mode, Runtime::PopStyle style = Runtime::PopStyles::Home);

// Mode 0 slides `panel` in (visible, local x to 0 over 0.2 s), 1 out to the right (x 1200),
// 2 out to the left (x -1200), where it stays visible off screen; other modes do nothing.
Runtime::Routine SlideRoutine(Runtime::Handle<Runtime::Node> panel, int mode);
void Slide(Runtime::Node* panel, int mode);

// The current scene's dimming backdrop (the home screen's BlackPanel), published by the
// scene's hub; none in a scene without one.
Runtime::Handle<Runtime::Node>& Backdrop();
void ShowBackdrop(bool shown);

}  // namespace Com::Zorvani::Pavrelo::PanelAnimation
