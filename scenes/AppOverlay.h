#pragma once
// The app's overlay (ui/Overlay.h) for a scene being built: clear of what the last scene left,
// with the account's sign-out behind the session-expired panel. Every scene of the app calls
// it; none builds pop-ups of its own.

namespace Com::Zorvani::Pavrelo::Scenes {

void OpenAppOverlay();

}  // namespace Com::Zorvani::Pavrelo::Scenes
