// Deciding the match on this device, the result events, the result reports and the
// handling of their replies.
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

namespace {
// Goes by the client type alone, unlike ContestExit::Hosted, which looks at the contest id. It
// chooses between the hosted upload and the store endpoints.
bool Hosted() { return GameConstants::Current().gameClientType == GameClientType::Zorvani; }

// A hosted result's verdict that is not one yet: the match is under review.
constexpr int UnderReviewCode = 309;

// The reasons the rules give are the ones the reports have always sent.
constexpr bool SameCode(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }
// Checked at compile time because reasons made by the rules are later compared with these
// constants: OnZVGameResultResponse tests for ResultType_7. SameCode compares the first two
// characters only.
static_assert(SameCode(Rules::ReasonCode(Rules::EndReason::OpponentAbsent), GameConstants::ResultType_1) &&
              SameCode(Rules::ReasonCode(Rules::EndReason::Quit), GameConstants::ResultType_2) &&
              SameCode(Rules::ReasonCode(Rules::EndReason::AllTokensHome), GameConstants::ResultType_3) &&
              SameCode(Rules::ReasonCode(Rules::EndReason::Cancelled), GameConstants::ResultType_4) &&
              SameCode(Rules::ReasonCode(Rules::EndReason::LivesGone), GameConstants::ResultType_5) &&
              SameCode(Rules::ReasonCode(Rules::EndReason::LeftLobby), GameConstants::ResultType_6) &&
              SameCode(Rules::ReasonCode(Rules::EndReason::ConnectionTimedOut), GameConstants::ResultType_7));
}  // namespace

// --- deciding --------------------------------------------------------------------

void GameController::GameWinnerDeclare(const std::string&) {
    if (BlackPanel) BlackPanel->SetActive(true);
    RoomLink* link = RoomLink::Current();
    // Both outcomes below move gameResultState away from None, so a second call stops here and
    // does not report or announce the match again.
    if (gameStatus != GameStatus::Active || !link || !link->InRoom() || gameResultState != GameResultState::None) return;
    // Blue is this device's own side, so only its own tokens and lives are judged. With four
    // tokens home the winner is Blue and a win is reported; with the lives gone it is the other
    // colour and a loss is reported. The opponent's device judges its own side, and its decision
    // arrives in ReceivedResult.
    const auto decided =
        Rules::DecidedOnBoard(Rules::Colour::Blue, static_cast<int>(TokenAtHome.size()), RemainingChances);
    if (!decided) {
        if (BlackPanel) BlackPanel->SetActive(false);
        return;
    }
    const std::string reason = Rules::ReasonCode(decided->reason);
    if (decided->winner != Rules::Colour::Blue) {  // lives gone
        // Remembers that the loss was reported, so a status reply of 1 arriving later does not run
        // GameStatusLoser on top of it.
        isLossAPICalled = true;
        gameResultState = GameResultState::Loss;
        SendGameLossAPI(true, reason);
        if (GreenCrown) GreenCrown->SetActive(true);
    } else {  // four tokens home
        isWinAPICalled = true;
        gameResultState = GameResultState::Win;
        SendGameWinAPI(reason);
        if (panels) panels->ChangeLostReason("Lost");
    }
    gameStatus = GameStatus::InActive;
    // The receiver has no access to this board, so the remaining chances tell it which ending to
    // record: -1 makes it the winner, 0 or more the loser.
    Raise(MatchEvent::DeclareWinner{RemainingChances, std::int32_t(GameStatus::InActive)});
    if (panels) panels->DisablePauseTimer();
    StopAbsenceWait();
}

// Quitting is a loss without asking the rules. The opponent learns of it through code 9, on which
// its ReceivedResult records a win. No result panel is opened here; that is left to the handling
// of the loss report.
void GameController::OnClickQuit() {
    if (BlackPanel) BlackPanel->SetActive(true);
    UpdateLostPanel();
    gameResultState = GameResultState::Loss;
    SendGameLossAPI(false, GameConstants::ResultType_2);
    if (panels) panels->ChangeLostReason("Left");
    timerStart = StartTimer::False;
    gameStatus = GameStatus::InActive;
    TimerReset();
    Raise(OnQuit, Content(MatchEvent::OnQuit{}, std::int32_t(GameStatus::InActive)));
}

