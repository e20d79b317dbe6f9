#pragma once
// One square of a path. The common track's squares are shared by both colours' paths.
#include <vector>

#include "runtime/core/Behaviour.h"

namespace Com::Zorvani::Pavrelo {

class Marker;

class Box : public Runtime::Behaviour {
public:
    std::vector<Marker*> TokensOnBox;  // in arrival order

    void Remove(Marker* m) { std::erase(TokensOnBox, m); }
};

}  // namespace Com::Zorvani::Pavrelo
