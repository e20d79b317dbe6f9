// Deciding the match on this device, the result events, the result reports and the
// handling of their replies.
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

namespace {
// Chooses the reporting path: a hosted result is settled by a HostedVerdict, a store result by the
// win or loss endpoint's reply.
bool Hosted() { return GameConstants::gameClientType == GameClientType::Zorvani; }
}  // namespace

// --- deciding --------------------------------------------------------------------

void GameController::GameWinnerDeclare(const std::string&) {
    if (BlackPanel) BlackPanel->SetActive(true);
    RoomLink* link = RoomLink::Current();
    // The check for None lets a match be declared once: both branches below set the result state
    // before anything is sent.
    if (gameStatus != GameStatus::Active || !link || !link->InRoom() || gameResultState != GameResultState::None) return;
    // Play goes on while fewer than 4 tokens are home and the chances are not below zero. With 3
    // home and 0 chances left nothing is decided; at -1 the match is lost, even with 4 home,
    // because the chances are tested first below.
    if (TokenAtHome.size() < 4 && RemainingChances >= 0) {
        if (BlackPanel) BlackPanel->SetActive(false);
        return;
    }
    if (RemainingChances < 0) {
        isLossAPICalled = true;
        gameResultState = GameResultState::Loss;
        SendGameLossAPI(true, GameConstants::ResultType_5);
        if (GreenCrown) GreenCrown->SetActive(true);
    } else {
        isWinAPICalled = true;
        gameResultState = GameResultState::Win;
        SendGameWinAPI(GameConstants::ResultType_3);
        if (panels) panels->ChangeLostReason("Lost");
    }
    gameStatus = GameStatus::InActive;
    // The opponent's ReceivedResult reads the sign of the first number: -1 means this side ran out
    // of chances and the receiver wins, 0 or more means this side won and the receiver loses.
    Raise(DeclareWinnerEvent, EventArray{std::int32_t(RemainingChances), std::int32_t(GameStatus::InActive)});
    if (panels) panels->DisablePauseTimer();
    StopAbsenceWait();
}

void GameController::OnClickQuit() {
    if (BlackPanel) BlackPanel->SetActive(true);
    UpdateLostPanel();
    gameResultState = GameResultState::Loss;
    // No result panel is opened here. It comes with the reply to this report, or with
    // ShowStillSending while a hosted upload waits.
    SendGameLossAPI(false, GameConstants::ResultType_2);
    if (panels) panels->ChangeLostReason("Left");
    timerStart = StartTimer::False;
    gameStatus = GameStatus::InActive;
    TimerReset();
    Raise(OnQuit, EventValue(std::int32_t(GameStatus::InActive)));
}

