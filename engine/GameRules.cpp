// The position of the scene as the rules read it: the tokens' states and the squares' lists.
#include <algorithm>
#include <array>

#include "engine/Box.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "runtime/core/Node.h"

namespace Com::Zorvani::Pavrelo {

using Rules::Colour;

// The number is the token's position in its colour's list counted from 1, so the first entry of
// BlueMarkers is blue 1. A marker missing from its list gets the list size plus 1, a number
// TokenOf answers with nullptr.
Rules::TokenRef GameController::RefOf(const Marker& m) const {
    const bool local = m.IsLocal();
    const auto& set = local ? BlueMarkers : GreenMarkers;
    const auto at = std::find(set.begin(), set.end(), &m);
    return {local ? Colour::Blue : Colour::Green, static_cast<int>(at - set.begin()) + 1};
}

// The inverse of RefOf: number 1 reads index 0. A number below 1 or past the end of the list gives
// nullptr, so a caller that can't rule that out must test the result.
Marker* GameController::TokenOf(Rules::TokenRef t) const {
    const auto& set = t.colour == Colour::Blue ? BlueMarkers : GreenMarkers;
    return t.number >= 1 && t.number <= static_cast<int>(set.size()) ? set[t.number - 1] : nullptr;
}

// The board is built afresh from the markers on each call and nothing is cached, so an answer
// holds only until a token moves. Tokens are put in the order they stand in each square's list,
// which keeps their arrival order for the rules.
Rules::BoardState GameController::RulesBoard() const {
    Rules::BoardState board;
    std::array<bool, 2 * Board::TokensPerColour> placed{};
    auto place = [&](const Marker& m) {
        const Rules::TokenRef t = RefOf(m);
        if (!m.IsOpen() || t.number > Board::TokensPerColour || m.MovedSteps < 0 || m.MovedSteps > Board::HomeIndex)
            return;
        // Blue takes the first TokensPerColour slots and green the rest, so green 2 uses slot
        // TokensPerColour + 1. The range test above keeps the index inside the array, and the flag
        // makes a second call for the same token harmless.
        bool& done = placed[(t.colour == Colour::Blue ? 0 : Board::TokensPerColour) + (t.number - 1)];
        if (done) return;
        done = true;
        board.PutOpen(t, m.MovedSteps);
    };
    // Square by square in arrival order, each shared square once; then any open token not
    // in a square's list (between leaving one square and landing on the next).
    std::vector<bool> seen(Board::SquareCount);
    for (Colour c : {Colour::Blue, Colour::Green}) {
        const auto& path = c == Colour::Blue ? BlueMarkerPath : GreenMarkerPath;
        for (int k = 0; k < static_cast<int>(path.size()) && k < Board::PathLength; ++k) {
            const int square = Board::SquareOf(c, k);
            if (seen[square]) continue;
            seen[square] = true;
            const Box* box = path[k]->GetComponent<Box>();
            if (!box) continue;
            // A list entry counts only if the token's own step count maps to this square. A token
            // still listed on a square it has left is passed over here and picked up by the last
            // loop.
            for (const Marker* m : box->TokensOnBox)
                if (m->IsOpen() && Board::SquareOf(m->IsLocal() ? Colour::Blue : Colour::Green, m->MovedSteps) == square)
                    place(*m);
        }
    }
    for (const auto* set : {&BlueMarkers, &GreenMarkers})
        for (const Marker* m : *set) place(*m);
    return board;
}

// The turn is always described for blue, the local side, so barred can hold bare numbers without a
// colour. ContinuousSixCount and OverLappingTokens must therefore be up to date before any rule is
// asked.
Rules::Turn GameController::RulesTurn() const {
    Rules::Turn turn{Colour::Blue, ContinuousSixCount, {}};
    for (const Marker* t : OverLappingTokens) turn.barred.push_back(RefOf(*t).number);
    return turn;
}

// Builds one line of text, blue tokens first: blue 1 open at step 5 gives "BM1@5 ", a closed one
// "BM1(yard) ". The space after the last token is overwritten with the semicolon that starts the
// lives section.
std::string GameController::DescribeBoard() const {
    const Rules::BoardState board = RulesBoard();
    std::string s;
    for (Colour c : {Colour::Blue, Colour::Green})
        for (int n = 1; n <= Board::TokensPerColour; ++n) {
            const Rules::TokenState t = board.Token({c, n});
            s += (c == Colour::Blue ? "BM" : "GM") + std::to_string(n) +
                 (t.open ? "@" + std::to_string(t.steps) : std::string("(yard)")) + " ";
        }
    // Lives gone count as none left, however the last one was announced.
    s.back() = ';';
    s += " lives " + std::to_string(std::max(RemainingChances, 0)) + " " + std::to_string(std::max(opponentLives, 0));
    s += "; took " + std::to_string(GameConstants::Current().TokenCaptured) + " lost " + std::to_string(GameConstants::Current().TokenGotCaptured);
    return s;
}

}  // namespace Com::Zorvani::Pavrelo
