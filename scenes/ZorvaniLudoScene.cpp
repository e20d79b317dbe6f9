#include "scenes/ZorvaniLudoScene.h"

#include <string>

#include "engine/BoardLayout.h"
#include "engine/Box.h"
#include "engine/FlipBook.h"
#include "engine/GameController.h"
#include "engine/Marker.h"
#include "runtime/core/World.h"
#include "runtime/ui/Effects.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Selectable.h"
#include "kit/Kit.h"
#include "scenes/LudoArt.h"
#include "scenes/MatchHud.h"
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

Color Tint(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

// Painted squares of the board: track, home columns, yards and the centre.
void DrawBoard(Node& board) {
    Node& tiles = Kit::Group(board, "Tiles", {{}, board.rect.sizeDelta});
    Kit::Face(Kit::Group(tiles, "Base", {{}, board.rect.sizeDelta}), Art::Panel, {Art::Board});
    auto tile = [&](const std::string& name, Board::Cell c, const char* sprite, Color color) {
        Kit::Face(Kit::Group(tiles, name, {Board::ToBoardLocal(c), {Board::CellSize, Board::CellSize}}), sprite, {color});
    };
    for (int i = 0; i < Board::TrackLength; ++i) {
        const bool safe = Board::IsSafeTrackSquare(i);
        Color color = Color::White();
        if (i == 0) color = Tint(Art::Blue, 0.35f);
        if (i == Board::GreenStartOffset) color = Tint(Art::Green, 0.35f);
        tile("T" + std::to_string(i), Board::TrackCell(i), safe ? Art::SafeTile : Art::Tile, color);
        if (safe && i != 0 && i != Board::GreenStartOffset)
            Kit::Face(Kit::Group(tiles, "Star" + std::to_string(i), {Board::ToBoardLocal(Board::TrackCell(i)), {30, 30}}), Art::Star, {Color::White()});
    }
    for (int k = Board::TrackSquaresPerPath; k < Board::HomeIndex; ++k) {
        tile("B" + std::to_string(k), Board::PathCell(Colour::Blue, k), Art::Tile, Tint(Art::Blue, 0.2f));
        tile("G" + std::to_string(k), Board::PathCell(Colour::Green, k), Art::Tile, Tint(Art::Green, 0.2f));
    }
    // The centre: each colour's home half.
    Kit::Face(Kit::Group(tiles, "HomeBlue", {Board::ToBoardLocal({7, 6.5f}), {3 * Board::CellSize, 2 * Board::CellSize}}), Art::Tile, {Art::Blue});
    Kit::Face(Kit::Group(tiles, "HomeGreen", {Board::ToBoardLocal({7, 7.5f}), {3 * Board::CellSize, 2 * Board::CellSize}}), Art::Tile, {Art::Green});
    Kit::Face(Kit::Group(tiles, "HomeStar", {Board::ToBoardLocal({7, 7}), {70, 70}}), Art::Star, {Color::White()});
    // The two empty corners.
    const float yard = Board::YardCells * Board::CellSize;
    Kit::Face(Kit::Group(tiles, "CornerTopLeft", {Board::ToBoardLocal({2.5f, 11.5f}), {yard, yard}}), Art::Panel, {Color::Hex(0xd7dde8)});
    Kit::Face(Kit::Group(tiles, "CornerBottomRight", {Board::ToBoardLocal({11.5f, 2.5f}), {yard, yard}}), Art::Panel, {Color::Hex(0xd7dde8)});
}

struct ColourParts {
    std::vector<Node*>* path;
    std::vector<Image*>* trails;
    std::vector<Marker*>* markers;
    std::vector<Node*>* holders;
};

Marker& MakeToken(Node& slot, const std::string& name, bool blue) {
    Node& token = Kit::Group(slot, name, {{}, {TokenSize, TokenSize}});
    token.tag = blue ? "Blue" : "Green";
    const Color colour = blue ? Art::Blue : Art::Green;
    Node& ring = Kit::Group(token, "RedRing", {{0, -6}, {TokenSize + 10, TokenSize + 10}});
    Kit::Face(ring, Art::Ring, {Art::Red});
    Node& body = Kit::Group(token, "Body", {{}, {TokenSize, TokenSize}});
    Kit::Face(body, Art::Token, {colour, true});
    Node& dot = Kit::Group(token, "Dot", {{}, {20, 20}});
    Kit::Face(dot, Art::Disc, {Color::White()});
    Node& indicator = Kit::Group(token, "MoveIndicator", {{}, {TokenSize + 24, TokenSize + 24}});
    Kit::Face(indicator, Art::Ring, {Art::Yellow});
    indicator.SetActive(false);
    Node& burst = Kit::Group(token, "HomeBurst", {{}, {200, 200}});
    auto& fx = burst.AddComponent<Runtime::ParticleEffect>();
    fx.color = colour;
    fx.loop = false;
    burst.SetActive(false);

    auto& button = token.AddComponent<Runtime::Button>();
    button.interactable = false;
    auto& m = token.AddComponent<Marker>();
    m.RedRing = &ring;
    m.markerMoveIndicator = &indicator.AddComponent<MarkerMoveIndicator>();
    m.homeParticalEffect = &burst;
    m.MarkerButton = &button;
    return m;
}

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
        if (t >= 0) {
            square = track[t];
        } else {
            const bool home = k == Board::HomeIndex;
            square = &Kit::Group(own, home ? prefix + "Home" : prefix + std::to_string(k), {Board::ToBoardLocal(Board::PathCell(colour, k)), {Board::CellSize, Board::CellSize}});
            square->tag = home ? "Home" : "Safe";
            square->AddComponent<Box>();
            auto& layout = square->AddComponent<Runtime::HorizontalLayoutGroup>();
            layout.childAlignment = Runtime::LayoutGroup::Alignment::Center;
            layout.spacing = home ? -30 : -24;
        }
        path.push_back(square);
        Node& trail = Kit::Group(trailsLayer, prefix + "Trail" + std::to_string(k), {square->rect.anchoredPosition, {40, 40}});
        trails.push_back(&Kit::Face(trail, Art::Trail, {blue ? Art::Blue : Art::Green}));
        trails.back()->sprite = nullptr;
        trail.SetActive(false);
    }
    Node& yard = yards.CreateChild(blue ? "BlueYard" : "GreenYard");
    const Board::Cell corner = Board::YardCorner(colour);
    const float size = Board::YardCells * Board::CellSize;
    Node& pad = Kit::Group(yard, "Pad", {Board::ToBoardLocal({corner.col + 2.5f, corner.row + 2.5f}), {size, size}});
    Kit::Face(pad, Art::Panel, {blue ? Art::Blue : Art::Green});
    Kit::Face(Kit::Group(pad, "Inner", {{}, {size * 0.7f, size * 0.7f}}), Art::Panel, {Color::White()});
    auto& holders = blue ? gc.BlueMarkerHolders : gc.GreenMarkerHolders;
    auto& markers = blue ? gc.BlueMarkers : gc.GreenMarkers;
    for (int i = 1; i <= Board::TokensPerColour; ++i) {
        const std::string name = prefix + "M" + std::to_string(i);
        Node& slot = Kit::Group(yard, name + "Slot", {Board::ToBoardLocal(Board::YardSlot(colour, i)), {76, 76}});
        slot.tag = name;
        Kit::Face(Kit::Group(slot, "Seat", {{}, {76, 76}}), Art::Disc, {Tint(blue ? Art::Blue : Art::Green, 0.5f)});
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
    Node& blueRegion = Kit::Group(regions, "BlueRegion", {Board::ToBoardLocal({2.5f, 2.5f}), {yard + 16, yard + 16}});
    Kit::Face(blueRegion, Art::Panel, {Art::Yellow});
    Node& greenRegion = Kit::Group(regions, "GreenRegion", {Board::ToBoardLocal({11.5f, 11.5f}), {yard + 16, yard + 16}});
    Kit::Face(greenRegion, Art::Panel, {Art::Yellow});
    greenRegion.SetActive(false);
    gc.blueregionAnimatorObject = &blueRegion;
    gc.greenRegionAnimationObject = &greenRegion;
    // The yard pads sit above the highlight, so it shows as a frame.
    regions.SetSiblingIndex(0);
    board.Find("Tiles")->SetSiblingIndex(0);

    Node& trails = board.CreateChild("Trails");
    Node& squares = board.CreateChild("Squares");
    Node& yards = board.CreateChild("Yards");
    Node& trackNode = squares.CreateChild("Track");
    std::vector<Node*> track;
    for (int i = 0; i < Board::TrackLength; ++i) {
        Node& sq = Kit::Group(trackNode, "T" + std::to_string(i), {Board::ToBoardLocal(Board::TrackCell(i)), {Board::CellSize, Board::CellSize}});
        sq.tag = Board::IsSafeTrackSquare(i) ? "Safe" : "";
        sq.AddComponent<Box>();
        auto& layout = sq.AddComponent<Runtime::HorizontalLayoutGroup>();
        layout.childAlignment = Runtime::LayoutGroup::Alignment::Center;
        layout.spacing = -24;
        track.push_back(&sq);
    }
    BuildColour(squares, trails, yards, Colour::Blue, track, gc);
    BuildColour(squares, trails, yards, Colour::Green, track, gc);
    Node& hud = BuildHud(*root, gc);
    BuildScreenPanels(hud, gc);
    AddMatchPanels(hud, gc);  // whichever the build linked
    return root;
}

void RegisterMatchScene() { Runtime::RegisterScene(ZorvaniLudo, [] { return BuildZorvaniLudo(); }); }

}  // namespace Com::Zorvani::Pavrelo::Scenes
