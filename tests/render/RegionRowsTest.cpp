// Opaque areas become pixel rectangles: every pixel whose centre is inside, once.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "render/RegionRows.h"

namespace RenderTest {
namespace {

using Runtime::Vector2;
using Polygon = std::vector<Vector2>;

Polygon Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Every covered pixel, failing on a pixel covered twice.
std::set<std::pair<int, int>> Pixels(const std::vector<SDL_Rect>& rows) {
    std::set<std::pair<int, int>> out;
    for (const SDL_Rect& r : rows)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) EXPECT_TRUE(out.insert({x, y}).second) << x << "," << y;
    return out;
}

const SDL_Rect kView{0, 0, 100, 100};

TEST(RegionRowsTest, TakesThePixelsWhoseCentresAreInside) {
    struct Case {
        const char* what;
        Polygon outer, inner;
        std::size_t pixels;
        std::size_t rects;  // straight sides merge rows
    };
    const Case cases[] = {
        {"whole pixels", Box(10, 10, 20, 15), {}, 50, 1},
        // Pixel centres lie at .5: 10.4 .. 19.6 covers 10.5 .. 19.5, pixels 10 to 19.
        {"fractional edges", Box(10.4f, 10.4f, 19.6f, 14.6f), {}, 50, 1},
        {"edges short of the centres", Box(10.6f, 10.6f, 19.4f, 14.4f), {}, 8 * 3, 1},
        {"a frame", Box(10, 10, 20, 20), Box(12, 12, 18, 18), 100 - 36, 4},
        {"a hole touching the side", Box(10, 10, 20, 20), Box(10, 12, 15, 18), 100 - 30, 3},
        // Rows 20, 18, ... 2 pixels wide above the middle and below; the two middle rows merge.
        {"a diamond", {{50, 40}, {60, 50}, {50, 60}, {40, 50}}, {}, 220, 19},
    };
    for (const Case& c : cases) {
        std::vector<SDL_Rect> rows;
        Render::RegionRows(c.outer, c.inner, kView, rows);
        EXPECT_EQ(Pixels(rows).size(), c.pixels) << c.what;
        EXPECT_EQ(rows.size(), c.rects) << c.what;
    }
}

TEST(RegionRowsTest, StaysInsideTheView) {
    std::vector<SDL_Rect> rows;
    Render::RegionRows(Box(-1000, -5000, 1000, 5000), {}, SDL_Rect{0, 20, 100, 10}, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].y, 20);
    EXPECT_EQ(rows[0].h, 10);
    rows.clear();
    Render::RegionRows(Box(0, 200, 10, 300), {}, kView, rows);
    EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace RenderTest
