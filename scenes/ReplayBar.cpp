/*
 * Lays the replay controls over a match screen and ties them to a MatchWatcher component on the
 * same root node. A clear full-screen face is created before the strips, so it takes the taps
 * meant for the match while the controls added later stay reachable above it. Data flows out
 * through raw pointers handed to the watcher (text lines, progress fill, play and pause symbols),
 * and control flows back through listeners that hold a checked handle to it. The button symbols
 * are painted from formulas on first use and then found again by path.
 */
#include "scenes/ReplayBar.h"

#include <cmath>
#include <functional>
#include <string>

#include "kit/Kit.h"
#include "replay/MatchWatcher.h"
#include "scenes/LudoArt.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using Replay::MatchWatcher;
using Runtime::Color;
using Runtime::Node;
using Runtime::Vector2;

namespace {

constexpr float StripHeight = 150;      // each strip, over the top menu and the lower bar
// Half of a 1920-high canvas. With 150-high strips the centres fall at 885 and -885, so the top
// strip covers 810 to 960.
constexpr float CanvasHalfHeight = 960;
constexpr int TrackSegments = 48;       // taps on the track jump to the nearest of these
constexpr float TrackWidth = 1000;

// The buttons' symbols, pointing right (dir 1) or left (-1).
enum class Symbol { Play, Pause, Step, Turn, End };

// The allowed height shrinks evenly from `half` at the left edge to 0 at the tip, so `left` must
// be less than `right`. For Play (-0.2, 0.28, 0.28), u = 0.04 is halfway along and accepts v up to
// 0.14 either way.
bool Triangle(float u, float v, float left, float right, float half) {
    return u >= left && u <= right && std::fabs(v) <= half * (right - u) / (right - left);
}

// The path doubles as the cache key: Step pointing left gives "Replay/Symbol2L", painted once and
// reused by later calls.
std::string SymbolSprite(Symbol symbol, int dir) {
    const std::string path = "Replay/Symbol" + std::to_string(static_cast<int>(symbol)) + (dir > 0 ? "R" : "L");
    auto& res = Runtime::Resources::Device();
    if (res.Load(path)) return path;
    res.Register(LudoArt::Painted(path, 96, [symbol, dir](float u0, float v) {
        // Mirrors the picture for dir -1, so each shape is written only once, pointing right. Any
        // size other than 1 would also stretch it.
        const float u = u0 * static_cast<float>(dir);
        bool in = false;
        switch (symbol) {
            case Symbol::Play: in = Triangle(u, v, -0.2f, 0.28f, 0.28f); break;
            case Symbol::Pause:
                in = std::fabs(v) < 0.26f && ((u > -0.2f && u < -0.06f) || (u > 0.06f && u < 0.2f));
                break;
            case Symbol::Step:
                in = Triangle(u, v, -0.22f, 0.12f, 0.24f) || (u > 0.15f && u < 0.24f && std::fabs(v) < 0.24f);
                break;
            case Symbol::Turn: in = Triangle(u, v, -0.28f, 0.0f, 0.22f) || Triangle(u, v, 0.0f, 0.28f, 0.22f); break;
            // The two triangles overlap between -0.06 and -0.04, which joins them without a gap.
            case Symbol::End:
                in = Triangle(u, v, -0.3f, -0.04f, 0.2f) || Triangle(u, v, -0.06f, 0.2f, 0.2f) ||
                     (u > 0.21f && u < 0.29f && std::fabs(v) < 0.2f);
                break;
        }
        return in ? Color::White() : Color::Clear();
    }));
    return path;
}

Runtime::Text& Line(Node& strip, const std::string& name, float y, int size, Color colour, bool bold = false) {
    auto part = Kit::Text(strip, name, "", {{0, y}, {1040, size * 1.35f}},
                          {.size = size, .bold = bold, .color = colour, .align = Runtime::Text::Align::MiddleLeft});
    part.text.wrap = false;
    return part.text;
}

Runtime::Button& SymbolButton(Node& row, const std::string& name, float x, Symbol symbol, int dir, Color tint,
                              float size = 104) {
    // The label stays empty because the symbol is a child picture, whose name "Symbol" is looked
    // up again for the play button.
    auto button = Kit::Button(row, name, "", {x, 0}, Kit::RoundButton(tint, {size, size}, 30));
    Kit::Image(button.node, "Symbol", SymbolSprite(symbol, dir), {{}, {size * 0.8f, size * 0.8f}});
    return button.button;
}

}  // namespace

