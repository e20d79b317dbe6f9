#include "runtime/ui/ScrollRect.h"

#include <algorithm>

#include "runtime/core/Node.h"

namespace Runtime {

// The content is anchored at the viewport's top-left; position 0..1 maps the slack
// (content larger than the viewport) on each axis.
Vector2 ScrollRect::NormalizedPosition() const {
    if (!content) return {0, 1};
    Vector2 view = node().Size(), size = content->Size();
    Vector2 slack{std::max(0.f, size.x - view.x), std::max(0.f, size.y - view.y)};
    Vector2 p = content->rect.anchoredPosition;
    float x = slack.x > 0 ? std::clamp(-p.x / slack.x, 0.f, 1.f) : 0.f;
    float y = slack.y > 0 ? std::clamp(1 - p.y / slack.y, 0.f, 1.f) : 1.f;
    return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    if (!content) return;
    Vector2 view = node().Size(), size = content->Size();
    Vector2 slack{std::max(0.f, size.x - view.x), std::max(0.f, size.y - view.y)};
    n.x = std::clamp(n.x, 0.f, 1.f);
    n.y = std::clamp(n.y, 0.f, 1.f);
    content->rect.anchoredPosition = {horizontal ? -n.x * slack.x : content->rect.anchoredPosition.x,
                                      vertical ? (1 - n.y) * slack.y : content->rect.anchoredPosition.y};
}

void ScrollRect::ScrollBy(Vector2 d) {
    if (!content) return;
    Vector2 view = node().Size(), size = content->Size();
    Vector2 slack{std::max(0.f, size.x - view.x), std::max(0.f, size.y - view.y)};
    auto& p = content->rect.anchoredPosition;
    if (horizontal) p.x = std::clamp(p.x + d.x, -slack.x, 0.f);
    if (vertical) p.y = std::clamp(p.y + d.y, 0.f, slack.y);
}

}  // namespace Runtime
