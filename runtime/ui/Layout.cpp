#include "runtime/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "runtime/core/Node.h"

namespace Runtime {

namespace {
thread_local std::vector<LayoutGroup*> liveGroups;

int Depth(const Node& n) {
    int d = 0;
    for (const Node* p = n.Parent(); p; p = p->Parent()) ++d;
    return d;
}
}  // namespace

void LayoutGroup::OnEnable() { liveGroups.push_back(this); }
void LayoutGroup::OnDisable() { std::erase(liveGroups, this); }

Vector2 LayoutGroup::PreferredSize() const {
    float main = 0, cross = 0;
    int count = 0;
    for (std::size_t i = 0; i < node().ChildCount(); ++i) {
        Node* c = node().Child(i);
        if (!c->ActiveSelf()) continue;
        Vector2 s = c->Size();
        Vector3 k = c->rect.localScale;
        float along = IsVertical() ? s.y * k.y : s.x * k.x;
        float across = IsVertical() ? s.x * k.x : s.y * k.y;
        main += along;
        cross = std::max(cross, across);
        ++count;
    }
    if (count > 1) main += spacing * static_cast<float>(count - 1);
    if (IsVertical()) return {cross + padding.left + padding.right, main + padding.top + padding.bottom};
    return {main + padding.left + padding.right, cross + padding.top + padding.bottom};
}

void LayoutGroup::Arrange() {
    Vector2 area = node().Size();
    Vector2 pref = PreferredSize();
    // Offset of the whole run along the main axis for centred or end alignment.
    float slack = IsVertical() ? area.y - pref.y : area.x - pref.x;
    float lead = childAlignment == Alignment::Center ? slack / 2 : childAlignment == Alignment::End ? slack : 0;
    float cursor = (IsVertical() ? padding.top : padding.left) + std::max(0.f, lead);
    for (std::size_t i = 0; i < node().ChildCount(); ++i) {
        Node* c = node().Child(i);
        if (!c->ActiveSelf()) continue;
        Vector2 s = c->Size();
        Vector3 k = c->rect.localScale;
        float w = s.x * k.x, h = s.y * k.y;
        c->rect.anchorMin = c->rect.anchorMax = {0, 1};
        float x, y;  // top-left corner of the child, measured right and down from the area's top-left
        if (IsVertical()) {
            float room = area.x - padding.left - padding.right - w;
            x = padding.left + (childAlignment == Alignment::Center ? room / 2 : childAlignment == Alignment::End ? room : 0);
            y = cursor;
            cursor += h + spacing;
        } else {
            float room = area.y - padding.top - padding.bottom - h;
            y = padding.top + (childAlignment == Alignment::Center ? room / 2 : childAlignment == Alignment::End ? room : 0);
            x = cursor;
            cursor += w + spacing;
        }
        c->rect.anchoredPosition = {x + c->rect.pivot.x * w, -(y + (1 - c->rect.pivot.y) * h)};
    }
}

void RunLayout() {
    if (liveGroups.empty()) return;
    std::sort(liveGroups.begin(), liveGroups.end(),
              [](LayoutGroup* a, LayoutGroup* b) { return Depth(a->node()) > Depth(b->node()); });
    for (LayoutGroup* g : liveGroups) {
        if (auto* fit = g->node().GetComponent<ContentSizeFitter>(); fit && fit->Enabled()) {
            Vector2 pref = g->PreferredSize(), now = g->node().Size();
            g->node().SetSize({fit->fitHorizontal ? pref.x : now.x, fit->fitVertical ? pref.y : now.y});
        }
        g->Arrange();
    }
}

}  // namespace Runtime
