#pragma once
// The sign-out behind the session-expired panel's button (the overlay's LogoutUserPanelView).

namespace Com::Zorvani::Pavrelo::SessionSignOut {

// Clears the token in memory and, unless a host message is held (a refused host token says
// nothing of the standalone sign-in), every stored token; with a sign-in screen active also tells
// it to sign out and marks the sign-out, so the loader opens on the sign-in view. Then asks
// for the scene "Login".
void SignOut();
// Puts SignOut behind the panel's button on this device.
void Install();

}  // namespace Com::Zorvani::Pavrelo::SessionSignOut
