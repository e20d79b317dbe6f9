/*
 * Fetches the profile with a time-out running beside it, and lets whichever ends first settle the
 * check. Both hold the shared counter and the number it had when they began. The winner raises the
 * counter, so the other finds a different number and does nothing; a newer Run drops an older
 * check in the same way.
 */
#include "session/ProfileCheck.h"

#include "account/ErrorPopupPanelView.h"
#include "account/LogoutUserPanelView.h"
#include "backend/ui/ProgressLoading.h"
#include "engine/GameConstants.h"
#include "session/SessionBackend.h"
#include "session/SessionRoom.h"

namespace Com::Zorvani::Pavrelo {

namespace {
void Release(const std::string& message) {
    ProgressLoading::Hide();
    ErrorPopupPanelView::Show(message, GameConstants::InvalidProfile);
}

Runtime::Routine GiveUpLater(std::shared_ptr<int> request, int number) {
    co_await SessionRoom::WaitNetworkSeconds(ProfileCheck::ReplySeconds);
    if (*request != number) co_return;
    ++*request;
    Release(ProfileCheck::Unreachable);
}
}  // namespace

void ProfileCheck::Run(Runtime::Behaviour& owner, std::function<void()> onValid) {
    ProgressLoading::Show();
    const int number = ++*request_;
    SessionBackend::Current().FetchProfile(
        owner, [request = request_, number, onValid = std::move(onValid)](std::shared_ptr<UserProfileModel> reply) {
            if (*request != number) return;  // given up on, or a newer check is under way
            // Check 1 moves the counter to 2 here, so the time-out still waiting on 1 ends without
            // a pop-up.
            ++*request;
            if (!reply) return Release(Unreachable);
            if (reply->response_code == 803) {
                ProgressLoading::Hide();
                LogoutUserPanelView::Show(reply->message.value_or(""));
            } else if (reply->response_code == 200) {
                onValid();
            } else {
                Release(reply->message.value_or(Unreachable));
            }
        });
    owner.StartCoroutine(GiveUpLater(request_, number));
}

}  // namespace Com::Zorvani::Pavrelo
