/*
 * Builds the node tree of the match scene and gives the controller pointers into it. DrawBoard
 * paints the track, home columns, centre and unused yards as plain pictures, while
 * BuildZorvaniLudo lays a second set of unpainted squares over them, and the controller's paths
 * point to these. BuildColour then fills one colour's path, trail, holder and marker lists, taking
 * track squares from a list that must be complete first. Four colours are painted, but only blue
 * and green get paths and tokens. Among siblings, later nodes lie above earlier ones, so the order
 * of creation matters.
 */
#include "scenes/ZorvaniLudoScene.h"

#include <string>

#include "engine/BoardLayout.h"
#include "engine/Box.h"
#include "engine/FlipBook.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "runtime/core/World.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Effects.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Selectable.h"
#include "kit/Kit.h"
#include "scenes/LudoArt.h"
#include "scenes/MatchHud.h"
#include "scenes/MatchMotion.h"
#include "scenes/MatchParts.h"
#include "scenes/ScreenPanels.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Color;
using Runtime::Image;
using Runtime::Node;
using Runtime::Vector2;
using Board::Colour;
namespace Art = LudoArt;

namespace {

constexpr float TokenSize = 58;

using Art::Tint;
using Art::BoardColour;

// Where each board colour has its yard (lower-left cell), start square, entry square and arrow.
struct ColourPlace {
    BoardColour colour;
    Board::Cell yard;
    int startSquare;        // on the track
    Board::Cell entry;      // the track square before the home column
    int arrow;              // the direction into the column: up, right, down, left
    // Blue runs from (7, 1) to (7, 5) and stops at the edge of the centre block, which covers
    // cells 6 to 8 both ways.
    Board::Cell column[5];  // from the entry towards the centre
};
// The starts are 13 squares apart and each column runs towards cell (7, 7). The blue and green
// rows have to agree with the Board helpers, because DrawBoard paints from this table while
// BuildColour places the playing squares with Board::TrackIndexOf and Board::PathCell.
const ColourPlace Places[4] = {
    {BoardColour::Blue, {0, 0}, 0, {7, 0}, 0, {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}}},
    {BoardColour::Red, {0, 9}, 13, {0, 7}, 1, {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}},
    {BoardColour::Green, {9, 9}, 26, {7, 14}, 2, {{7, 13}, {7, 12}, {7, 11}, {7, 10}, {7, 9}}},
    {BoardColour::Yellow, {9, 0}, 39, {14, 7}, 3, {{13, 7}, {12, 7}, {11, 7}, {10, 7}, {9, 7}}},
};

// Also settles who draws a yard: DrawBoard does it for colours not in play, and BuildColour does
// it later for blue and green, so that their pads lie above the region highlights.
bool InPlay(BoardColour c) { return c == BoardColour::Blue || c == BoardColour::Green; }

// The result starts node names such as RedColumn1. Blue leaves the switch and takes the last
// return.
const char* NameOf(BoardColour c) {
    switch (c) {
        case BoardColour::Red:
            return "Red";
        case BoardColour::Green:
            return "Green";
        case BoardColour::Yellow:
            return "Yellow";
        case BoardColour::Blue:
            break;
    }
    return "Blue";
}

// A yard: a frame in its colour round a light square holding four seats.
Node& YardPad(Node& parent, const std::string& name, Board::Cell corner, Color colour) {
    const float size = Board::YardCells * Board::CellSize;
    // The corner is the centre of a cell, so the middle of a six-cell yard is 2.5 cells further:
    // from corner 9 the cells run to 14 and the middle is 11.5.
    Node& pad = Kit::Group(parent, name, {Board::ToBoardLocal({corner.col + 2.5f, corner.row + 2.5f}), {size, size}});
    Kit::Face(pad, Art::Panel, {colour});
    Kit::Face(Kit::Group(pad, "Inner", {{}, {size * 0.7f, size * 0.7f}}), Art::Panel, {Tint(colour, 0.82f)});
    return pad;
}