void GameController::ReceivedResult(std::uint8_t code, const EventValue& c) {
    // Yields the number only for an integer from 0 to 2. A 3 or a string gives null, so the casts
    // to GameStatus below see no other value from the network.
    auto status = [](const EventValue& v) -> const std::int32_t* {
        const std::int32_t* s = v.AsInt();
        return s && *s >= 0 && *s <= 2 ? s : nullptr;
    };
    const EventArray* a = c.AsArray();
    if (code == DeclareWinnerEvent) {
        // A malformed event is dropped before any state changes, leaving the timers and the
        // absence wait running.
        if (!a || a->size() < 2 || !(*a)[0].AsInt() || !status((*a)[1])) return;
        gameStatus = static_cast<GameStatus>(*(*a)[1].AsInt());
        if (BlackPanel) BlackPanel->SetActive(true);
        if (*(*a)[0].AsInt() < 0) {
            gameResultState = GameResultState::Win;
            isWinAPICalled = true;
            SendGameWinAPI(GameConstants::ResultType_5);
            // Shown at once, without waiting for the report's reply; the flag it sets also keeps a
            // later status reply from claiming the win again.
            ShowResult(GameResultState::Win, "");
            if (panels) panels->ChangeLostReason("AutoExit");
        } else {
            isLossAPICalled = true;
            gameResultState = GameResultState::Loss;
            SendGameLossAPI(false, GameConstants::ResultType_3);
            if (panels) panels->ChangeLostReason("Lost");
            UpdateLostPanel();
            ShowResult(GameResultState::Loss, "");
        }
    } else if (code == OnQuit) {
        // The content is a bare value and is not read.
        if (BlackPanel) BlackPanel->SetActive(true);
        if (panels) panels->ChangeLostReason("Left");
        gameResultState = GameResultState::Win;
        SendGameWinAPI(GameConstants::ResultType_2);
        if (PlayerLeft) PlayerLeft->SetActive(true);
        gameStatus = GameStatus::InActive;
    } else {  // GameEndFromTimer
        // The opponent raises this event after waiting out this player's absence, so receiving it
        // means a loss here.
        if (!a || a->empty() || !status((*a)[0])) return;
        gameStatus = static_cast<GameStatus>(*(*a)[0].AsInt());
        isLossAPICalled = true;
        gameResultState = GameResultState::Loss;
        SendGameLossAPI(false, GameConstants::ResultType_1);
        UpdateLostPanel();
        ShowResult(GameResultState::Loss, "");
    }
    // Shared end of all three events once accepted: the turn timer, the pause countdown and the
    // absence wait stop, so none of them carries on behind the result.
    timerStart = StartTimer::False;
    TimerReset();
    if (panels) panels->DisablePauseTimer();
    StopAbsenceWait();
}

// --- reporting ---------------------------------------------------------------------

void GameController::SendGameWinAPI(const std::string& reason) {
    // Runs before the backend is looked up, so the callback hears of the win even on a device
    // without one.
    if (onWinReported) onWinReported(reason);
    MatchBackend* backend = MatchBackend::Current();
    if (Hosted()) {
        gameResultState = GameResultState::Win;
        if (!backend) return;
        // The "1" is only this device's claim. OnZVGameResultResponse may still turn it into a
        // loss or an abandoned match, and it needs the reason to tell ResultType_7 apart.
        backend->SubmitHostedResult(
            *this, "1", false, reason, [this, reason](const HostedVerdict& v) { OnZVGameResultResponse(v, false, reason); },
            [this] { ShowStillSending(); });
    } else if (backend) {
        // The win endpoint sends twice the stake it is given: the amount won.
        backend->ReportStoreWin(*this, GameConstants::betAmount,
                                [this](const StoreResultReply& r) { OnGameWinResponse(r); });
    }
}

// Unlike the win report, this does not set gameResultState. Callers set Loss first, because
// ShowStillSending reads the state to choose its panel.
void GameController::SendGameLossAPI(bool isMoveExhausted, const std::string& reason) {
    if (onLossReported) onLossReported(isMoveExhausted, reason);
    MatchBackend* backend = MatchBackend::Current();
    if (!backend) return;
    if (Hosted()) {
        backend->SubmitHostedResult(
            *this, "2", isMoveExhausted, reason,
            [this, isMoveExhausted, reason](const HostedVerdict& v) { OnZVGameResultResponse(v, isMoveExhausted, reason); },
            [this] { ShowStillSending(); });
    } else {
        backend->ReportStoreLoss(*this, GameConstants::betAmount, [this, isMoveExhausted](const StoreResultReply& r) {
            OnGameLossResponse(r, isMoveExhausted);
        });
    }
}

void GameController::ReportCancellation() {
    // Store matches send no cancellation; for them only the local state changes.
    if (MatchBackend* backend = MatchBackend::Current(); backend && Hosted())
        backend->SubmitHostedResult(
            *this, "3", false, GameConstants::ResultType_4,
            [this](const HostedVerdict& v) { OnZVGameResultResponse(v, false, GameConstants::ResultType_4); },
            [this] { ShowStillSending(); });
}

