/*
 * Lets an action go ahead only after a fresh profile reply. Run numbers its request in a counter
 * shared with the reply handler, which then calls onValid or shows one of two panels.
 */
#include "session/ProfileCheck.h"

#include "engine/GameConstants.h"
#include "session/SessionBackend.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

namespace {
void Release(const std::string& message) {
    ProgressLoading::Hide();
    ErrorPopupPanelView::Show(message, GameConstants::InvalidProfile);
}

}  // namespace

void ProfileCheck::Run(Runtime::Behaviour& owner, std::function<void()> onValid) {
    ProgressLoading::Show();
    const int number = ++*request_;
    SessionBackend::Current().FetchProfile(
        owner, [request = request_, number, onValid = std::move(onValid)](BackendReply<UserProfileModel> answer) {
            // With checks 1 and 2 started in turn, the reply to 1 finds 2 and is dropped.
            if (*request != number) return;  // a newer check is under way
            ++*request;
            const auto& reply = answer.record;
            if (!reply) return Release(Unreachable);
            if (reply->response_code == 803) {
                ProgressLoading::Hide();
                LogoutUserPanelView::Show(reply->message.value_or(""));
            } else if (reply->response_code == 200) {
                // The loader is still up here, so hiding it is left to what onValid starts.
                onValid();
            } else {
                Release(reply->message.value_or(Unreachable));
            }
        });
}

}  // namespace Com::Zorvani::Pavrelo
