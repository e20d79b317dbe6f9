/*
 * Turns three settings buttons into outgoing links. Each handler builds its address from the
 * deployment settings at the moment of the tap and hands it to one shared opener, which passes it
 * to the platform or, when it is empty, shows the player a notice instead.
 */
#include "home/SettingsPanelView.h"

#include "backend/DeploymentSettings.h"
#include "ui/Notices.h"
#include "ui/ServiceNotices.h"
#include "runtime/core/Wiring.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PlatformServices.h"

namespace Com::Zorvani::Pavrelo {

namespace {
// `what` names the link in the log, `told` names it in the notice the player sees.
void Open(const std::string& url, const char* what, const char* told) {
    if (url.empty()) {
        Runtime::Log::Error(std::string("SettingsPanelView :: no ") + what + " address is set");
        Notices::Show(ServiceNotices::NoLink(told));
        return;
    }
    if (!Runtime::Platform::Urls().OpenUrl(url))
        Runtime::Log::Error(std::string("SettingsPanelView :: the ") + what + " address could not be opened");
}
}  // namespace

std::string SettingsPanelView::urlTermsnConditions() { return DeploymentSettings::Current().termsLink; }
std::string SettingsPanelView::urlPrivacy() { return DeploymentSettings::Current().privacyLink; }

std::string SettingsPanelView::SupportMail() {
    std::string address = DeploymentSettings::Current().supportLink;
    // Stays empty rather than becoming "mailto:?subject=...", because Open recognises a missing
    // address only by the empty text.
    if (address.empty()) return {};
    // The setting may hold the address with or without its scheme. Dropping the seven characters
    // of "mailto:" first keeps the result from starting with it twice.
    if (address.rfind("mailto:", 0) == 0) address.erase(0, 7);
    return "mailto:" + address + "?subject=LudoQuorra";
}

void SettingsPanelView::OnTerms() { Open(urlTermsnConditions(), "terms", "terms page"); }
void SettingsPanelView::OnPrivacy() { Open(urlPrivacy(), "privacy", "privacy page"); }
void SettingsPanelView::OnSupport() { Open(SupportMail(), "support", "support address"); }

void SettingsPanelView::Start() {
    Runtime::RequireWired(*this, {LUDO_FIELD(termsnConditionsBtn), LUDO_FIELD(privacyPolicyBtn), LUDO_FIELD(supportBtn)});
    if (auto* b = termsnConditionsBtn.Get()) b->onClick.AddListener([this] { OnTerms(); });
    if (auto* b = privacyPolicyBtn.Get()) b->onClick.AddListener([this] { OnPrivacy(); });
    if (auto* b = supportBtn.Get()) b->onClick.AddListener([this] { OnSupport(); });
}

}  // namespace Com::Zorvani::Pavrelo