// Painted squares of the board: track, home columns, yards and the centre.
void DrawBoard(Node& board) {
    const float side = board.rect.sizeDelta.x;
    Node& tiles = Kit::Group(board, "Tiles", {{}, board.rect.sizeDelta});
    const Kit::Depth& depth = Kit::Style().depth;
    // Shadow, frame and base are stacked in this order. The frame is 16 units larger than the
    // base, so 8 units of it show on each side.
    Kit::Face(Kit::Group(tiles, "Shadow", {depth.shadowOffset * 1.5f, {side + 8, side + 8}}), Art::Panel, {depth.shadow});
    Kit::Face(Kit::Group(tiles, "Frame", {{}, {side + 16, side + 16}}), Art::Panel, {Kit::Style().colour.card});
    Kit::Face(Kit::Group(tiles, "Base", {{}, board.rect.sizeDelta}), Art::Panel, {Art::Board});
    auto tile = [&](const std::string& name, Board::Cell c, Color color) -> Node& {
        Node& n = Kit::Group(tiles, name, {Board::ToBoardLocal(c), {Board::CellSize, Board::CellSize}});
        Kit::Face(n, Art::Tile, {color});
        return n;
    };
    auto mark = [&](Node& square, const std::string& name, const std::string& sprite, float size) {
        Kit::Face(Kit::Group(square, name, {{}, {size, size}}), sprite, {Color::White(), true});
    };
    for (int i = 0; i < Board::TrackLength; ++i) {
        const bool safe = Board::IsSafeTrackSquare(i);
        // Stays null on squares where no colour starts, which are painted white. Square 13, for
        // example, finds the red row and takes its colour.
        const ColourPlace* start = nullptr;
        for (const auto& p : Places)
            if (p.startSquare == i) start = &p;
        Node& t = tile("T" + std::to_string(i), Board::TrackCell(i), start ? Art::ColourOf(start->colour) : Color::White());
        if (safe) mark(t, "Star", Art::Star, start ? 40 : 50);
    }
    for (const auto& p : Places) {
        const Color colour = Art::ColourOf(p.colour);
        const std::string name = NameOf(p.colour);
        for (int k = 0; k < 5; ++k) tile(name + "Column" + std::to_string(k + 1), p.column[k], colour);
        // The table holds the entry as a cell, not a track index, so the track is searched for it.
        // The tile is then found by its name, which needs the track loop above to have run
        // already.
        for (int i = 0; i < Board::TrackLength; ++i)
            if (Board::TrackCell(i) == p.entry) mark(*tiles.Find("T" + std::to_string(i)), "Arrow", Art::EntryArrow(p.colour, p.arrow), 52);
        if (!InPlay(p.colour)) {
            // Nobody plays this colour: its yard is faded and its seats stay empty.
            Node& pad = YardPad(tiles, name + "Yard", p.yard, colour);
            for (int s = 1; s <= Board::TokensPerColour; ++s) {
                // Blue's yard has its corner at (0, 0), so its slots serve as offsets for any
                // yard. Red's corner is (0, 9), so each of its seats lies 9 rows above the
                // matching blue one.
                const Board::Cell slot = Board::YardSlot(Board::Colour::Blue, s);
                const Board::Cell at{slot.col + p.yard.col, slot.row + p.yard.row};
                // The seat is a child of the pad, so the pad's own position is taken off the board
                // position.
                const Runtime::Vector2 local = Board::ToBoardLocal(at) - pad.rect.anchoredPosition;
                Kit::Face(Kit::Group(pad, "Seat" + std::to_string(s), {local, {76, 76}}), Art::Disc, {Tint(colour, 0.45f)});
            }
        }
    }
    // The centre: four triangles pointing home.
    Kit::Face(Kit::Group(tiles, "Centre", {Board::ToBoardLocal({7, 7}), {3 * Board::CellSize, 3 * Board::CellSize}}), Art::Centre, {Color::White()});
}

struct ColourParts {
    std::vector<Node*>* path;
    std::vector<Image*>* trails;
    std::vector<Marker*>* markers;
    std::vector<Node*>* holders;
};