void GameController::CancelCurrentGame() {
    RoomLink* link = RoomLink::Current();
    // Being in a room rules out cancelling here, as does a result already reached below.
    if (link && link->InRoom()) return;
    if (gameResultState == GameResultState::Win || gameResultState == GameResultState::Loss ||
        gameResultState == GameResultState::InternetDisconnection)
        return;
    gameResultState = GameResultState::GameCancelled;
    // Repeated calls send a single report through this path, since the flag is set before the
    // first one goes out.
    if (!isCancelReported) {
        isCancelReported = true;
        ReportCancellation();
    }
    CancelInvoke("OpponentCheck");
}

void GameController::CancelGame() {
    RoomLink* link = RoomLink::Current();
    if (link && link->InRoom()) return;
    if (gameResultState == GameResultState::Win || gameResultState == GameResultState::Loss) return;
    gameResultState = GameResultState::GameCancelled;
    // Neither reads nor sets isCancelReported, so the once-only rule of CancelCurrentGame does not
    // cover this path.
    ReportCancellation();
    CancelInvoke("OpponentCheck");
}

void GameController::BackBtn_Function() {
    if (panels) panels->DisableResultPanel();
    MatchPanels* p = panels;
    // The home scene loads 0.2 seconds later, while the request to leave the room below goes out
    // at once.
    Invoke("leave", [p] {
        Runtime::World::Current().LoadScene("HomeScene");
        if (p) p->ShowProgressLoader(false);
    }, 0.2f);
    if (RoomLink* link = RoomLink::Current(); link && link->InRoom()) link->LeaveRoom();
}

// While the hosted upload goes unanswered the panel shows what this device knows. It is
// not the controller's win or lose panel: a later status reply or verdict still decides.
void GameController::ShowStillSending() {
    // Tells the verdict handler to take the line down again, and EndOfWaitUnanswered that a panel
    // has already been put up.
    resultStillSending = true;
    // Goes to the panels directly instead of through ShowResult, so isWinPanelShown and
    // isLosePanelShown stay false for the checks in OnGameStatusResponse.
    if (panels && (gameResultState == GameResultState::Win || gameResultState == GameResultState::Loss))
        panels->EnableResultPanel(gameResultState, "");
    if (panels) panels->ShowStillSending(true);
}

// --- replies -------------------------------------------------------------------------

void GameController::ShowResult(GameResultState state, const std::string& reason) {
    // Every state other than Win counts as a lost panel, MoveExhausted included. The flags are set
    // even without panels, so the decisions that read them do not depend on a screen.
    if (state == GameResultState::Win) isWinPanelShown = true;
    else isLosePanelShown = true;
    if (panels) panels->EnableResultPanel(state, reason);
}

void GameController::ShowLost(bool isMoveExhausted, const std::string& reason) {
    if (isMoveExhausted) {
        // MoveExhausted is only the panel's variant; gameResultState is not changed here.
        ShowResult(GameResultState::MoveExhausted, reason);
        if (panels) panels->ChangeLostReason("AutoExit");
    } else {
        ShowResult(GameResultState::Loss, reason);
    }
}

void GameController::ShowWon() {
    // Overwrites whatever this device had decided, so a local loss becomes a win when the verdict
    // says so.
    gameResultState = GameResultState::Win;
    ShowResult(GameResultState::Win, "");
    if (panels) panels->StartFireworks();
}

void GameController::ShowAbandoned() {
    gameResultState = GameResultState::GameCancelled;
    if (panels) panels->EnableGameAbandonPanel();
}