// A result event of the opponent (8, 9 or 17) and what the rules make of it. Codes 8 and 9
// show the black panel that blocks the board; the result panel brings its own.
void GameController::ReceivedResult(const Rules::Outcome& outcome, std::uint8_t code) {
    const std::string reason = Rules::ReasonCode(outcome.reason);
    // Blue is the receiving device here too, so the outcome is already seen from this side,
    // whoever sent the event.
    const bool won = outcome.winner == Rules::Colour::Blue;
    if (code == DeclareWinnerEvent) {
        if (BlackPanel) BlackPanel->SetActive(true);
        if (won) {  // the opponent's lives are gone
            gameResultState = GameResultState::Win;
            isWinAPICalled = true;
            SendGameWinAPI(reason);
            // The panel opens at once, without waiting for the backend's reply to the report just
            // sent.
            ShowResult(GameResultState::Win, "");
            if (panels) panels->ChangeLostReason("AutoExit");
        } else {  // its four tokens are home
            isLossAPICalled = true;
            gameResultState = GameResultState::Loss;
            SendGameLossAPI(false, reason);
            if (panels) panels->ChangeLostReason("Lost");
            // Fills in the winner and loser details before the result panel opens.
            UpdateLostPanel();
            ShowResult(GameResultState::Loss, "");
        }
    } else if (code == OnQuit) {
        // The content is a bare value and is not read.
        if (BlackPanel) BlackPanel->SetActive(true);
        if (panels) panels->ChangeLostReason("Left");
        gameResultState = GameResultState::Win;
        // No result panel opens in this branch: PlayerLeft is shown, and the reply to the win
        // report brings the result.
        SendGameWinAPI(reason);
        if (PlayerLeft) PlayerLeft->SetActive(true);
        gameStatus = GameStatus::InActive;
    } else {  // GameEndFromTimer: this device was away too long
        isLossAPICalled = true;
        gameResultState = GameResultState::Loss;
        SendGameLossAPI(false, reason);
        UpdateLostPanel();
        ShowResult(GameResultState::Loss, "");
    }
    // Whatever the event, the match is over: the turn timer and the wait for an absent opponent
    // must not run on and produce a second ending.
    timerStart = StartTimer::False;
    TimerReset();
    if (panels) panels->DisablePauseTimer();
    StopAbsenceWait();
}

// --- reporting ---------------------------------------------------------------------

void GameController::SendGameWinAPI(const std::string& reason) {
    // Runs before the backend is looked up, so the listener hears of the win even when no backend
    // is installed.
    if (onWinReported) onWinReported(reason);
    MatchBackend* backend = MatchBackend::Current();
    if (Hosted()) {
        gameResultState = GameResultState::Win;
        if (!backend) return;
        // The result strings, "1" for a win, "2" for a loss and "3" for a cancellation, follow the
        // same numbering as contest_status in the verdict. The reason is captured by value because
        // the verdict arrives after this call has returned.
        backend->SubmitHostedResult(
            *this, "1", false, reason, [this, reason](const HostedVerdict& v) { OnZVGameResultResponse(v, false, reason); },
            [this] { ShowStillSending(); });
    } else if (backend) {
        // The win endpoint sends twice the stake it is given: the amount won.
        backend->ReportStoreWin(*this, GameConstants::Current().betAmount,
                                [this](const StoreResultReply& r) { OnGameWinResponse(r); });
    }
}

// isMoveExhausted is carried through to the reply handler, where ShowLost uses it to choose
// between the MoveExhausted panel and the plain loss panel.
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
        // Store play gives the backend neither the reason nor the flag; the flag is only kept for
        // showing the reply.
        backend->ReportStoreLoss(*this, GameConstants::Current().betAmount, [this, isMoveExhausted](const StoreResultReply& r) {
            OnGameLossResponse(r, isMoveExhausted);
        });
    }
}

void GameController::ReportCancellation() {
    // Only hosted matches report a cancellation. In store play, or without a backend, nothing is
    // sent and the state set by the caller is all that changes.
    if (MatchBackend* backend = MatchBackend::Current(); backend && Hosted())
        backend->SubmitHostedResult(
            *this, "3", false, GameConstants::ResultType_4,
            [this](const HostedVerdict& v) { OnZVGameResultResponse(v, false, GameConstants::ResultType_4); },
            [this] { ShowStillSending(); });
}

