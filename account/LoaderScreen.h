#pragma once
#include <functional>
#include <memory>
#include <string>

#include "wirerecords/AccountRecords.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"

namespace Com::Zorvani::Pavrelo {

class AppUpgradeView;

// The loader of the "Login" scene. It shows the loading view, asks the backend for the
// newest published version and, 3 s after the answer, shows the update panel, loads
// "HomeScene" when a token is stored or a host message is held, or shows the sign-in view.
// Right after a sign-out it opens on the sign-in view without asking. While a host message
// is held the sign-in view is never shown: where it would be (after "Later", or when the
// message comes while it shows) "HomeScene" is loaded instead.
//
// A check that yields nothing usable (no reply within its deadline, an unreadable reply or
// one without its data) is asked again after 1, 2 and 4 s; when the last one fails too the
// loader routes as if no update were needed, so the player never stays on the loading view.
class LoaderScreen : public Runtime::Behaviour {
public:
    static Runtime::Handle<LoaderScreen>& Instance();

    // Starts the routing: wait 3 s, then panel, "HomeScene" or sign-in view. Also started
    // by the connectivity monitor when the network returns. A routing already under way
    // (or a pending retry) gives way to this one.
    void StartLoadingScreen(bool isForceUpgrade, std::string NewVersion, std::string CurrentVersion);
    // The version check's reply (null: no reply at all).
    void OnAppUpgradeResponse(std::shared_ptr<AppUpgradeModel> response);

    bool isAppUpdate = false;
    bool isForceUpdate = false;

    Runtime::Handle<Runtime::Node> LoadingCanvas;
    Runtime::Handle<Runtime::Node> LoginCanvas;
    Runtime::Handle<Runtime::Node> loaderAnimation;
    // Builds a new update panel under the given parent.
    std::function<AppUpgradeView&(Runtime::Node& forceUpgradeBase)> forceUpgradePanel;
    Runtime::Handle<Runtime::Node> forceUpgradeBase;

    // Waits before the repeated version checks.
    static constexpr float kRetryWaits[] = {1, 2, 4};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void SendVersionCheck();
    void ShowSignIn();
    Runtime::Routine LoadingRoutine(bool isForceUpgrade, std::string NewVersion, std::string CurrentVersion);
    Runtime::Routine RetryAfter(float seconds);

    Runtime::Event<>::Id laterListener_ = 0;
    Runtime::RoutineId routing_ = 0;
    int failedChecks_ = 0;
    int check_ = 0;  // the check whose reply is awaited; 0 when none is
    int lastCheck_ = 0;
    bool leaving_ = false;  // "HomeScene" is on its way for a host's sign-in
};

}  // namespace Com::Zorvani::Pavrelo