// Builds one pawn inside its yard slot and returns the Marker that holds pointers to its parts.
// Those parts are children of the token, so the pointers are good for as long as the token's tree
// is.
Marker& MakeToken(Node& slot, const std::string& name, bool blue) {
    Node& token = Kit::Group(slot, name, {{}, {TokenSize, TokenSize}});
    token.tag = blue ? "Blue" : "Green";
    const Color colour = blue ? Art::Blue : Art::Green;
    // The pawn's shadow on the board while it plays (hidden once the pawn is home).
    Node& ring = Kit::Group(token, "RedRing", {{4, -24}, {TokenSize, TokenSize * 0.4f}});
    Kit::Face(ring, Art::Shadow, {{0, 0, 0, 0.55f}});
    Node& indicator = Kit::Group(token, "MoveIndicator", {{0, -2}, {TokenSize + 30, TokenSize + 30}});
    Kit::Face(indicator, Art::ChooseRing, {Color::White()});
    // Created after the shadow and the choose ring, so the pawn is drawn over both.
    Node& body = Kit::Group(token, "Body", {{0, 6}, {TokenSize + 8, TokenSize + 8}});
    Kit::Face(body, Art::PawnOf(blue), {Color::White(), true});
    indicator.SetActive(false);
    Node& burst = Kit::Group(token, "HomeBurst", {{}, {200, 200}});
    auto& fx = burst.AddComponent<Runtime::ParticleEffect>();
    fx.color = colour;
    fx.loop = false;
    burst.SetActive(false);

    auto& button = token.AddComponent<Runtime::Button>();
    // The token starts out not clickable, with its choose ring and home burst switched off;
    // whatever offers a move has to turn these on.
    button.interactable = false;
    auto& m = token.AddComponent<Marker>();
    m.RedRing = &ring;
    m.markerMoveIndicator = &indicator.AddComponent<MarkerMoveIndicator>();
    m.homeParticalEffect = &burst;
    m.MarkerButton = &button;
    return m;
}

// Fills the controller's lists for one colour. Entry k of the trails belongs to entry k of the
// path, and holders and markers are pushed in pairs, so the lists have to stay in step. Calling it
// twice for one colour would append everything again.
void BuildColour(Node& squares, Node& trailsLayer, Node& yards, Colour colour, std::vector<Node*>& track,
                 GameController& gc) {
    const bool blue = colour == Colour::Blue;
    const std::string prefix = blue ? "B" : "G";
    auto& path = blue ? gc.BlueMarkerPath : gc.GreenMarkerPath;
    auto& trails = blue ? gc.BlueShadowPath : gc.GreenShadowPath;
    Node& own = squares.CreateChild(blue ? "BlueColumn" : "GreenColumn");
    for (int k = 0; k < Board::PathLength; ++k) {
        const int t = Board::TrackIndexOf(colour, k);
        Node* square;
        // A track square is the same node in both colours' paths, so tokens of either colour meet
        // on one Box. A negative index means a square of the colour's own, which is created here.
        if (t >= 0) {
            square = track[t];
        } else {
            const bool home = k == Board::HomeIndex;
            square = &Kit::Group(own, home ? prefix + "Home" : prefix + std::to_string(k), {Board::ToBoardLocal(Board::PathCell(colour, k)), {Board::CellSize, Board::CellSize}});
            square->tag = home ? "Home" : "Safe";
            square->AddComponent<Box>();
            auto& layout = square->AddComponent<Runtime::HorizontalLayoutGroup>();
            layout.childAlignment = Runtime::LayoutGroup::Alignment::Center;
            // Negative spacing makes neighbours overlap: tokens 58 wide stand 34 apart with -24,
            // and 28 apart on the home square with -30.
            layout.spacing = home ? -30 : -24;
        }
        path.push_back(square);
        // Each colour gets its own trail node on a shared square. The square's position can be
        // copied because both layers use board coordinates.
        Node& trail = Kit::Group(trailsLayer, prefix + "Trail" + std::to_string(k), {square->rect.anchoredPosition, {40, 40}});
        trails.push_back(&Kit::Face(trail, Art::Trail, {blue ? Art::Blue : Art::Green}));
        // The image starts without a sprite; the controller holds the trail sprite in BlueShadow
        // and GreenShadow.
        trails.back()->sprite = nullptr;
        trail.SetActive(false);
    }
    Node& yard = yards.CreateChild(blue ? "BlueYard" : "GreenYard");
    const Board::Cell corner = Board::YardCorner(colour);
    YardPad(yard, "Pad", corner, blue ? Art::Blue : Art::Green);
    auto& holders = blue ? gc.BlueMarkerHolders : gc.GreenMarkerHolders;
    auto& markers = blue ? gc.BlueMarkers : gc.GreenMarkers;
    for (int i = 1; i <= Board::TokensPerColour; ++i) {
        // Numbers start at 1, so blue gets BM1 first, at index 0 of both lists. The slot's tag and
        // the token's name are this same text.
        const std::string name = prefix + "M" + std::to_string(i);
        Node& slot = Kit::Group(yard, name + "Slot", {Board::ToBoardLocal(Board::YardSlot(colour, i)), {76, 76}});
        slot.tag = name;
        Kit::Face(Kit::Group(slot, "Seat", {{}, {76, 76}}), Art::Disc, {Tint(blue ? Art::Blue : Art::Green, 0.45f)});
        holders.push_back(&slot);
        markers.push_back(&MakeToken(slot, name, blue));
    }
}

}  // namespace