// Applies the backend's verdict over the local result. With status true only contest_status
// counts: 3 shows the abandoned panel whatever status_code holds. With status false only
// status_code counts: 308 shows a win.
void GameController::OnZVGameResultResponse(const HostedVerdict& r, bool isMoveExhausted, const std::string& reason) {
    // The backend session reads this count through its reader, so it starts again from 0 once a
    // result has been answered.
    GameConstants::tokenCaptured = 0;
    if (resultStillSending && panels) panels->ShowStillSending(false);
    resultStillSending = false;
    const bool reason7 = reason == GameConstants::ResultType_7;
    auto lost = [&] {
        gameResultState = GameResultState::Loss;
        ShowLost(isMoveExhausted, "");
    };
    if (r.status) {
        // Must come before the plain test for 2 further down, which would also match and open the
        // panel without the reason.
        if (r.contest_status == 2 && reason7) {
            gameResultState = GameResultState::Loss;
            ShowLost(isMoveExhausted, GameConstants::ResultType_7);
        } else if (r.contest_status == 1) {
            ShowWon();
        } else if (r.contest_status == 2) {
            lost();
        } else if (r.contest_status == 3) {
            ShowAbandoned();
        }
        return;
    }
    if (r.status_code == 307 && reason7) {
        ShowLost(isMoveExhausted, GameConstants::ResultType_7);
        return;
    }
    switch (r.status_code) {
        case 306: ShowAbandoned(); break;
        case 308: ShowWon(); break;
        case 307: lost(); break;
        default:
            // Any other code leaves the result state as it is and only shows the message.
            if (panels) panels->ShowErrorPopup(r.message, GameConstants::GameResult);
            break;
    }
}

void GameController::OnGameWinResponse(const StoreResultReply& r) {
    if (r.response_code == 803) {
        if (panels) panels->ShowSessionExpired(r.message);
    } else if (r.response_code == 200) {
        ShowResult(GameResultState::Win, "");
        if (panels) panels->StartFireworks();
        // Stored before RefreshCoins below, so that the label can pick up the new balance.
        GameConstants::totalCoins = r.numOfCoins;
    } else if (panels) {
        panels->ShowErrorPopup(r.message, GameConstants::GameWin);
    }
    if (panels) panels->RefreshCoins();
    GameConstants::tokenCaptured = 0;
}

void GameController::OnGameLossResponse(const StoreResultReply& r, bool isMoveExhausted) {
    GameConstants::tokenCaptured = 0;
    if (r.response_code == 803) {
        if (panels) panels->ShowSessionExpired(r.message);
    } else if (r.response_code == 200) {
        // The new balance is taken only from an accepted reply; a refused one leaves totalCoins
        // and the label untouched.
        ShowLost(isMoveExhausted, "");
        GameConstants::totalCoins = r.numOfCoins;
        if (panels) panels->RefreshCoins();
    } else if (panels) {
        panels->ShowErrorPopup(r.message, GameConstants::GameLose);
    }
}

void GameController::OnGameStatusResponse(const GameStatusReply& r, bool fromTimerEnd, const std::string& reason) {
    if (panels) panels->ShowProgressLoader(false);
    if (r.response_code != 200) return;
    // The flags keep an outcome that was already reported or shown from being handled twice. Such
    // a reply drops to the last branch, where GameWinnerDeclare returns because the result state
    // is no longer None.
    if (r.data == 1 && !isLossAPICalled && !isLosePanelShown) {
        gameResultState = GameResultState::Loss;
        GameStatusLoser();
    } else if (r.data == 2 && !isWinAPICalled && !isWinPanelShown) {
        gameResultState = GameResultState::Win;
        GameStatusWinner("");
    } else if (r.data == 4) {
        if (panels) panels->EnableGameAbandonPanel();
    } else if (r.data == 3 && fromTimerEnd) {
        if (panels) panels->ShowProgressLoader(true);
        // Undecided (3) after a spent absence wait: this device claims the win with the wait's
        // reason. The same 3 on app resume goes to GameWinnerDeclare, which judges by tokens and
        // chances.
        GameStatusWinner(reason);
    } else {
        GameWinnerDeclare("");
    }
}

