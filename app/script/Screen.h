#pragma once
// What a person sees on the current device's screen: nodes by name, the controls they can
// tap and the texts they can read.
#include <string>
#include <vector>

namespace Runtime {
class Node;
class Selectable;
}  // namespace Runtime

namespace Ludo::Script {

// A node by name: a slash-separated path below a root ("ZorvaniLudo/HUD/Help_Btn"), or else
// the first node of that name, depth first, the persistent root before the scene; one
// active in the hierarchy is preferred over a hidden one.
Runtime::Node* FindNode(const std::string& name);

// Active, not shrunk to nothing and not faded out.
bool IsVisible(const Runtime::Node& node);

struct Control {
    Runtime::Selectable* widget;
    std::string label;  // the text it shows (its first text, trimmed); may be empty
};

// The interactable controls a tap at their centre would reach, in drawing order.
std::vector<Control> TappableControls();

// True when a visible text on screen reads exactly `text` (surrounding spaces aside).
bool ShowsText(const std::string& text);

// The centre of a node in canvas coordinates.
struct CanvasPoint {
    float x, y;
};
CanvasPoint CentreOf(const Runtime::Node& node);

}  // namespace Ludo::Script
