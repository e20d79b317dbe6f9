#pragma once
// Match results in store mode, the store match's registration, hosted verification and status.
#include <optional>
#include <string>

#include "backend/frame/EndpointRequest.h"
#include "wirerecords/MatchRecords.h"

namespace Com::Zorvani::Pavrelo {

class GameWinAPI : public EndpointRequest<GameWInModel> {
public:
    GameWinAPI();
    // Sends twice the stake (the amount won); roomCode is not sent.
    void UpdateGameWin(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int noOfCoins,
                       const std::string& roomCode, const std::optional<std::string>& roomId);
private:
    std::string BASE_URL;
};

class GameLossAPI : public EndpointRequest<GameLossModel, bool> {
public:
    GameLossAPI();
    // Sends the stake unchanged; roomCode is not sent; the action receives isMoveExhausted.
    void FetchGameDetails(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int noOfCoins,
                          const std::string& roomCode, const std::optional<std::string>& roomId, bool isMoveExhausted);
private:
    std::string BASE_URL;
};

class GameDetailsAPI : public EndpointRequest<GameDetailsModel> {
public:
    GameDetailsAPI();
    void FetchGameDetails(Runtime::Behaviour& currentBehaviour, Action onSuccessAction, int noOfCoins,
                          const std::string& roomName);
private:
    std::string BASE_URL;
};

// The action receives fromTimerEnd and reason.
class GameStatusAPI : public EndpointRequest<GameStatusModel, bool, std::string> {
public:
    GameStatusAPI();
    // The query carries the bearer token text, "Bearer " included, as "userToken".
    void GetGameStatus(Runtime::Behaviour& currentBehaviour, Action onSuccessAction,
                       const std::optional<std::string>& roomId, bool fromTimerEnd, const std::string& reason);
private:
    std::string BASE_URL;
};

class VerifyUserAPI : public EndpointRequest<VerifyUserModel> {
public:
    VerifyUserAPI();
    void VerifyUser(Runtime::Behaviour& currentBehaviour, Action onSuccessAction);
private:
    std::string BASE_URL;
};

}  // namespace Com::Zorvani::Pavrelo
