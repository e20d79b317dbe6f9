/*
 * Keeps two views of the board in step: each token's state, and for each square the list of tokens
 * on it. An open token stands in one list and a closed one in none, so PutOpen and Move change
 * both views together, using Leave to take a token off its old square. New arrivals go to the end
 * of a list, and VictimAt relies on that order.
 */
#include "engine/rules/BoardState.h"

#include <algorithm>

namespace Com::Zorvani::Pavrelo::Rules {

using Board::SquareKind;

void BoardState::PutOpen(TokenRef t, int steps) {
    TokenState& s = Mutable(t);
    if (s.open) Leave(t, Board::SquareOf(t.colour, s.steps));
    s = {true, steps};
    squares_[Board::SquareOf(t.colour, steps)].push_back(t);
}

bool BoardState::IsOpenMovable(TokenRef t, int d) const {
    const TokenState& s = Token(t);
    // Home needs an exact count: from 53 a 3 reaches 56, while a 4 is refused.
    return s.open && s.steps + d <= Board::HomeIndex;
}

bool BoardState::Overlaps(TokenRef t, int d) const {
    if (!IsOpenMovable(t, d)) return false;
    const int target = Token(t).steps + d;
    if (Board::KindOf(t.colour, target) != SquareKind::Plain) return false;
    const auto& there = On(Board::SquareOf(t.colour, target));
    return std::any_of(there.begin(), there.end(), [&](TokenRef o) { return o != t && o.colour == t.colour; });
}

int BoardState::ClosedCount(Colour c) const {
    const auto& set = tokens_[Index(c)];
    return static_cast<int>(std::count_if(set.begin(), set.end(), [](const TokenState& s) { return !s.open; }));
}

int BoardState::HomeCount(Colour c) const {
    const auto& set = tokens_[Index(c)];
    return static_cast<int>(
        std::count_if(set.begin(), set.end(), [](const TokenState& s) { return s.open && s.steps == Board::HomeIndex; }));
}

bool BoardState::AnyOpenMovable(Colour c, int d) const {
    for (int n = 1; n <= Board::TokensPerColour; ++n)
        if (IsOpenMovable({c, n}, d)) return true;
    return false;
}

std::optional<TokenRef> BoardState::VictimAt(int square, Colour mover) const {
    if (square < Board::TrackLength && Board::IsSafeTrackSquare(square)) return std::nullopt;
    if (square >= Board::TrackLength) return std::nullopt;  // a colour's own squares: nobody else comes there
    // The earliest arrival of the other colour is taken; any others on the square stay.
    for (TokenRef o : On(square))
        if (o.colour != mover) return o;
    return std::nullopt;
}

void BoardState::Leave(TokenRef t, int square) {
    auto& list = squares_[square];
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}

MoveResult BoardState::Move(TokenRef t, int d) {
    TokenState& s = Mutable(t);
    MoveResult r{.token = t, .dice = d};
    if (!s.open) {
        r.opened = true;
        r.from = -1;
        r.to = 0;
        // The start square is a safe one, so there is no victim to look for.
        PutOpen(t, 0);  // opening captures nothing
        return r;
    }
    r.from = s.steps;
    r.to = s.steps + d;
    Leave(t, Board::SquareOf(t.colour, s.steps));
    s.steps = r.to;
    // A green token going from 24 to 28 lands on track square (26 + 28) % 52 = 2, where a blue one
    // can be captured.
    const int square = Board::SquareOf(t.colour, r.to);
    squares_[square].push_back(t);
    r.home = r.to == Board::HomeIndex;
    if (auto victim = VictimAt(square, t.colour)) {
        r.captured = victim;
        Leave(*victim, square);
        // Back to closed with 0 steps, matching its removal from the square's list.
        Mutable(*victim) = {};
    }
    return r;
}

}  // namespace Com::Zorvani::Pavrelo::Rules