std::unique_ptr<Node> BuildZorvaniLudo() {
    Art::RegisterSprites();
    auto root = std::make_unique<Node>(ZorvaniLudo);
    root->rect.sizeDelta = {1080, 1920};
    Kit::Face(Kit::Group(*root, "Backdrop", {{}, {1080, 1920}}), Art::Panel, {Art::Backdrop});
    auto& gc = root->AddComponent<GameController>();
    gc.BlueShadow = Art::Trail;
    gc.GreenShadow = Art::Trail;

    const float side = Board::GridSize * Board::CellSize;
    Node& board = Kit::Group(*root, "Board", {{0, 20}, {side, side}});
    DrawBoard(board);
    Node& regions = board.CreateChild("Regions");
    const float yard = Board::YardCells * Board::CellSize;
    // The region is 12 units larger than the yard, so a rim of 6 units shows on each side of the
    // pad.
    Node& blueRegion = Kit::Group(regions, "BlueRegion", {Board::ToBoardLocal({2.5f, 2.5f}), {yard + 12, yard + 12}});
    Kit::Face(blueRegion, Art::Panel, {Art::Yellow});
    blueRegion.AddComponent<Pulse>();
    Node& greenRegion = Kit::Group(regions, "GreenRegion", {Board::ToBoardLocal({11.5f, 11.5f}), {yard + 12, yard + 12}});
    Kit::Face(greenRegion, Art::Panel, {Art::Yellow});
    greenRegion.AddComponent<Pulse>();
    // As built, blue's highlight is on and green's is off.
    greenRegion.SetActive(false);
    gc.blueregionAnimatorObject = &blueRegion;
    gc.greenRegionAnimationObject = &greenRegion;
    // The yard pads sit above the highlight, so it shows as a frame.
    regions.SetSiblingIndex(0);
    // This second move puts Tiles back under Regions. Without it the highlights would lie beneath
    // the Base face, which covers the whole board. Trails, Squares and Yards are added afterwards
    // and so lie above both.
    board.Find("Tiles")->SetSiblingIndex(0);

    Node& trails = board.CreateChild("Trails");
    Node& squares = board.CreateChild("Squares");
    Node& yards = board.CreateChild("Yards");
    Node& trackNode = squares.CreateChild("Track");
    std::vector<Node*> track;
    for (int i = 0; i < Board::TrackLength; ++i) {
        // These names repeat those of the painted tiles, so a search for T0 has to start from the
        // right parent.
        Node& sq = Kit::Group(trackNode, "T" + std::to_string(i), {Board::ToBoardLocal(Board::TrackCell(i)), {Board::CellSize, Board::CellSize}});
        sq.tag = Board::IsSafeTrackSquare(i) ? "Safe" : "";
        sq.AddComponent<Box>();
        auto& layout = sq.AddComponent<Runtime::HorizontalLayoutGroup>();
        layout.childAlignment = Runtime::LayoutGroup::Alignment::Center;
        layout.spacing = -24;
        track.push_back(&sq);
    }
    // Both calls get the same track list, which is how the two paths come to share squares.
    BuildColour(squares, trails, yards, Colour::Blue, track, gc);
    BuildColour(squares, trails, yards, Colour::Green, track, gc);
    // The panels below are attached to the node this returns, so the HUD has to be built first. By
    // now the controller's path and marker lists are filled.
    Node& hud = BuildHud(*root, gc);
    BuildScreenPanels(hud, gc);
    AddMatchPanels(hud, gc);  // whichever the build linked
    return root;
}

// The builder runs when the scene is loaded, not here, and the caller receives ownership of the
// new tree.
void RegisterMatchScene() { Runtime::RegisterScene(ZorvaniLudo, [] { return BuildZorvaniLudo(); }); }

}  // namespace Com::Zorvani::Pavrelo::Scenes
