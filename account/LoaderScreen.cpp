#include "account/LoaderScreen.h"

#include "account/AppUpgradeView.h"
#include "account/AppVersion.h"
#include "account/SessionTokens.h"
#include "backend/endpoints/AccountEndpoints.h"
#include "engine/GameConstants.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Wiring.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "ui/LogoutUserPanelView.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<LoaderScreen>& LoaderScreen::Instance() {
    static Runtime::DeviceValue<Runtime::Handle<LoaderScreen>> current;
    return current;
}

void LoaderScreen::Awake() {
    Runtime::RequireWired(*this, {LUDO_FIELD(LoadingCanvas), LUDO_FIELD(LoginCanvas), LUDO_FIELD(loaderAnimation),
                                  LUDO_FIELD(forceUpgradePanel), LUDO_FIELD(forceUpgradeBase)});
    // A loader already pending destruction does not count, so the one from a freshly loaded scene
    // can take its place instead of destroying itself.
    if (auto* live = Instance().Get(); live && live != this && !live->IsPendingDestroy()) {
        Destroy();
        return;
    }
    Instance() = Runtime::Handle<LoaderScreen>(this);
}

void LoaderScreen::OnEnable() {
    // The id is kept because OnDisable needs it to remove exactly this listener, whose lambda
    // captures `this`.
    laterListener_ = AppUpgradeView::onUpdateLater().AddListener([this] { ShowSignIn(); });
}

void LoaderScreen::OnDisable() {
    AppUpgradeView::onUpdateLater().RemoveListener(laterListener_);
    laterListener_ = 0;
}

void LoaderScreen::Start() {
    if (Instance().Get() != this) return;  // a second loader, on its way out
    if (GameConstants::Current().isSocialLogOut) {  // just signed out: straight to the sign-in view
        ShowSignIn();
        GameConstants::Current().isSocialLogOut = false;
        return;
    }
    if (auto* login = LoginCanvas.Get()) login->SetActive(false);
    if (auto* loading = LoadingCanvas.Get()) loading->SetActive(true);
    SendVersionCheck();
}

void LoaderScreen::SendVersionCheck() {
    const int check = check_ = ++lastCheck_;
    std::make_shared<AppUpgardeAPI>()->GetAppUpgardeInfo(*this, [this, check](AppUpgardeAPI::Reply reply) {
        if (check != check_) return;  // only the latest check is awaited
        check_ = 0;
        OnAppUpgradeResponse(std::move(reply.record));
    });
}

void LoaderScreen::OnAppUpgradeResponse(std::shared_ptr<AppUpgradeModel> response) {
    // A 200 reply must carry data because it is read below. Any other code counts as an answer
    // even without data, and so is not retried.
    const bool usable = response && (response->response_code != 200 || response->data);
    if (!usable) {
        // Failures 1, 2 and 3 find the count at 0, 1 and 2 and wait 1, 2 and 4 s; the fourth finds
        // 3 and routes on. The count is not reset by a success.
        if (failedChecks_ < static_cast<int>(std::size(kRetryWaits))) {
            float wait = kRetryWaits[failedChecks_++];
            Runtime::Log::Info("The version check gave no answer; asking again in " + std::to_string(int(wait)) + " s");
            StopCoroutine(routing_);
            routing_ = StartCoroutine(RetryAfter(wait));
        } else {
            Runtime::Log::Error("The version check gave no answer; going on as if no update were published");
            StartLoadingScreen(false, "", AppVersion::Installed());
        }
        return;
    }
    const std::string current = AppVersion::Installed();
    if (response->response_code == 803) LogoutUserPanelView::Show(response->message.value_or(""));
    if (response->response_code == 200) {
        const std::string published = response->data->app_version.value_or("");
        // With "1.2" installed and "1.3" published the comparison is negative, so the flag becomes
        // true.
        isAppUpdate = AppVersion::UpdateNeeded(current, published);
        if (isAppUpdate) isForceUpdate = response->data->force_update;
    }
    const bool force = response->data && response->data->force_update;
    std::string published = response->data ? response->data->app_version.value_or("") : "";
    StartLoadingScreen(force, std::move(published), current);
}

Runtime::Routine LoaderScreen::RetryAfter(float seconds) {
    co_await Runtime::WaitForSeconds(seconds);
    SendVersionCheck();
}

void LoaderScreen::StartLoadingScreen(bool isForceUpgrade, std::string NewVersion, std::string CurrentVersion) {
    StopCoroutine(routing_);
    routing_ = StartCoroutine(LoadingRoutine(isForceUpgrade, std::move(NewVersion), std::move(CurrentVersion)));
}

Runtime::Routine LoaderScreen::LoadingRoutine(bool, std::string NewVersion, std::string CurrentVersion) {
    co_await Runtime::WaitForSeconds(3);
    if (!isAppUpdate) {
        if (GameConstants::Current().hostMessageHeld || SessionTokens::AnyStored()) Runtime::World::Current().LoadScene("HomeScene");
        else ShowSignIn();
        co_return;
    }
    // The panel follows the check's own flag, not the argument.
    if (auto* base = forceUpgradeBase.Get(); base && forceUpgradePanel)
        forceUpgradePanel(*base).renderAppUpgarede(isForceUpdate, NewVersion, CurrentVersion);
    if (auto* animation = loaderAnimation.Get()) animation->SetActive(false);
}

// The host has signed the player in: the sign-in view gives way to the home screen, also when
// the message comes while the view shows.
void LoaderScreen::Update() {
    if (!GameConstants::Current().hostMessageHeld || leaving_) return;
    if (auto* login = LoginCanvas.Get(); login && login->ActiveSelf()) ShowSignIn();
}

void LoaderScreen::ShowSignIn() {
    if (GameConstants::Current().hostMessageHeld) {
        if (!leaving_) Runtime::World::Current().LoadScene("HomeScene");
        leaving_ = true;
        return;
    }
    if (auto* login = LoginCanvas.Get()) login->SetActive(true);
    if (auto* loading = LoadingCanvas.Get()) loading->SetActive(false);
}

}  // namespace Com::Zorvani::Pavrelo
