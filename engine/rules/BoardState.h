#pragma once
// Where the eight tokens of a match stand, and what a move does to them. Each square keeps
// its tokens in arrival order, as the captures read them. A token is closed (in its yard)
// or open at an index of its own colour's path; a token at the home index has arrived.
#include <array>
#include <optional>
#include <vector>

#include "engine/rules/BoardGeometry.h"

namespace Com::Zorvani::Pavrelo::Rules {

using Board::Colour;

struct TokenRef {
    Colour colour = Colour::Blue;
    int number = 1;  // 1..4
    bool operator==(const TokenRef&) const = default;
};

struct TokenState {
    bool open = false;
    int steps = 0;  // index on the colour's path; 0 while closed
    bool operator==(const TokenState&) const = default;
};

// What one move did.
struct MoveResult {
    TokenRef token;
    int dice = 0;
    bool opened = false;              // a closed token came out onto its start square
    int from = -1, to = 0;            // path indexes; -1 is the yard
    std::optional<TokenRef> captured; // sent back to its yard
    bool home = false;                // it arrived on its home square
};

class BoardState {
public:
    const TokenState& Token(TokenRef t) const { return tokens_[Index(t.colour)][t.number - 1]; }
    // The tokens on a square (Board::SquareOf), in arrival order.
    const std::vector<TokenRef>& On(int square) const { return squares_[square]; }

    // Puts an open token on its path index, after whatever stands there (setting up a
    // position, or copying one square by square in its own order).
    void PutOpen(TokenRef t, int steps);

    // Open and able to go d squares without passing home.
    bool IsOpenMovable(TokenRef t, int d) const;
    // An open-movable token whose target is a plain square that already holds a token of
    // its own colour: the dice is not let to show such a move.
    bool Overlaps(TokenRef t, int d) const;
    int ClosedCount(Colour c) const;
    int HomeCount(Colour c) const;
    bool AnyOpen(Colour c) const { return ClosedCount(c) < Board::TokensPerColour; }
    bool AnyOpenMovable(Colour c, int d) const;

    // The token a mover landing on `square` captures: on a square that is not safe, the
    // first token there of the other colour in arrival order. None on safe and home squares.
    std::optional<TokenRef> VictimAt(int square, Colour mover) const;

    // Opens a closed token with a six, or steps an open one d squares and lands it,
    // capturing as VictimAt says. The caller has checked the move is allowed.
    MoveResult Move(TokenRef t, int d);

    bool operator==(const BoardState&) const = default;

private:
    static int Index(Colour c) { return c == Colour::Blue ? 0 : 1; }
    TokenState& Mutable(TokenRef t) { return tokens_[Index(t.colour)][t.number - 1]; }
    void Leave(TokenRef t, int square);

    std::array<std::array<TokenState, Board::TokensPerColour>, 2> tokens_{};
    std::array<std::vector<TokenRef>, Board::SquareCount> squares_{};
};

}  // namespace Com::Zorvani::Pavrelo::Rules
