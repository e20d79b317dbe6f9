/*
 * Puts two balances on a bar and keeps their amounts in step with the shared GameConstants state.
 * Create lays out caption, icon and a placeholder "0" for each; Start then writes the real figures
 * through UpdateTotalCash. The labels do not watch the state, so whoever changes a balance calls
 * UpdateTotalCash again, reaching it through instance().
 */
#include "panels/GamePlayScreenController.h"

#include <string>

#include "engine/GameConstants.h"
#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"

namespace Com::Zorvani::Pavrelo {

Runtime::Handle<GamePlayScreenController>& GamePlayScreenController::instance() {
    static Runtime::DeviceValue<Runtime::Handle<GamePlayScreenController>> current;
    return current;
}

void GamePlayScreenController::Awake() {
    // The first to wake takes the slot; a later one leaves it alone while that handle still tests
    // true.
    if (!instance()) instance() = Runtime::Handle<GamePlayScreenController>(this);
}

void GamePlayScreenController::Start() { UpdateTotalCash(); }

void GamePlayScreenController::UpdateTotalCash() {
    totalCoins->text = std::to_string(GameConstants::Current().totalCoins);
    totalGamerCash->text = std::to_string(GameConstants::Current().gamerCash);
}

GamePlayScreenController& GamePlayScreenController::Create(Runtime::Node& bar) {
    Runtime::Node& root = Kit::Group(bar, "Balances", {{290, 0}, {480, 80}});
    auto& view = root.AddComponent<GamePlayScreenController>();
    // Each balance: its name, its icon, the amount (left of the bar's centre is the stakes').
    const Kit::StyleTable& style = Kit::Style();
    auto balance = [&](const std::string& name, const std::string& textName, const std::string& caption,
                       float captionWidth, const char* icon, float x) {
        // Boxes are centred on their position, so the caption ends 22 left of the icon's centre:
        // for "Coins", -265 - 22 - 43 = -330, spanning -373 to -287, with the icon starting at
        // -282.
        Kit::Text(root, name + "Caption", caption, {{x - 22 - captionWidth / 2, 0}, {captionWidth, 60}},
                  {style.type.caption, false, style.colour.caption});
        Kit::Image(root, name + "Icon", icon, {{x, 0}, {34, 34}}, {Runtime::Color::White(), true});
        return Kit::Text(root, textName, "0", {{x + 72, 0}, {105, 60}},
                         {style.type.value, true, style.colour.text, Runtime::Text::Align::MiddleLeft});
    };
    view.totalCoins = balance("TotalCoins", "totalCoins", "Coins", 86, Kit::Art::Coin, -265);
    view.totalGamerCash = balance("TotalGamerCash", "totalGamerCash", "Dizud Eroz", 170, Kit::Art::Gem, 52);
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
