#include "session/NetworkConnection.h"

#include "runtime/core/World.h"
#include "runtime/platform/PlatformServices.h"
#include "ui/PanelAnimation.h"

namespace Com::Zorvani::Pavrelo {

void NetworkConnection::EnableDisconnection(const std::string& header) {
    if (panel) panel->SetActive(true);
    if (BlackPanel) BlackPanel->SetActive(true);
    if (homeBtn) {
        if (!armed_) {
            homeBtn->onClick.AddListener([] {
                Runtime::Platform::Host().QuitApp();
                Runtime::World::Current().quitRequested = true;
            });
            armed_ = true;
        }
        homeBtn->node().SetActive(true);
    }
    if (headerText) headerText->text = header;
    if (midTextObject) midTextObject->SetActive(true);
    if (midPanel) midPanel->SetActive(false);
}

void NetworkConnection::PopIn() {
    PanelAnimation::Pop(panel.Get(), 1);
}

void NetworkConnection::PopOut() {
    PanelAnimation::Pop(panel.Get(), 0);
}

}  // namespace Com::Zorvani::Pavrelo