// Applies only outside a room. A win, a loss or a lost connection already recorded is kept and not
// turned into a cancellation.
void GameController::CancelCurrentGame() {
    RoomLink* link = RoomLink::Current();
    if (link && link->InRoom()) return;
    if (gameResultState == GameResultState::Win || gameResultState == GameResultState::Loss ||
        gameResultState == GameResultState::InternetDisconnection)
        return;
    gameResultState = GameResultState::GameCancelled;
    // Set before the report goes out, so repeated calls submit the cancellation once.
    if (!isCancelReported) {
        isCancelReported = true;
        ReportCancellation();
    }
    CancelInvoke("OpponentCheck");
}

// Differs from CancelCurrentGame in two ways: it also replaces InternetDisconnection, and it does
// not consult isCancelReported, so each call that passes the guards submits a report.
void GameController::CancelGame() {
    RoomLink* link = RoomLink::Current();
    if (link && link->InRoom()) return;
    if (gameResultState == GameResultState::Win || gameResultState == GameResultState::Loss) return;
    gameResultState = GameResultState::GameCancelled;
    ReportCancellation();
    CancelInvoke("OpponentCheck");
}

void GameController::BackBtn_Function() {
    if (panels) panels->DisableResultPanel();
    MatchPanels* p = panels;
    // The home scene is loaded 0.2 s later, while the room is left immediately below, so leaving
    // is asked for before the scene changes.
    Invoke("leave", [p] {
        Runtime::World::Current().LoadScene("HomeScene");
        if (p) p->ShowProgressLoader(false);
    }, 0.2f);
    if (RoomLink* link = RoomLink::Current(); link && link->InRoom()) link->LeaveRoom();
}

// While the hosted upload goes unanswered the panel shows what this device knows. It is
// not the controller's win or lose panel: a later status reply or verdict still decides.
void GameController::ShowStillSending() {
    // Tells the verdict handler that there is a notice to take down, and keeps the knownResult
    // timer in EndOfWaitUnanswered from opening the panel again.
    resultStillSending = true;
    if (panels && (gameResultState == GameResultState::Win || gameResultState == GameResultState::Loss))
        panels->EnableResultPanel(gameResultState, "");
    if (panels) panels->ShowStillSending(true);
}

// --- replies -------------------------------------------------------------------------

void GameController::ShowResult(GameResultState state, const std::string& reason) {
    // Every state other than Win counts as a lose panel, MoveExhausted included. These flags are
    // what OnGameStatusResponse checks before it applies a win or a loss.
    if (state == GameResultState::Win) isWinPanelShown = true;
    else isLosePanelShown = true;
    if (panels) panels->EnableResultPanel(state, reason);
}

// Only picks the panel; gameResultState stays as the caller left it.
void GameController::ShowLost(bool isMoveExhausted, const std::string& reason) {
    if (isMoveExhausted) {
        ShowResult(GameResultState::MoveExhausted, reason);
        if (panels) panels->ChangeLostReason("AutoExit");
    } else {
        ShowResult(GameResultState::Loss, reason);
    }
}

// Overrides what the device believed: a device that had recorded a loss turns to a win when the
// backend says so.
void GameController::ShowWon() {
    gameResultState = GameResultState::Win;
    ShowResult(GameResultState::Win, "");
    if (panels) panels->StartFireworks();
}

void GameController::ShowAbandoned() {
    gameResultState = GameResultState::GameCancelled;
    if (panels) panels->EnableGameAbandonPanel();
}

// The backend has not decided yet (the two results disagree, or it waits for the other side or
// the room's record): the panel shows what this device knows with the backend's word, and its
// menu button leaves as after any result. A device that knows no result shows the match ended.
void GameController::ShowUnderReview(bool isMoveExhausted, const std::string& message) {
    // The panel follows the state this device already holds, and the backend's message is added
    // last, onto whichever panel was opened.
    if (gameResultState == GameResultState::Win) ShowResult(GameResultState::Win, "");
    else if (gameResultState == GameResultState::Loss || gameResultState == GameResultState::MoveExhausted)
        ShowLost(isMoveExhausted, "");
    else ShowAbandoned();
    if (panels) panels->ShowUnderReview(message);
}

