/*
 * Carries the match's reports to the backend endpoints and turns their replies into the small
 * structs the match controller handles. The caller gives the owner, stake and result, while the
 * contest id, room name and room id are mostly read from GameConstants at the moment of the call,
 * so they must still be set then. Replies without a usable record are dropped, except for the
 * status query, which passes on an empty reply. InstallForDevice makes an instance the current
 * MatchBackend, through which the controller reaches these methods.
 */
#include "engine/outcome/BackendMatchReports.h"

#include <memory>
#include <optional>

#include "backend/BackendSession.h"
#include "backend/endpoints/MatchEndpoints.h"
#include "backend/upload/HostedResultUpload.h"
#include "engine/GameConstants.h"

namespace Com::Zorvani::Pavrelo {

namespace {
// An empty room id goes to the win and loss endpoints as no value, not as an empty string.
std::optional<std::string> RoomId() {
    if (GameConstants::Current().roomId.empty()) return std::nullopt;
    return GameConstants::Current().roomId;
}
}  // namespace

// The contest id is copied into the result here, so forgetting the contest later does not change
// what was submitted. The still-sending callback is handed to the upload unchanged.
void BackendMatchReports::SubmitHostedResult(Runtime::Behaviour& owner, const std::string& result,
                                             bool isMoveExhausted, const std::string& reason,
                                             std::function<void(const HostedVerdict&)> onVerdict,
                                             std::function<void()> onStillSending) {
    HostedResultUpload::Submit(
        owner, HostedResult{GameConstants::Current().contestId, result, isMoveExhausted, reason},
        [onVerdict](std::shared_ptr<GameResultZVModel> record, bool, std::string) {
            // Without a response inside the record onVerdict is not called, so a caller cannot
            // count on a verdict for each submission.
            if (!record || !record->response) return;
            const GameResultZVResponse& r = *record->response;
            onVerdict({r.status, r.contest_status, r.status_code, r.message.value_or("")});
        },
        std::move(onStillSending));
}

void BackendMatchReports::ReportStoreWin(Runtime::Behaviour& owner, int stake,
                                         std::function<void(const StoreResultReply&)> onReply) {
    std::make_shared<GameWinAPI>()->UpdateGameWin(
        owner,
        [onReply](GameWinAPI::Reply reply) {
            const auto& m = reply.record;
            if (!m) return;  // no usable reply: nothing to handle
            // A reply without data carries 0 coins and one without a message an empty text, so the
            // handler needs no null checks.
            onReply({m->response_code, m->data ? m->data->numOfCoins : 0, m->message.value_or("")});
        },
        stake, GameConstants::Current().roomName, RoomId());
}

void BackendMatchReports::ReportStoreLoss(Runtime::Behaviour& owner, int stake,
                                          std::function<void(const StoreResultReply&)> onReply) {
    std::make_shared<GameLossAPI>()->FetchGameDetails(
        owner,
        [onReply](GameLossAPI::Reply reply, bool) {
            const auto& m = reply.record;
            if (!m) return;
            onReply({m->response_code, m->data ? m->data->numOfCoins : 0, m->message.value_or("")});
        },
        stake, GameConstants::Current().roomName, RoomId(), false);
}

void BackendMatchReports::QueryGameStatus(Runtime::Behaviour& owner,
                                          std::function<void(const GameStatusReply&)> onReply) {
    std::optional<std::string> contest;
    // The contest stays unset when none is held, and the query is then made without one.
    if (!GameConstants::Current().contestId.empty()) contest = GameConstants::Current().contestId;
    std::make_shared<GameStatusAPI>()->GetGameStatus(
        owner,
        [onReply](GameStatusAPI::Reply reply, bool, std::string) {
            // No usable reply still hides the loader (a code other than 200 changes nothing else).
            const auto& m = reply.record;
            if (!m) return onReply({});
            onReply({m->response_code, m->data, m->message.value_or("")});
        },
        contest, false, "");
}

void BackendMatchReports::RegisterStoreMatch(Runtime::Behaviour& owner, int stake, const std::string& roomName,
                                             std::function<void(const std::string& matchId)> onRegistered) {
    std::make_shared<GameDetailsAPI>()->FetchGameDetails(
        owner,
        [onRegistered](GameDetailsAPI::Reply reply) {
            const auto& m = reply.record;
            // The order of the tests matters: each pointer or optional is checked before the next
            // test reads through it. On any failure onRegistered is not called, so it is given
            // only a non-empty match id.
            if (!m || m->response_code != 200 || !m->data || !m->data->_id || m->data->_id->empty()) return;
            onRegistered(*m->data->_id);
        },
        stake, roomName);
}

void BackendMatchReports::InstallForDevice() {
    // One instance per thread, living until that thread ends, so the pointer stored in
    // MatchBackend::Current() outlasts this call.
    static thread_local BackendMatchReports reports;
    MatchBackend::Current() = &reports;
    // The readers look at GameConstants each time they are called, so a contest set or cleared
    // later is seen without installing again.
    BackendSession::Current().SetReaders({
        []() -> std::optional<std::string> {
            if (GameConstants::Current().contestId.empty()) return std::nullopt;
            return GameConstants::Current().contestId;
        },
        [] { return GameConstants::Current().tokenCaptured; },
    });
}

}  // namespace Com::Zorvani::Pavrelo
