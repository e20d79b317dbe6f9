/*
 * Sends a spin's coin score to the backend and brings the new balance back into the shared
 * constants, then raises the event on which the home screen rewrites its coin label. A single
 * registered instance does this; it is found or created on demand and kept across scene loads.
 */
#include "home/UIManager.h"

#include "backend/endpoints/RewardEndpoints.h"
#include "engine/GameConstants.h"
#include "home/UIManagerHomeScreen.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<UIManager>& UIManager::Current() {
    static Runtime::DeviceValue<Runtime::Handle<UIManager>> current;
    return current;
}

UIManager& UIManager::Instance() {
    // A node marked for destruction can still resolve through the handle, so it is passed over and
    // the search goes on through the persistent tree, then the scene.
    if (auto* existing = Current().Get(); existing && !existing->IsPendingDestroy()) return *existing;
    auto& world = Runtime::World::Current();
    if (auto* found = world.PersistentRoot().GetComponentInChildren<UIManager>(true)) return *found;
    if (auto* found = world.SceneRoot().GetComponentInChildren<UIManager>(true)) return *found;
    Runtime::Node& node = world.PersistentRoot().CreateChild("UIManager");
    return node.AddComponent<UIManager>();
}

void UIManager::Awake() {
    // A duplicate returns before it registers, so the first instance keeps the handle.
    if (Current() && Current().Get() != this) {
        node().Destroy();  // there is one already
        return;
    }
    Current() = Runtime::Handle<UIManager>(this);
    Runtime::World::Current().DontDestroyOnLoad(node());
}

void UIManager::OnDestroy() {
    // The test matters for a duplicate: its destruction must not clear the handle of the instance
    // that stays.
    if (Current().Get() == this) Current().Reset();
}

void UIManager::UpdateScore(int score, const std::string& isAds, const std::string& isSeenAds, int isSpin) {
    auto api = std::make_shared<UpdateSpinWheelAPI>();
    // The reply may come after this object is gone; the handle then yields null and the reply is
    // dropped.
    Runtime::Handle<UIManager> self(this);
    api->OnUpdateSpin(
        *this,
        [self](BackendReply<UpdateSpinWheelModel> answer) {
            if (auto* manager = self.Get()) manager->OnUpdateScoreResponse(std::move(answer.record));
        },
        score, isAds, isSeenAds);
}

void UIManager::OnUpdateScoreResponse(std::shared_ptr<UpdateSpinWheelModel> reply) {
    if (!reply) {
        Runtime::Log::Error("UIManager :: UpdateScore :: no reply");
        return;
    }
    if (reply->response_code == 803) {
        LogoutUserPanelView::Show(reply->message.value_or(""));
    } else if (reply->response_code != 200) {
        ErrorPopupPanelView::Show(reply->message.value_or(""), GameConstants::InvalidSpin);
    } else {
        // Stored before the event is raised, because the listener reads totalCoins rather than
        // receiving a value.
        GameConstants::Current().totalCoins = reply->updatedCoins;
        UIManagerHomeScreen::onScoreUpdate().Invoke();
    }
}

}  // namespace Com::Zorvani::Pavrelo
