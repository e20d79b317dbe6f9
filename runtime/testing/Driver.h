#pragma once
#include <string>

namespace Runtime {

class Node;

// Acts on the current device as a player would: taps go through hit testing, so a hidden,
// covered or disabled widget refuses them, with the reason.
namespace Driver {
struct Result {
    bool ok = false;
    std::string reason;
    explicit operator bool() const { return ok; }
};

// A node by slash-separated path of names below the scene root (or the persistent root),
// e.g. "ZorvaniLudo/Board/Dice".
Node* Find(const std::string& path);
Result Tap(const std::string& path);
Result Tap(Node& node);
// A finger taps where the node is drawn and lands on whatever takes taps there, if anything:
// nothing is checked, as with the second tap of a player's double tap.
void Touch(Node& node);
// Focuses the input field at the path, replaces its text by typing, and ends the edit.
Result Type(const std::string& path, const std::string& text);
// Drags from the centre of the node (which must be shown) by dx, dy canvas units, as a
// finger does: press, moves in small steps, release. The whole drag happens within the
// current frame, so the content moves by exactly that much (within its ends) and does not
// glide on afterwards. The node itself need not take taps: whatever scroll view is under
// its centre scrolls. Canvas y grows upwards: a negative dy drags down.
Result Drag(const std::string& path, float dx, float dy);
Result Drag(Node& node, float dx, float dy);
void PressBack();
// The text of a Text at the path (or of the first Text below it); empty when none.
std::string ReadText(const std::string& path);
// The resource path of the sprite of the Image at the path; empty when none.
std::string ReadSprite(const std::string& path);
bool IsShown(const std::string& path);
}  // namespace Driver

}  // namespace Runtime
