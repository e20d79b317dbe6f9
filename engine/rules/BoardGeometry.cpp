#include "engine/rules/BoardGeometry.h"

#include <vector>

namespace Com::Zorvani::Pavrelo::Board {

namespace {

// Walks the outline of the cross clockwise, starting at blue's start square (6, 1).
std::array<Cell, TrackLength> MakeTrack() {
    std::vector<Cell> t;
    auto run = [&](int c0, int r0, int dc, int dr, int n) {
        for (int i = 0; i < n; ++i) t.push_back({float(c0 + dc * i), float(r0 + dr * i)});
    };
    run(6, 1, 0, 1, 5);    // up the left lane of the bottom arm
    run(5, 6, -1, 0, 6);   // out along the lower lane of the left arm
    run(0, 7, 0, 1, 1);    // round its end
    run(0, 8, 1, 0, 6);    // back in along its upper lane
    run(6, 9, 0, 1, 6);    // up the left lane of the top arm
    run(7, 14, 1, 0, 1);   // round its end
    run(8, 14, 0, -1, 6);  // down its right lane
    run(9, 8, 1, 0, 6);    // out along the upper lane of the right arm
    run(14, 7, 0, -1, 1);  // round its end
    run(14, 6, -1, 0, 6);  // back in along its lower lane
    run(8, 5, 0, -1, 6);   // down the right lane of the bottom arm
    run(7, 0, -1, 0, 2);   // round its end, back to the square before blue's start
    std::array<Cell, TrackLength> out{};
    for (int i = 0; i < TrackLength; ++i) out[i] = t[i];
    return out;
}

const std::array<Cell, TrackLength>& Track() {
    static const std::array<Cell, TrackLength> track = MakeTrack();
    return track;
}

Cell Turned(Cell c) { return {GridSize - 1 - c.col, GridSize - 1 - c.row}; }

}  // namespace

Cell TrackCell(int trackIndex) { return Track()[((trackIndex % TrackLength) + TrackLength) % TrackLength]; }

bool IsSafeTrackSquare(int trackIndex) {
    // Four start squares (a quarter of the track apart) and the square eight steps after each.
    int q = ((trackIndex % 13) + 13) % 13;
    return q == 0 || q == SafeStepsAfterStart;
}

int TrackIndexOf(Colour colour, int pathIndex) {
    if (pathIndex < 0 || pathIndex >= TrackSquaresPerPath) return -1;
    int start = colour == Colour::Blue ? 0 : GreenStartOffset;
    return (start + pathIndex) % TrackLength;
}

Cell PathCell(Colour colour, int pathIndex) {
    Cell blue;
    if (pathIndex < TrackSquaresPerPath) blue = TrackCell(pathIndex);
    else if (pathIndex < HomeIndex) blue = {7, float(pathIndex - TrackSquaresPerPath + 1)};
    else blue = {7, 6.25f};
    if (colour == Colour::Blue) return blue;
    // The green path is the blue one turned half round; its home sits beside blue's.
    return Turned(blue);
}

SquareKind KindOf(Colour colour, int pathIndex) {
    if (pathIndex == HomeIndex) return SquareKind::Home;
    if (pathIndex >= TrackSquaresPerPath) return SquareKind::Safe;
    return IsSafeTrackSquare(TrackIndexOf(colour, pathIndex)) ? SquareKind::Safe : SquareKind::Plain;
}

int SquareOf(Colour colour, int pathIndex) {
    const int track = TrackIndexOf(colour, pathIndex);
    if (track >= 0) return track;
    const int own = TrackLength + (colour == Colour::Blue ? 0 : OwnSquaresPerColour);
    return own + (pathIndex - TrackSquaresPerPath);
}

Cell YardSlot(Colour colour, int tokenNumber) {
    static constexpr Cell blue[TokensPerColour] = {{1.75f, 3.25f}, {3.25f, 3.25f}, {1.75f, 1.75f}, {3.25f, 1.75f}};
    Cell c = blue[(tokenNumber - 1) & 3];
    return colour == Colour::Blue ? c : Turned(c);
}

Cell YardCorner(Colour colour) { return colour == Colour::Blue ? Cell{0, 0} : Cell{9, 9}; }

}  // namespace Com::Zorvani::Pavrelo::Board
