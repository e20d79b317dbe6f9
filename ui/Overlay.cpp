/*
 * Builds the device's overlay tree on first use, attaches it under the persistent root and keeps a
 * handle to it, so later calls get the same one until it is destroyed. The parts register
 * themselves as they are created, and ForNewScene reaches them through those registrations to
 * close whatever is still open.
 */
#include "ui/Overlay.h"

#include <memory>

#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/World.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/Notices.h"
#include "ui/ProgressLoading.h"
#include "ui/RewardPopUps.h"

namespace Com::Zorvani::Pavrelo {

namespace {

Runtime::Handle<Overlay>& Current() {
    static Runtime::DeviceValue<Runtime::Handle<Overlay>> current;
    return current;
}

std::unique_ptr<Runtime::Node> Build() {
    auto root = std::make_unique<Runtime::Node>(Overlay::Name);
    root->rect.anchorMin = {0, 0};
    root->rect.anchorMax = {1, 1};
    root->rect.sizeDelta = {0, 0};
    // The order of these calls is the stacking order: each part is added as the last child and so
    // lies above those before it.
    RewardPopUps::Create(*root);
    Kit::Fill(*root, Overlay::AdvertsName);
    ProgressLoading::Create(*root);
    LogoutUserPanelView::Create(*root);
    ErrorPopupPanelView::Create(*root);
    Notices::Create(*root);
    root->AddComponent<Overlay>();
    return root;
}

}  // namespace

Overlay& Overlay::Device() {
    // An overlay marked for destruction can still be reached by its handle, so that is tested too
    // and a new one is built in its place.
    if (auto* overlay = Current().Get(); overlay && !overlay->IsPendingDestroy()) return *overlay;
    Runtime::Node& persistent = Runtime::World::Current().PersistentRoot();
    // First among the survivors: the app-wide panels the session keeps there stay above it.
    Runtime::Node& node = persistent.AddChild(Build(), 0);
    auto* overlay = node.GetComponent<Overlay>();
    Current() = Runtime::Handle<Overlay>(overlay);
    return *overlay;
}

Runtime::Node& Overlay::Adverts() { return *Device().node().Find(AdvertsName); }

Overlay& Overlay::ForNewScene() {
    Overlay& overlay = Device();
    ProgressLoading::Hide();
    if (auto* popup = ErrorPopupPanelView::instance().Get())
        if (auto* panel = popup->errorPanel.Get()) panel->SetActive(false);
    if (auto* expired = LogoutUserPanelView::instance().Get())
        if (auto* panel = expired->logOutPanel.Get()) panel->SetActive(false);
    // Goes through HideNotice, not the toast node, so that the running timer is cancelled as well.
    if (auto* notices = Notices::instance().Get()) notices->HideNotice();
    RewardPopUps::CloseAll();
    return overlay;
}

}  // namespace Com::Zorvani::Pavrelo
