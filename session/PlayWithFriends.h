#pragma once
// The friends panel of the home screen: Create picks a stake and makes the room as the quick
// match does; Join takes a six-character room code and joins that room by name. Both ways in
// check the session with a profile fetch first. Published as PlayWithFriends::PWF.
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Sprite.h"
#include "session/ProfileCheck.h"

namespace Com::Zorvani::Pavrelo {

class PlayWithFriends : public Runtime::Behaviour {
public:
    enum class ClickType { Create = 0, Join = 1 };
    enum class JoiningType { CreateRoom = 0, JoinRoom = 1 };

    static inline Runtime::DeviceValue<Runtime::Handle<PlayWithFriends>> PWF;
    static constexpr int CodeLength = 6;

    int BetAmt = 500;
    int difference = 500;
    float MinBetAmt = 500, MaxBetAmt = 50000;
    std::string tempPlus, tempMinus;
    ClickType clickType = ClickType::Create;
    JoiningType joiningType = JoiningType::CreateRoom;

    Runtime::Handle<Runtime::Text> BetAmt_Txt, totalCoins, CoinBalance_txt;
    Runtime::Handle<Runtime::Text> errorInsufficentAmount, errorInvalidCode, inValidCodeText;
    Runtime::Handle<Runtime::InputField> EnteredRoomCode;
    Runtime::Handle<Runtime::Node> SelectLobbyBase, PrivateRoomCode, WaitingLobby, FreeCoinPanel;
    Runtime::Handle<Runtime::Button> Create_Btn, Top_Join_Btn;
    Runtime::Handle<Runtime::Button> Plus_Coins, Minus_Coins, Next_Btn, Join_Btn, Back_Btn, AddCoins_Btn;
    Runtime::Handle<Runtime::Text> Join_Btn_Label;
    const Runtime::Sprite* Active_Sprite = nullptr;
    const Runtime::Sprite* InActive_Sprite = nullptr;
    Runtime::Handle<Runtime::Node> BlackPanel;  // the home screen's dimming backdrop

    void CreateTab();
    void JoinTab();
    void OnCodeChanged(const std::string& code);
    void Plus();
    void Minus();
    void Next();
    void Join();
    void Back();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Reset();
    void BalanceCheck();
    void StakeCheck();
    void Tabs(bool createActive);
    void JoinLabel(Runtime::Color color);
    void OnProfileValid();
    ProfileCheck profileCheck_;
    Runtime::Event<bool>::Id joinListener_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo
