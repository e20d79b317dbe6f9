#include "panels/GamePlayScreenController.h"

#include <string>

#include "engine/GameConstants.h"
#include "kit/Kit.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<GamePlayScreenController>& GamePlayScreenController::instance() {
    static thread_local Runtime::Handle<GamePlayScreenController> current;
    return current;
}

void GamePlayScreenController::Awake() {
    if (!instance()) instance() = Runtime::Handle<GamePlayScreenController>(this);
}

void GamePlayScreenController::Start() { UpdateTotalCash(); }

void GamePlayScreenController::UpdateTotalCash() {
    totalCoins->text = std::to_string(GameConstants::totalCoins);
    totalGamerCash->text = std::to_string(GameConstants::gamerCash);
}

GamePlayScreenController& GamePlayScreenController::Create(Runtime::Node& bar) {
    Runtime::Node& root = Kit::Group(bar, "Balances", {{290, 0}, {480, 80}});
    auto& view = root.AddComponent<GamePlayScreenController>();
    auto balance = [&](const std::string& name, Runtime::Color icon, float x) {
        Kit::Image(root, name + "Icon", Kit::Art::Disc, {{x, 0}, {48, 48}}, {icon, true});
        return Kit::Text(root, name, "0", {{x + 110, 0}, {170, 60}}, {34});
    };
    view.totalCoins = balance("TotalCoins", Kit::Style().colour.accent, -210);
    view.totalGamerCash = balance("TotalGamerCash", Kit::Style().colour.go, 20);
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
