#include "render/RegionRows.h"

#include <algorithm>
#include <cmath>

namespace Render {

namespace {

// Where each pixel row from `first` on crosses a convex polygon: every edge visits only
// the rows it spans, so the work grows with the rows and the edges, not their product.
class RowCrossings {
public:
    void Of(const std::vector<Runtime::Vector2>& poly, int firstRow, int lastRow) {
        first_ = firstRow;
        std::size_t rows = lastRow >= firstRow ? static_cast<std::size_t>(lastRow - firstRow + 1) : 0;
        left_.assign(rows, 1e30f);
        right_.assign(rows, -1e30f);
        std::size_t n = poly.size() >= 3 ? poly.size() : 0;
        for (std::size_t i = 0; i < n; ++i) {
            auto a = poly[i], b = poly[(i + 1) % n];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            // Rows whose centre (y + 0.5) lies in [a.y, b.y).
            int r0 = std::max(firstRow, static_cast<int>(std::ceil(a.y - 0.5f)));
            int r1 = std::min(lastRow, static_cast<int>(std::ceil(b.y - 0.5f)) - 1);
            float slope = (b.x - a.x) / (b.y - a.y);
            for (int y = r0; y <= r1; ++y) {
                float x = a.x + (static_cast<float>(y) + 0.5f - a.y) * slope;
                auto k = static_cast<std::size_t>(y - firstRow);
                left_[k] = std::min(left_[k], x);
                right_[k] = std::max(right_[k], x);
            }
        }
    }

    // The pixels of row y whose centres lie inside: [x0, x1], or x1 < x0.
    void Span(int y, int& x0, int& x1) const {
        auto k = static_cast<std::size_t>(y - first_);
        if (y < first_ || k >= left_.size() || right_[k] < left_[k]) {
            x0 = 1, x1 = 0;
            return;
        }
        x0 = static_cast<int>(std::ceil(left_[k] - 0.5f));
        x1 = static_cast<int>(std::floor(right_[k] - 0.5f));
    }

private:
    std::vector<float> left_, right_;
    int first_ = 0;
};

void AddRow(int y, int x0, int x1, std::vector<SDL_Rect>& rows) {
    if (x1 < x0) return;
    // A span equal to one that ended on the row above extends it (the area's left and
    // right parts are the last two rectangles).
    for (std::size_t k = rows.size(), seen = 0; k-- > 0 && seen < 2; ++seen) {
        SDL_Rect& r = rows[k];
        if (r.x == x0 && r.w == x1 - x0 + 1 && r.y + r.h == y) {
            ++r.h;
            return;
        }
    }
    rows.push_back({x0, y, x1 - x0 + 1, 1});
}

}  // namespace

void RegionRows(const std::vector<Runtime::Vector2>& outer, const std::vector<Runtime::Vector2>& inner,
                const SDL_Rect& view, std::vector<SDL_Rect>& rows) {
    if (outer.size() < 3) return;
    float minY = 1e30f, maxY = -1e30f;
    for (auto p : outer) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    int first = std::max(view.y, static_cast<int>(std::ceil(minY - 0.5f)));
    int last = std::min(view.y + view.h - 1, static_cast<int>(std::floor(maxY - 0.5f)));
    if (last < first) return;
    static thread_local RowCrossings outerRows, innerRows;
    outerRows.Of(outer, first, last);
    innerRows.Of(inner, first, last);
    for (int y = first; y <= last; ++y) {
        int x0, x1, i0, i1;
        outerRows.Span(y, x0, x1);
        if (x1 < x0) continue;
        innerRows.Span(y, i0, i1);
        if (i1 < i0 || i1 < x0 || i0 > x1) {
            AddRow(y, x0, x1, rows);
        } else {  // the row minus the hole: a left and a right part
            AddRow(y, x0, std::min(x1, i0 - 1), rows);
            AddRow(y, std::max(x0, i1 + 1), x1, rows);
        }
    }
}

}  // namespace Render