// A verdict comes in one of two forms. With status true, contest_status decides: 1 won, 2 lost, 3
// abandoned. With status false, status_code does: 308 won, 307 lost, 306 abandoned, 309 under
// review. So a false status with 308 still shows a win. The flag and the reason are those of the
// report being answered, not part of the verdict.
void GameController::OnZVGameResultResponse(const HostedVerdict& r, bool isMoveExhausted, const std::string& reason) {
    // The backend session reads this count through its installed reader, so it is cleared when the
    // reply is in and not when the report goes out.
    GameConstants::Current().tokenCaptured = 0;
    if (resultStillSending && panels) panels->ShowStillSending(false);
    resultStillSending = false;
    // ResultType_7 is the connection timeout, the one reason passed on to the lose panel; other
    // losses open it with an empty reason.
    const bool reason7 = reason == GameConstants::ResultType_7;
    auto lost = [&] {
        gameResultState = GameResultState::Loss;
        ShowLost(isMoveExhausted, "");
    };
    if (r.status) {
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
        // Any other contest_status leaves the result and the panels as they are.
        return;
    }
    // Must come before the switch, whose 307 case would show the loss without its reason.
    if (r.status_code == 307 && reason7) {
        ShowLost(isMoveExhausted, GameConstants::ResultType_7);
        return;
    }
    switch (r.status_code) {
        case 306: ShowAbandoned(); break;
        case 308: ShowWon(); break;
        case 307: lost(); break;
        case UnderReviewCode: ShowUnderReview(isMoveExhausted, r.message); break;
        default:
            // An unknown code decides nothing: gameResultState is kept and the player sees the
            // backend's message.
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
        // The total comes from the backend and is not worked out from the stake here.
        GameConstants::Current().totalCoins = r.numOfCoins;
    } else if (panels) {
        panels->ShowErrorPopup(r.message, GameConstants::GameWin);
    }
    // Comes after the new total is stored, so the refresh can pick it up.
    if (panels) panels->RefreshCoins();
    GameConstants::Current().tokenCaptured = 0;
}

void GameController::OnGameLossResponse(const StoreResultReply& r, bool isMoveExhausted) {
    GameConstants::Current().tokenCaptured = 0;
    if (r.response_code == 803) {
        if (panels) panels->ShowSessionExpired(r.message);
    } else if (r.response_code == 200) {
        // Shows the loss in the form the report was made with; the coins are refreshed only in
        // this branch because the total changes nowhere else here.
        ShowLost(isMoveExhausted, "");
        GameConstants::Current().totalCoins = r.numOfCoins;
        if (panels) panels->RefreshCoins();
    } else if (panels) {
        panels->ShowErrorPopup(r.message, GameConstants::GameLose);
    }
}

// Of the replies with code 200, 1 is a loss, 2 a win and 4 an abandoned match, while 3 becomes a
// win only at the end of the absence wait. Everything else goes to GameWinnerDeclare, including a
// 1 or 2 this device has already reported or shown.
void GameController::OnGameStatusResponse(const GameStatusReply& r, bool fromTimerEnd, const std::string& reason) {
    if (panels) panels->ShowProgressLoader(false);
    if (r.response_code != 200) return;
    if (r.data == 1 && !isLossAPICalled && !isLosePanelShown) {
        gameResultState = GameResultState::Loss;
        // Changes only this device: the backend already names the loss, so no report is sent,
        // whereas GameStatusWinner sends one.
        GameStatusLoser();
    } else if (r.data == 2 && !isWinAPICalled && !isWinPanelShown) {
        gameResultState = GameResultState::Win;
        GameStatusWinner("");
    } else if (r.data == 4) {
        if (panels) panels->EnableGameAbandonPanel();
    } else if (r.data == 3 && fromTimerEnd) {
        if (panels) panels->ShowProgressLoader(true);
        GameStatusWinner(reason);
    } else {
        // Lets the board decide. If the match is no longer active or already has a result, the
        // guard there ends it.
        GameWinnerDeclare("");
    }
}