MatchWatcher& BuildReplayBar(Node& parent) {
    Node& root = Kit::Fill(parent, "Replay");
    MatchWatcher& watcher = root.AddComponent<MatchWatcher>();
    const auto& colours = Kit::Style().colour;
    const auto& type = Kit::Style().type;

    // The screen below is watched, not played: no tap reaches it.
    Kit::Face(Kit::Fill(root, "Shield"), "", {Color::Clear(), true});

    Node& top = Kit::Group(root, "TopStrip", {{0, CanvasHalfHeight - StripHeight / 2}, {1080, StripHeight}});
    Kit::Face(top, "", {colours.card});
    watcher.headerLine = &Line(top, "Header", 46, type.caption - 2, colours.caption);
    watcher.entryLine = &Line(top, "Entry", 2, type.caption, colours.text, true);
    watcher.statusLine = &Line(top, "Status", -44, type.caption, colours.text);

    Node& bottom = Kit::Group(root, "BottomStrip", {{0, -CanvasHalfHeight + StripHeight / 2}, {1080, StripHeight}});
    Kit::Face(bottom, "", {colours.card});
    Node& track = Kit::Group(bottom, "Track", {{0, 54}, {TrackWidth, 18}});
    Kit::Face(track, "", {colours.switchBox});
    auto fill = Kit::Image(track, "Played", "", {{}, {TrackWidth, 18}}, {colours.accent});
    // The picture keeps the track's full width; fillAmount alone decides how much of it shows.
    fill.image.type = Runtime::Image::Type::Filled;
    fill.image.fillMethod = Runtime::Image::FillMethod::Horizontal;
    fill.image.fillAmount = 0;
    watcher.progressFill = &fill.image;
    // The track's tap targets, taller than it looks.
    Runtime::Handle<MatchWatcher> w(&watcher);
    const float segment = TrackWidth / TrackSegments;
    // Targets sit edge to edge and each seeks to its own middle: the first gives 0.5 / 48, about
    // 0.01, and the last 47.5 / 48, about 0.99, so a tap never asks for exactly 0 or 1.
    for (int i = 0; i < TrackSegments; ++i) {
        auto target = Kit::Image(track, "At" + std::to_string(i), "",
                                 {{-TrackWidth / 2 + segment * (i + 0.5f), 0}, {segment, 44}}, {Color::Clear(), true});
        const float fraction = (i + 0.5f) / TrackSegments;
        target.node.AddComponent<Runtime::Button>().onClick.AddListener([w, fraction] {
            if (w) w->SeekFraction(fraction);
        });
    }

    Node& row = Kit::Group(bottom, "Controls", {{0, -18}, {1040, 110}});
    // The listeners outlive this function, so they copy the handle and the method pointer instead
    // of referring to locals.
    auto on = [w](Runtime::Button& b, void (MatchWatcher::*control)()) {
        b.onClick.AddListener([w, control] {
            if (w) (w.Get()->*control)();
        });
    };
    const Color plain = colours.switchBox;
    // Centres are 140 apart, leaving 36 between plain buttons and 30 beside the larger play
    // button.
    on(SymbolButton(row, "ToStart", -420, Symbol::End, -1, plain), &MatchWatcher::ToStart);
    on(SymbolButton(row, "PreviousTurn", -280, Symbol::Turn, -1, plain), &MatchWatcher::PreviousTurn);
    on(SymbolButton(row, "StepBack", -140, Symbol::Step, -1, plain), &MatchWatcher::StepBack);
    Runtime::Button& play = SymbolButton(row, "PlayPause", 0, Symbol::Play, 1, colours.go, 116);
    on(play, &MatchWatcher::TogglePlay);
    watcher.playIcon = play.node().Find("Symbol");
    // Laid over the play symbol at matching size: 116 * 0.8 is 92.8, rounded to 93.
    Node* pause = &Kit::Image(play.node(), "PauseSymbol", SymbolSprite(Symbol::Pause, 1), {{}, {93, 93}}).node;
    watcher.pauseIcon = pause;
    on(SymbolButton(row, "StepOn", 140, Symbol::Step, 1, plain), &MatchWatcher::StepForward);
    on(SymbolButton(row, "NextTurn", 280, Symbol::Turn, 1, plain), &MatchWatcher::NextTurn);
    on(SymbolButton(row, "ToEnd", 420, Symbol::End, 1, plain), &MatchWatcher::ToEnd);
    return watcher;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
