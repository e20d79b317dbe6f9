#pragma once
// The board of a two-player match, in one place: a cross-shaped board on a 15 x 15 grid
// with a common track of 52 squares. Each colour walks 51 track squares from its start
// square, then 5 squares of its own home column, then its own home square: 57 squares,
// indexes 0 to 56. The local player (blue) has the bottom-left yard, the opponent (green)
// the top-right one, so the two start squares are 26 track squares apart and the board
// turned half round maps the blue path onto the green path index by index.
//
// Plain numbers only: the match rules, the scene builder and the simulator all read it.
#include <array>

namespace Com::Zorvani::Pavrelo::Board {

// A grid position: column from the left, row from the bottom (fractions allowed).
struct Cell {
    float col = 0, row = 0;
    constexpr bool operator==(const Cell&) const = default;
};

enum class Colour { Blue, Green };
enum class SquareKind { Plain, Safe, Home };

constexpr Colour Other(Colour c) { return c == Colour::Blue ? Colour::Green : Colour::Blue; }

inline constexpr int GridSize = 15;
inline constexpr int TrackLength = 52;
inline constexpr int TrackSquaresPerPath = 51;
inline constexpr int HomeColumnLength = 5;
inline constexpr int PathLength = TrackSquaresPerPath + HomeColumnLength + 1;  // 57
inline constexpr int HomeIndex = PathLength - 1;                               // 56
inline constexpr int GreenStartOffset = 26;  // track squares from blue's start to green's
inline constexpr int SafeStepsAfterStart = 8;
inline constexpr float CellSize = 68;  // canvas units
inline constexpr int TokensPerColour = 4;

// The common track, square 0 being blue's start square, in walking order.
Cell TrackCell(int trackIndex);
bool IsSafeTrackSquare(int trackIndex);

// Track square of a path index, or -1 for the colour's own squares (home column, home).
int TrackIndexOf(Colour colour, int pathIndex);
Cell PathCell(Colour colour, int pathIndex);
SquareKind KindOf(Colour colour, int pathIndex);

// Every square of the board numbered once: the track's squares 0..51 (shared by both
// paths), then blue's own six (home column and home), then green's.
inline constexpr int OwnSquaresPerColour = HomeColumnLength + 1;
inline constexpr int SquareCount = TrackLength + 2 * OwnSquaresPerColour;  // 64
int SquareOf(Colour colour, int pathIndex);

// Yard slot of token number 1..4 of a colour.
Cell YardSlot(Colour colour, int tokenNumber);
// The cells of a colour's yard area (its lower-left corner and size in cells).
Cell YardCorner(Colour colour);
inline constexpr float YardCells = 6;

}  // namespace Com::Zorvani::Pavrelo::Board