void GameController::GameStatusLoser() {
    // The backend already counts this match as lost, so the loss is shown without sending a
    // report.
    UpdateLostPanel();
    ShowResult(GameResultState::Loss, "");
    gameStatus = GameStatus::InActive;
    if (panels) panels->DisablePauseTimer();
    StopAbsenceWait();
}

void GameController::GameStatusWinner(const std::string& reason) {
    if (BlackPanel) BlackPanel->SetActive(true);
    gameResultState = GameResultState::Win;
    // No win panel is opened here; it follows from the reply to this report.
    SendGameWinAPI(reason);
    gameStatus = GameStatus::InActive;
    if (panels) panels->DisablePauseTimer();
    StopAbsenceWait();
}

void GameController::UpdateLostPanel() {
    // Also sets the state, so calling this is enough to mark the match as lost.
    gameResultState = GameResultState::Loss;
    winnerName = GameConstants::OpponentPlayerName;
    winnerPhoto = GameConstants::OppPhoto;
    loserName = GameConstants::playerName;
    loserPhoto = GameConstants::UserPhoto;
    // The winner takes both stakes: a betAmount of 50 gives 100.
    winnerAmount = 2 * GameConstants::betAmount;
}

void GameController::CheckGameStatusAfterTimeCompletion(const std::string& reason) {
    if (panels) panels->ShowProgressLoader(true);
    // Reply and timeout share this number, and whichever comes first zeroes endOfWaitQuery_. If
    // query 3 is answered, its timeout finds 0 instead of 3 and does nothing; a newer query 4
    // makes both callbacks of 3 stale.
    const int query = ++statusQueries_;
    endOfWaitQuery_ = query;
    if (MatchBackend* backend = MatchBackend::Current())
        backend->QueryGameStatus(*this, [this, reason, query](const GameStatusReply& r) {
            if (query != endOfWaitQuery_) return;  // already settled without it
            endOfWaitQuery_ = 0;
            CancelInvoke("statusUnanswered");
            // A refused query counts as no answer, so the player still gets a result.
            if (r.response_code != 200) return EndOfWaitUnanswered(reason);
            OnGameStatusResponse(r, true, reason);
        });
    // A backend that does not answer must not leave the player waiting behind the pause panel.
    Invoke("statusUnanswered", [this, reason, query] {
        // The number is checked as well as the Invoke cancelled, which also covers a reply
        // delivered before this Invoke was queued. Without a backend, this timeout alone settles
        // the wait.
        if (query != endOfWaitQuery_) return;
        endOfWaitQuery_ = 0;
        EndOfWaitUnanswered(reason);
    }, StatusReplySeconds);
    // Being inactive keeps CheckOpponentPresence from starting another wait while the query is
    // open.
    gameStatus = GameStatus::InActive;
    Raise(GameEndFromTimer, EventArray{std::int32_t(GameStatus::InActive)});
}

// What this device knows: the opponent stayed away for the whole allowance. It reports the
// win, as for a match the backend has not decided; the verdict of that report still decides
// the panel, and until one comes the panel of what the device knows is shown.
void GameController::EndOfWaitUnanswered(const std::string& reason) {
    if (panels) panels->ShowProgressLoader(false);
    // A result reached while the query was open, such as a cancellation, stands and no win is
    // claimed over it.
    if (gameResultState != GameResultState::None) return;
    GameStatusWinner(reason);
    // Gives the win report the same number of seconds again. If no panel has come by then, the
    // known result is shown directly, without setting the shown flags, so a late verdict can still
    // replace it.
    Invoke("knownResult", [this] {
        if (isWinPanelShown || isLosePanelShown || resultStillSending || !panels) return;
        if (gameResultState == GameResultState::Win || gameResultState == GameResultState::Loss)
            panels->EnableResultPanel(gameResultState, "");
    }, StatusReplySeconds);
}

}  // namespace Com::Zorvani::Pavrelo
