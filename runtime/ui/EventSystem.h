#pragma once
#include <functional>
#include <string>

#include "runtime/core/Math.h"

namespace Runtime {

class Node;
class Selectable;

// Escape, Return, Backspace and Tab serve the screens; the arrows, Space, Home and End the
// controls of a watched match.
enum class Key { Escape, Return, Backspace, Tab, Space, Left, Right, Up, Down, Home, End, Count };

// Pointer, key and text input of one device, in canvas coordinates. The window layer and
// the test driver feed it; widgets and behaviours read it. The Escape key is the
// Android back key.
namespace Input {
// True during the frame in which the key was pressed.
bool GetKeyDown(Key key);
void PressKey(Key key);

// The top-most node under the point that catches taps (an active graphic with
// raycastTarget, not inside a group that lets taps through), or null.
Node* HitTest(Vector2 canvasPoint);
// The widget a tap at this point would reach: the nearest selectable on the hit node or
// its ancestors.
Selectable* TapTarget(Vector2 canvasPoint);
// Delivers a tap: clicks the target if it is interactable; a tap elsewhere ends the
// focused input's edit. Returns whether a widget took it.
bool Tap(Vector2 canvasPoint);

// Keyboard text goes to the focused input field.
void TypeText(const std::string& utf8);
void Backspace();
void Submit();  // Return: ends the edit

void Scroll(Vector2 canvasPoint, Vector2 delta);

// A pointer gesture (mouse button or finger): press, moves, release. A release within
// `kTapSlop` of the press is a tap at the release point. Moving further starts a drag of
// the innermost scroll view under the press that scrolls along the movement; the content
// follows the pointer, and on release the view glides on with the pointer's speed. A press
// on a gliding view stops it.
inline constexpr float kTapSlop = 24;  // canvas units
void PointerDown(Vector2 canvasPoint);
void PointerMove(Vector2 canvasPoint);
void PointerUp(Vector2 canvasPoint);
bool PointerPressed();
bool Dragging();

// The platform's text input (on-screen keyboard, IME) is wanted only while an input field
// has the focus: the window layer sets a switch, which the focus changes turn on and off.
void SetTextInputSwitch(std::function<void(bool on)> toggle);
void NotifyTextFocus(bool focused);
bool TextInputWanted();
}  // namespace Input

}  // namespace Runtime
