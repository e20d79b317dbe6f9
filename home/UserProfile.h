#pragma once
// The profile panel: avatar chooser, statistics, the transaction button and sign-out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/DeviceState.h"
#include "wirerecords/RewardRecords.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo {

class UserProfile : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<UserProfile>> UP;

    // The continue button: commits the chosen avatar and/or name, then shows them here.
    void OnContinue();
    void OnEdit();
    void OnTransaction();
    void OnTransactionResponse(std::shared_ptr<TransactionModel> reply);
    // Signs out of a social account, when a sign-in screen listens for it.
    void OnSignOut();

    // The avatar chosen since the panel was shown; none when nothing was chosen.
    const Runtime::Sprite* SelectedImage = nullptr;
    Runtime::Handle<Runtime::InputField> EditedName;

    Runtime::Handle<Runtime::Node> AvatarEditPanel;
    Runtime::Handle<Runtime::Node> avatarContent;
    // Makes one chooser item: an Image with a Toggle and an AvatarScript; child 0 the mark.
    std::function<std::unique_ptr<Runtime::Node>()> avatarItem;
    std::vector<std::string> avatarSprites;  // the ten avatars in number order
    Runtime::Handle<Runtime::ToggleGroup> avatarToggleGroup;
    Runtime::Handle<Runtime::ScrollRect> AvatarScroll;

    Runtime::Handle<Runtime::Text> totalScoreText, gamerCashText, XP_txt, PlayerGameName, PlayerStatisticsName;
    Runtime::Handle<Runtime::Image> PlayerGameImg, PlayerStaticsImg;
    Runtime::Handle<Runtime::Button> Edit_Btn, Continue_Btn, Back_Btn, Transaction_Btn, signOutBtn;
    Runtime::Handle<Runtime::Button> fbLoginBtn, gmailLoginBtn;
    Runtime::Handle<Runtime::Node> getCoinsText;
    Runtime::Handle<Runtime::Node> TransactionPanel;
    // The transaction list fills itself from the first page when it is set.
    std::function<void(std::shared_ptr<TransactionModel>)> renderTransactions;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void BuildChooser();
    bool started_ = false;
};

// One avatar of the chooser; its mark shows while its toggle is on.
class AvatarScript : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Toggle> Avatar_Btn;
    int avatarId = 0;
    // The selection mark: the item's first child.
    Runtime::Node* Mark() const { return node().Child(0); }

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace Com::Zorvani::Pavrelo
