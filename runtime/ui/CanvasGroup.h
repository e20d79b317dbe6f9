#pragma once
#include "runtime/core/Behaviour.h"

namespace Runtime {

class Node;

// Alpha and input switches for a whole subtree.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Product of the group alphas over a node and its ancestors.
float GroupAlpha(const Node& n);
bool GroupInteractable(const Node& n);
bool GroupBlocksRaycasts(const Node& n);

}  // namespace Runtime
