/*
 * Places the children of layout groups in rows or columns, redoing only the groups whose inputs or
 * results changed. Enabled groups register in a per-thread list, which RunLayout keeps sorted by
 * depth so that inner groups settle before the outer ones that read their sizes. For each group it
 * compares a digest with the stored one, applies the size fitter, arranges the children and stores
 * a new digest.
 */
#include "runtime/ui/Layout.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/core/Node.h"

namespace Runtime {

namespace {
thread_local std::vector<LayoutGroup*> liveGroups;
thread_local bool groupsSorted = true;

// FNV-1a over the bits of the values.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void Add(std::uint32_t v) {
        for (int i = 0; i < 4; ++i, v >>= 8) h = (h ^ (v & 0xff)) * 1099511628211ull;
    }
    void Add(float f) {
        std::uint32_t bits;
        // Copies the raw bits, so 0 and -0 count as different; that costs one extra arrangement at
        // most.
        std::memcpy(&bits, &f, sizeof bits);
        Add(bits);
    }
    void Add(Vector2 v) { Add(v.x), Add(v.y); }
};

int Depth(const Node& n) {
    int d = 0;
    for (const Node* p = n.Parent(); p; p = p->Parent()) ++d;
    return d;
}
}  // namespace

void LayoutGroup::OnEnable() {
    liveGroups.push_back(this);
    groupsSorted = false;
    dirty_ = true;
}
// The list holds plain pointers, so a group must leave it before it goes away. Erasing keeps the
// order of the rest, so no new sort is needed.
void LayoutGroup::OnDisable() { std::erase(liveGroups, this); }

std::uint64_t LayoutGroup::Fingerprint() const {
    Digest d;
    d.Add(node().Size());
    d.Add(padding.left), d.Add(padding.right), d.Add(padding.top), d.Add(padding.bottom);
    d.Add(spacing);
    // Alignment takes the values 0 to 2, so the 16 for vertical cannot collide with them.
    d.Add(static_cast<std::uint32_t>(childAlignment) | (IsVertical() ? 16u : 0u));
    if (auto* fit = node().GetComponent<ContentSizeFitter>())
        d.Add((fit->Enabled() ? 1u : 0u) | (fit->fitHorizontal ? 2u : 0u) | (fit->fitVertical ? 4u : 0u));
    d.Add(static_cast<std::uint32_t>(node().ChildCount()));
    for (std::size_t i = 0; i < node().ChildCount(); ++i) {
        const Node* c = node().Child(i);
        d.Add(c->ActiveSelf() ? 1u : 0u);
        // A hidden child adds only its flag: resizing it triggers nothing, while showing it does.
        if (!c->ActiveSelf()) continue;
        const RectTransform& r = c->rect;
        d.Add(c->Size());
        d.Add(Vector2{r.localScale.x, r.localScale.y});
        d.Add(r.pivot);
        d.Add(r.anchorMin), d.Add(r.anchorMax), d.Add(r.anchoredPosition);  // what Arrange writes
    }
    return d.h;
}

// Adds up scaled sizes along the main axis and takes the largest across it. A column of children
// 100 and 50 high, with spacing 10 and padding 5 above and below, is 150 + 10 + 10 = 170 high.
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
    // With an area of 300 and a preferred size of 200, Center starts 50 in and End 100. Clamping
    // at 0 makes a run that is too long start at the padding and overflow at its end.
    float cursor = (IsVertical() ? padding.top : padding.left) + std::max(0.f, lead);
    for (std::size_t i = 0; i < node().ChildCount(); ++i) {
        Node* c = node().Child(i);
        if (!c->ActiveSelf()) continue;
        Vector2 s = c->Size();
        Vector3 k = c->rect.localScale;
        float w = s.x * k.x, h = s.y * k.y;
        // Both anchors go to the parent's top-left corner, the origin for x and y below.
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
        // Moves from the corner to the pivot and flips y, which points up. A 100 by 40 child at
        // (10, 20) with a centred pivot gets (60, -40).
        c->rect.anchoredPosition = {x + c->rect.pivot.x * w, -(y + (1 - c->rect.pivot.y) * h)};
    }
}

void RunLayout() {
    if (liveGroups.empty()) return;
    // The order (innermost first) changes only when groups come, or move to another parent.
    for (LayoutGroup* g : liveGroups) groupsSorted = groupsSorted && g->sortedUnder_ == g->node().Parent();
    if (!groupsSorted) {
        // Deepest first, so an inner group's fitter has set its size before the outer group
        // measures it.
        std::stable_sort(liveGroups.begin(), liveGroups.end(),
                         [](LayoutGroup* a, LayoutGroup* b) { return Depth(a->node()) > Depth(b->node()); });
        for (LayoutGroup* g : liveGroups) g->sortedUnder_ = g->node().Parent();
        groupsSorted = true;
    }
    for (LayoutGroup* g : liveGroups) {
        std::uint64_t now = g->Fingerprint();
        if (!g->dirty_ && now == g->fingerprint_) continue;
        // The fitter goes before Arrange, which reads the node's size to align the children.
        if (auto* fit = g->node().GetComponent<ContentSizeFitter>(); fit && fit->Enabled()) {
            Vector2 pref = g->PreferredSize(), size = g->node().Size();
            g->node().SetSize({fit->fitHorizontal ? pref.x : size.x, fit->fitVertical ? pref.y : size.y});
        }
        g->Arrange();
        ++g->arranged_;
        g->dirty_ = false;
        // Taken again because the steps above changed values that it covers; storing the earlier
        // digest would make the next pass arrange once more.
        g->fingerprint_ = g->Fingerprint();
    }
}

}  // namespace Runtime
