#include "session/NetworkConnection.h"

#include "runtime/core/World.h"
#include "runtime/platform/PlatformServices.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/PopAnimation.h"

namespace Com::Zorvani::Pavrelo {

void NetworkConnection::EnableDisconnection(const std::string& header) {
    // A pop-out still under way (the last disconnection's panel closing) would shrink and
    // hide the panel again, and one finished left it at scale 0: every disconnection shows anew.
    StopAllCoroutines();
    if (panel) {
        panel->SetActive(true);
        Runtime::Tween::Kill(*panel);
        if (panel->rect.localScale.x < 1) PopIn();
    }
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
    if (retryBtn) retryBtn->node().SetActive(true);
    if (headerText) headerText->text = header;
    if (midTextObject) midTextObject->SetActive(true);
    if (midPanel) midPanel->SetActive(false);
}

// Run here rather than on the overlay: the next disconnection stops a pop-out still under way.
void NetworkConnection::PopIn() { StartCoroutine(Runtime::Pop(panel, 1, Runtime::PopStyles::Home)); }

void NetworkConnection::PopOut() { StartCoroutine(Runtime::Pop(panel, 0, Runtime::PopStyles::Home)); }

}  // namespace Com::Zorvani::Pavrelo
