#pragma once
// The sign-out behind the session-expired panel's button (the overlay's LogoutUserPanelView).

namespace Com::Zorvani::Pavrelo::SessionSignOut {

// Clears every stored token and the one in memory; with a sign-in screen active also tells
// it to sign out and marks the sign-out, so the loader opens on the sign-in view. Then asks
// for the scene "Login".
void SignOut();
// Puts SignOut behind the panel's button on this device.
void Install();

}  // namespace Com::Zorvani::Pavrelo::SessionSignOut
