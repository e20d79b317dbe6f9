/*
 * Checks that the board functions describe one consistent cross-shaped board for two colours. A
 * colour's own path indices, the track indices both colours share and the numbers given to squares
 * are compared with each other and with grid cells. Green's expected cells mostly come from
 * turning blue's by half a turn. The tests share no state and can run in any order.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/rules/BoardGeometry.h"

using namespace Com::Zorvani::Pavrelo::Board;

namespace {
// A half turn about the centre: blue's start {6, 1} becomes green's {8, 13}.
Cell Turned(Cell c) { return {GridSize - 1 - c.col, GridSize - 1 - c.row}; }
}  // namespace

TEST(Board, TrackIsOneClosedLoopOfNeighbouringSquares) {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < TrackLength; ++i) {
        // On the last pass i + 1 equals TrackLength, so TrackCell has to wrap to the first square;
        // that closes the loop.
        Cell a = TrackCell(i), b = TrackCell(i + 1);
        seen.insert({int(a.col), int(a.row)});
        // The larger axis difference lets a diagonal step count as one, which the track needs to
        // get round the centre's corners.
        float step = std::max(std::fabs(a.col - b.col), std::fabs(a.row - b.row));
        EXPECT_EQ(step, 1) << "square " << i << " to " << i + 1;
        // Only the cross's arms: never inside a yard corner or the centre.
        bool inArm = (a.col >= 6 && a.col <= 8) || (a.row >= 6 && a.row <= 8);
        bool inCentre = a.col >= 6 && a.col <= 8 && a.row >= 6 && a.row <= 8;
        EXPECT_TRUE(inArm && !inCentre) << i;
    }
    EXPECT_EQ(seen.size(), std::size_t(TrackLength));
}

TEST(Board, PathsMirrorIndexByIndexAndShareTheTrack) {
    for (int k = 0; k < PathLength; ++k) {
        EXPECT_EQ(PathCell(Colour::Green, k), Turned(PathCell(Colour::Blue, k))) << k;
        EXPECT_EQ(KindOf(Colour::Green, k), KindOf(Colour::Blue, k)) << k;
    }
    // The green start is 26 squares on from blue's; blue k and green k-26 are one square.
    EXPECT_EQ(TrackIndexOf(Colour::Green, 0), 26);
    // From k = 26, where green's index is 0, up to the last track square of blue's path.
    for (int k = 26; k < TrackSquaresPerPath; ++k)
        EXPECT_EQ(TrackIndexOf(Colour::Blue, k), TrackIndexOf(Colour::Green, k - 26));
    // The home columns and homes are each colour's own.
    for (int k = TrackSquaresPerPath; k < PathLength; ++k) {
        EXPECT_EQ(TrackIndexOf(Colour::Blue, k), -1);
        EXPECT_NE(PathCell(Colour::Blue, k), PathCell(Colour::Green, k));
    }
    // The last track square comes just before the colour's home column.
    EXPECT_EQ(TrackIndexOf(Colour::Blue, 50), 50);
    // 26 + 50 = 76, which wraps round the 52 track squares to 24.
    EXPECT_EQ(TrackIndexOf(Colour::Green, 50), 24);
}

TEST(Board, SafeSquaresAreStartsEightOnAndHomeColumns) {
    std::vector<int> safeTrack;
    for (int i = 0; i < TrackLength; ++i)
        if (IsSafeTrackSquare(i)) safeTrack.push_back(i);
    // Starts lie 13 apart, and each has a second safe square eight on: 13 + 8 = 21, 39 + 8 = 47.
    EXPECT_EQ(safeTrack, (std::vector<int>{0, 8, 13, 21, 26, 34, 39, 47}));
    EXPECT_EQ(KindOf(Colour::Blue, 0), SquareKind::Safe);
    EXPECT_EQ(KindOf(Colour::Blue, 8), SquareKind::Safe);
    EXPECT_EQ(KindOf(Colour::Blue, 1), SquareKind::Plain);
    for (int k = TrackSquaresPerPath; k < HomeIndex; ++k) EXPECT_EQ(KindOf(Colour::Blue, k), SquareKind::Safe);
    EXPECT_EQ(KindOf(Colour::Blue, HomeIndex), SquareKind::Home);
    EXPECT_EQ(HomeIndex, 56);
}

TEST(Board, StartSquaresTouchTheirYards) {
    Cell blueStart = PathCell(Colour::Blue, 0), greenStart = PathCell(Colour::Green, 0);
    EXPECT_EQ(blueStart, (Cell{6, 1}));
    EXPECT_EQ(greenStart, (Cell{8, 13}));
    for (int i = 1; i <= TokensPerColour; ++i) {
        Cell b = YardSlot(Colour::Blue, i);
        EXPECT_TRUE(b.col < 6 && b.row < 6);
        EXPECT_EQ(YardSlot(Colour::Green, i), Turned(b));
    }
}

TEST(Board, EverySquareHasOneNumberSharedByBothPathsOnTheTrack) {
    std::set<int> numbers;
    for (Colour c : {Colour::Blue, Colour::Green})
        for (int k = 0; k < PathLength; ++k) {
            const int n = SquareOf(c, k);
            ASSERT_GE(n, 0);
            ASSERT_LT(n, SquareCount);
            numbers.insert(n);
            if (TrackIndexOf(c, k) >= 0) {
                EXPECT_EQ(n, TrackIndexOf(c, k));
            }
        }
    // With the range check above, this proves the numbering has no gaps. Blue's path never reaches
    // track square 51; green's does, at index 25.
    EXPECT_EQ(numbers.size(), std::size_t(SquareCount));
    EXPECT_EQ(SquareOf(Colour::Blue, 26), SquareOf(Colour::Green, 0)) << "green starts on blue's 26";
    EXPECT_NE(SquareOf(Colour::Blue, HomeIndex), SquareOf(Colour::Green, HomeIndex));
}
