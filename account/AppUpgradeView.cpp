#include "account/AppUpgradeView.h"
#include "runtime/core/DeviceState.h"
#include "ui/Notices.h"
#include "ui/ServiceNotices.h"

#include "account/PlatoformDetector.h"
#include "backend/DeploymentSettings.h"
#include "runtime/core/Wiring.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PlatformServices.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Event<>& AppUpgradeView::onUpdateLater() {
    static Runtime::DeviceValue<Runtime::Event<>> notification;
    return notification;
}

void AppUpgradeView::Awake() {
    Runtime::RequireWired(*this, {LUDO_FIELD(updateNowBtn), LUDO_FIELD(updateLaterBtn), LUDO_FIELD(NewVersionTxt),
                                  LUDO_FIELD(OldVersionTxt)});
}

void AppUpgradeView::renderAppUpgarede(bool isForceUpgrade, const std::string& NewVersion,
                                       const std::string& OldVersion) {
    if (auto* text = NewVersionTxt.Get()) text->text = "New Version v" + NewVersion;
    if (auto* text = OldVersionTxt.Get()) text->text = "Current Version v" + OldVersion;
    if (auto* later = updateLaterBtn.Get()) {
        later->node().SetActive(!isForceUpgrade);
        // Cleared first, because rendering again would otherwise run the handler twice per tap.
        later->onClick.RemoveAllListeners();
        later->onClick.AddListener([this] { OnUpdateLaterClick(); });
    }
    if (auto* now = updateNowBtn.Get()) {
        now->onClick.RemoveAllListeners();
        now->onClick.AddListener([this] { OnUpdateNow(); });
    }
}

void AppUpgradeView::OnUpdateNow() {
    if (PlatoformDetector::Instance().gameType != PlatoformDetector::GameType::FreeRoll) return;
    const std::string& link = DeploymentSettings::Current().storeLink;
    if (link.empty()) {
        Runtime::Log::Info("No store link in the deployment settings; nothing to open");
        Notices::Show(ServiceNotices::NoLink("store page"));
        return;
    }
    Runtime::Platform::Urls().OpenUrl(link);  // the panel stays
}

void AppUpgradeView::OnUpdateLaterClick() {
    onUpdateLater().Invoke();
    node().SetActive(false);
}

}  // namespace Com::Zorvani::Pavrelo
