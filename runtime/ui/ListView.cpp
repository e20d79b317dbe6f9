/*
 * Shows a long list with a small pool of row nodes that are moved and bound again as the view
 * scrolls. ReloadData sizes the content for all items, EnsureRows grows the pool to fill the view,
 * and Refresh gives the visible items to the rows. Refresh runs on scroll events, on a changed
 * view height and after a reload, and does nothing until a load has succeeded. The vectors rows_
 * and bound_ run in parallel: bound_ holds the item each row shows, or -1.
 */
#include "runtime/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Node.h"
#include "runtime/ui/ScrollRect.h"

namespace Runtime {

ScrollRect* ListView::Scroll() const { return node().GetComponent<ScrollRect>(); }

void ListView::OnEnable() {
    if (ScrollRect* s = Scroll()) listener_ = s->onValueChanged.AddListener([this](Vector2) { Refresh(false); });
    // A load that lacks its source or content leaves loaded_ false, so the next enable tries
    // again.
    if (!loaded_) ReloadData();
}

void ListView::OnDisable() {
    if (ScrollRect* s = Scroll(); s && listener_) s->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
}

void ListView::Update() {
    if (node().Size().y != viewHeight_) Refresh(false);
}

void ListView::ReloadData() {
    ScrollRect* s = Scroll();
    if (!s || !s->content || !dataSource) return;
    loaded_ = true;
    count_ = std::max(0, dataSource->RowCount());
    Node& content = *s->content;
    content.rect.anchorMin = {0, 1};
    content.rect.anchorMax = {1, 1};
    content.rect.pivot = {0, 1};
    // The last row has no gap after it: 5 rows at a pitch of 110 with spacing 10 need 540.
    content.rect.sizeDelta = {0, count_ > 0 ? count_ * Pitch() - spacing : 0};
    content.rect.anchoredPosition.x = 0;
    // A shorter list may leave the view past its new end.
    s->SetVerticalNormalizedPosition(s->VerticalNormalizedPosition());
    Refresh(true);
}

void ListView::EnsureRows() {
    viewHeight_ = node().Size().y;
    // A view of 500 at a pitch of 110 needs 5 rows, plus one because a scrolled view can cut a row
    // at both ends.
    auto needed = static_cast<std::size_t>(std::max(0.f, std::ceil(viewHeight_ / Pitch()))) + 1;
    ScrollRect* s = Scroll();
    while (rows_.size() < needed && s && s->content && dataSource) {
        std::unique_ptr<Node> made = dataSource->MakeRow();
        // Keeps the rows made so far; Refresh copes with a smaller pool, even an empty one.
        if (!made) break;
        made->rect.anchorMin = {0, 1};
        made->rect.anchorMax = {1, 1};
        made->rect.pivot = {0.5f, 1};
        made->rect.sizeDelta = {0, rowHeight};
        rows_.push_back(&s->content->AddChild(std::move(made)));
        bound_.push_back(-1);
    }
}

void ListView::Refresh(bool rebindAll) {
    ScrollRect* s = Scroll();
    if (!s || !s->content || !dataSource || !loaded_) return;
    if (node().Size().y != viewHeight_ || rows_.empty()) EnsureRows();
    const int pool = static_cast<int>(rows_.size());
    if (pool == 0) return;
    float offset = std::max(0.f, s->content->rect.anchoredPosition.y);
    // Every row is in use while the list is long enough; near the end the run stops at the
    // last item instead of leaving rows idle.
    first_ = std::clamp(static_cast<int>(offset / Pitch()), 0, std::max(0, count_ - pool));
    for (int i = first_; i < first_ + pool; ++i) {
        // An item keeps its slot while it stays in range. With 6 rows, moving from items 2..7 to
        // 3..8 binds only item 8, in slot 2, which item 2 has left.
        const int slot = i % pool;
        Node& row = *rows_[static_cast<std::size_t>(slot)];
        // Reached only when the list has fewer items than the pool has rows.
        if (i >= count_) {
            if (row.ActiveSelf()) row.SetActive(false);
            bound_[static_cast<std::size_t>(slot)] = -1;
            continue;
        }
        if (!row.ActiveSelf()) row.SetActive(true);
        row.rect.anchoredPosition = {0, -static_cast<float>(i) * Pitch()};
        if (rebindAll || bound_[static_cast<std::size_t>(slot)] != i) {
            // Recorded before the call, so RowFor already finds this row from inside BindRow.
            bound_[static_cast<std::size_t>(slot)] = i;
            dataSource->BindRow(row, i);
            ++binds_;
        }
    }
}

void ListView::ScrollToIndex(int index) {
    ScrollRect* s = Scroll();
    if (!s || !s->content) return;
    float slack = std::max(0.f, s->content->Size().y - node().Size().y);
    // The last items cannot reach the top of the view, so the target stops at the slack.
    float target = std::clamp(static_cast<float>(std::clamp(index, 0, std::max(0, count_ - 1))) * Pitch(), 0.f, slack);
    // Position 1 is the top: a target of 220 with a slack of 1000 gives 0.78. Content that fits in
    // the view stays at 1.
    s->SetVerticalNormalizedPosition(slack > 0 ? 1 - target / slack : 1);
}

// Returns null for an item that no row shows at the moment. The index test keeps -1 from matching
// unbound rows.
Node* ListView::RowFor(int index) const {
    for (std::size_t k = 0; k < rows_.size(); ++k)
        if (bound_[k] == index && index >= 0) return rows_[k];
    return nullptr;
}

}  // namespace Runtime
