/*
 * Shows the disconnection panel with its backdrop, header and quit button, and animates it in and
 * out. Each part is optional and is skipped when not set.
 */
#include "session/NetworkConnection.h"

#include "runtime/core/World.h"
#include "runtime/platform/PlatformServices.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo {

void NetworkConnection::EnableDisconnection(const std::string& header) {
    if (panel) panel->SetActive(true);
    if (BlackPanel) BlackPanel->SetActive(true);
    if (homeBtn) {
        // The panel can open many times, but the quit listener is added once; otherwise one click
        // would run it several times.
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
    StartCoroutine(Runtime::Pop(panel, 1, Runtime::PopStyles::Home));
}

void NetworkConnection::PopOut() {
    // This only animates the panel; the backdrop is switched off by the caller, as
    // InternetConnection::Check does.
    StartCoroutine(Runtime::Pop(panel, 0, Runtime::PopStyles::Home));
}

}  // namespace Com::Zorvani::Pavrelo
