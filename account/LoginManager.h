#pragma once
#include "runtime/core/Event.h"

namespace Com::Zorvani::Pavrelo {

// The sign-in screen object. So far only its sign-out notification exists: every active
// LoginManager registers its LogOutUser on it (while its object is active), so the
// session-expired panel can tell whether one is active. The sign-in view itself comes with
// the "Login" scene.
class LoginManager {
public:
    // Device-scoped.
    static Runtime::Event<>& socialLogOut() {
        static thread_local Runtime::Event<> notification;
        return notification;
    }
};

}  // namespace Com::Zorvani::Pavrelo
