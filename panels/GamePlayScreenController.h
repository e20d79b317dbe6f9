#pragma once
// The balance labels of the match screen: the coins and the cash balance, as the shared
// state holds them.
#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"

namespace Com::Zorvani::Pavrelo {

class GamePlayScreenController : public Runtime::Behaviour {
public:
    static Runtime::Handle<GamePlayScreenController>& instance();

    // Both labels from GameConstants::Current().totalCoins and GameConstants::Current().gamerCash.
    void UpdateTotalCash();

    // Builds the labels on the right end of `bar`, the match screen's lower bar.
    static GamePlayScreenController& Create(Runtime::Node& bar);

    Runtime::Handle<Runtime::Text> totalCoins, totalGamerCash;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(totalCoins), LUDO_FIELD(totalGamerCash)};
    }
    void Awake() override;
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
