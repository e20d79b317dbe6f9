/*
 * Readies the overlay for a new scene, then installs the session sign-out.
 */
#include "scenes/AppOverlay.h"

#include "account/SessionSignOut.h"
#include "ui/Overlay.h"

namespace Com::Zorvani::Pavrelo::Scenes {

void OpenAppOverlay() {
    Overlay::ForNewScene();
    SessionSignOut::Install();
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