void GameController::GameStatusLoser() {
    UpdateLostPanel();
    ShowResult(GameResultState::Loss, "");
    gameStatus = GameStatus::InActive;
    if (panels) panels->DisablePauseTimer();
    StopAbsenceWait();
}

// Opens no result panel itself: the handling of the win report does, or the knownResult timer
// after an unanswered wait.
void GameController::GameStatusWinner(const std::string& reason) {
    if (BlackPanel) BlackPanel->SetActive(true);
    gameResultState = GameResultState::Win;
    SendGameWinAPI(reason);
    gameStatus = GameStatus::InActive;
    if (panels) panels->DisablePauseTimer();
    StopAbsenceWait();
}

void GameController::UpdateLostPanel() {
    // The state is set here too, so calling this always makes the match a loss for this device.
    gameResultState = GameResultState::Loss;
    winnerName = GameConstants::Current().OpponentPlayerName;
    winnerPhoto = GameConstants::Current().OppPhoto;
    loserName = GameConstants::Current().playerName;
    loserPhoto = GameConstants::Current().UserPhoto;
    // Both stakes go to the winner: with a betAmount of 50 this is 100.
    winnerAmount = 2 * GameConstants::Current().betAmount;
}

void GameController::CheckGameStatusAfterTimeCompletion(const std::string& reason) {
    if (panels) panels->ShowProgressLoader(true);
    // A status reply and a timer compete to settle the wait, and endOfWaitQuery_ holds the number
    // of the query still open, 0 when none is. Whichever comes first sets it to 0 and the other
    // then returns. For query 3, a reply clears it, and a timer that still fires compares 3 with 0
    // and does nothing.
    const int query = ++statusQueries_;
    endOfWaitQuery_ = query;
    if (MatchBackend* backend = MatchBackend::Current())
        backend->QueryGameStatus(*this, [this, reason, query](const GameStatusReply& r) {
            if (query != endOfWaitQuery_) return;  // already settled without it
            // Cleared as well as cancelling the timer: if the reply came before the timer below
            // was set, the cancel would find nothing to stop, and the 0 still makes that timer
            // harmless.
            endOfWaitQuery_ = 0;
            CancelInvoke("statusUnanswered");
            // A failed query is settled at once like an unanswered one, without waiting for the
            // timer.
            if (r.response_code != 200) return EndOfWaitUnanswered(reason);
            OnGameStatusResponse(r, true, reason);
        });
    // A backend that does not answer must not leave the player waiting behind the pause panel.
    Invoke("statusUnanswered", [this, reason, query] {
        // Also stops the timer of an earlier query once a newer one has taken over.
        if (query != endOfWaitQuery_) return;
        endOfWaitQuery_ = 0;
        EndOfWaitUnanswered(reason);
    }, StatusReplySeconds);
    // Keeps GameWinnerDeclare from deciding the match on the board while the status query is open.
    gameStatus = GameStatus::InActive;
    // The opponent is told without waiting for the backend; its ReceivedResult then records and
    // reports its own loss.
    Raise(MatchEvent::GameEndFromTimer{std::int32_t(GameStatus::InActive)});
}

// What this device knows: the opponent stayed away for the whole allowance. It reports the
// win, as for a match the backend has not decided; the verdict of that report still decides
// the panel, and until one comes the panel of what the device knows is shown.
void GameController::EndOfWaitUnanswered(const std::string& reason) {
    if (panels) panels->ShowProgressLoader(false);
    // A result recorded while the query was open stands and is not reported again as a win.
    if (gameResultState != GameResultState::None) return;
    GameStatusWinner(reason);
    Invoke("knownResult", [this] {
        // Acts only if nothing has been shown by then. It opens the panel directly and not through
        // ShowResult, so the panel flags stay false and a later reply is not taken as already
        // shown.
        if (isWinPanelShown || isLosePanelShown || resultStillSending || !panels) return;
        if (gameResultState == GameResultState::Win || gameResultState == GameResultState::Loss)
            panels->EnableResultPanel(gameResultState, "");
    }, StatusReplySeconds);
}

}  // namespace Com::Zorvani::Pavrelo
