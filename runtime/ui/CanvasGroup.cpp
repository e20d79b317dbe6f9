/*
 * Combines the enabled groups on a node and its ancestors into one alpha and two switches, walking
 * up the parents afresh on each call.
 */
#include "runtime/ui/CanvasGroup.h"

#include "runtime/core/Node.h"

namespace Runtime {

namespace {
template <class F>
void ForEachGroup(const Node& n, F f) {
    for (const Node* p = &n; p; p = p->Parent())
        if (auto* g = p->GetComponent<CanvasGroup>(); g && g->Enabled()) f(*g);
}
}  // namespace

// Nested alphas multiply: 0.5 inside 0.5 gives 0.25; with no group the result is 1.
float GroupAlpha(const Node& n) {
    float a = 1;
    ForEachGroup(n, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool GroupInteractable(const Node& n) {
    bool ok = true;
    ForEachGroup(n, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool GroupBlocksRaycasts(const Node& n) {
    bool ok = true;
    ForEachGroup(n, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace Runtime
