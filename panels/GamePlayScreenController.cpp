#include "panels/GamePlayScreenController.h"

#include <string>

#include "engine/GameConstants.h"
#include "panels/PanelKit.h"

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
    if (totalCoins) totalCoins->text = std::to_string(GameConstants::totalCoins);
    if (totalGamerCash) totalGamerCash->text = std::to_string(GameConstants::gamerCash);
}

GamePlayScreenController& GamePlayScreenController::Create(Runtime::Node& bar) {
    using namespace PanelKit;
    Runtime::Node& root = Sized(bar, "Balances", {480, 80}, {290, 0});
    auto& view = root.AddComponent<GamePlayScreenController>();
    auto balance = [&](const std::string& name, Runtime::Color icon, float x) {
        Picture(root, name + "Icon", {48, 48}, {x, 0}, icon);
        Runtime::Node& value = Label(root, name, {170, 60}, {x + 110, 0}, "0", 34);
        return Runtime::Handle<Runtime::Text>(value.GetComponent<Runtime::Text>());
    };
    view.totalCoins = balance("TotalCoins", Runtime::Color::Hex(0xf2c94c), -210);
    view.totalGamerCash = balance("TotalGamerCash", Runtime::Color::Hex(0x27ae60), 20);
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
