#pragma once
// Positions written as lists of open tokens, for the rules' case tables.
#include <initializer_list>
#include <string>

#include "engine/rules/BoardState.h"

namespace Com::Zorvani::Pavrelo::Rules::Testing {

inline constexpr Colour B = Colour::Blue;
inline constexpr Colour G = Colour::Green;

struct Open {
    Colour colour;
    int number;
    int steps;
};

// The tokens listed stand open on their path indexes, each square's tokens in list order;
// every other token is closed.
inline BoardState Position(std::initializer_list<Open> open) {
    BoardState b;
    for (const Open& o : open) b.PutOpen({o.colour, o.number}, o.steps);
    return b;
}

inline std::string Name(TokenRef t) {
    return std::string(t.colour == Colour::Blue ? "B" : "G") + std::to_string(t.number);
}

}  // namespace Com::Zorvani::Pavrelo::Rules::Testing
