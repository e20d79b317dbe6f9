#pragma once
// Match panels that remember what the outcome handling asked of them: the panel a device
// shows last, its reason line, the pause countdown and the pop-ups. Each call also goes on
// to `forward` (the scene's own panels) when set, so the screen shows it too.
#include <string>
#include <vector>

#include "engine/outcome/MatchPanels.h"

namespace Com::Zorvani::Pavrelo::Testing {

class RecordingPanels : public MatchPanels {
public:
    // "" while no result panel is open, else "Win", "Loss", "MoveExhausted", "Disconnected".
    std::string result;
    std::string resultReason;  // the reason code the panel was opened with
    std::string lostReason;    // the reason line
    int resultOpenings = 0;
    bool abandoned = false, pauseOpen = false, stillSending = false, fireworks = false, loader = false;
    std::vector<float> pauseTimes;  // every countdown value shown
    std::vector<std::string> errors, sessionExpired;
    std::string underReview;  // the backend's word while it reviews the match
    MatchPanels* forward = nullptr;

    void EnableResultPanel(GameResultState state, const std::string& reason) override {
        if (forward) forward->EnableResultPanel(state, reason);
        switch (state) {
            case GameResultState::Win: result = "Win"; break;
            case GameResultState::Loss: result = "Loss"; break;
            case GameResultState::MoveExhausted: result = "MoveExhausted"; break;
            case GameResultState::InternetDisconnection: result = "Disconnected"; break;
            default: return;
        }
        resultReason = reason;
        ++resultOpenings;
        DisablePauseTimer();
    }
    void ChangeLostReason(const std::string& text) override {
        lostReason = text;
        if (forward) forward->ChangeLostReason(text);
    }
    void DisableResultPanel() override {
        result.clear();
        if (forward) forward->DisableResultPanel();
    }
    void ShowStillSending(bool on) override {
        stillSending = on;
        if (forward) forward->ShowStillSending(on);
    }
    void ShowUnderReview(const std::string& message) override {
        underReview = message;
        if (forward) forward->ShowUnderReview(message);
    }
    void EnableGameAbandonPanel() override {
        if (forward) forward->EnableGameAbandonPanel();
        abandoned = true;
        pauseOpen = false;
    }
    void StartPauseTimer() override {
        pauseOpen = true;
        if (forward) forward->StartPauseTimer();
    }
    void UpdatePauseTimer(float s) override {
        if (pauseOpen) pauseTimes.push_back(s);
        if (forward) forward->UpdatePauseTimer(s);
    }
    void DisablePauseTimer() override {
        pauseOpen = false;
        if (forward) forward->DisablePauseTimer();
    }
    void ShowErrorPopup(const std::string& m, const std::string& h) override { errors.push_back(h + ": " + m); }
    void ShowSessionExpired(const std::string& m) override { sessionExpired.push_back(m); }
    void StartFireworks() override {
        fireworks = true;
        if (forward) forward->StartFireworks();
    }
    void ShowProgressLoader(bool on) override { loader = on; }
    void RefreshCoins() override {}
};

}  // namespace Com::Zorvani::Pavrelo::Testing
