#pragma once
// The few questions the game asks its page (web/page/ludo-page.js): options in the
// address, host messages, back gestures, the network's state. Each is one call into the
// page's script; nothing here waits.
#include <optional>
#include <string>

namespace Ludo::Web::Page {

// A value from the page address's fragment ("#autoplay&speed=8"), or nullopt when absent;
// a name without "=" gives "".
std::optional<std::string> Option(const std::string& name);
// The next host message the page received (in its address, or posted by the hosting page).
std::optional<std::string> NextHostMessage();
// Hands a text to the host the way its message came (the hosting page, or the address).
void SendToHost(const std::string& text);
// Back gestures (the browser's back button or swipe) since the last call.
int TakeBackPresses();
// Shows the phone's keyboard (a text field of the page takes the focus), or hides it.
void SetKeyboard(bool shown);
// The next thing typed on it: "t" and the text, "b" for a backspace, "s" for the enter key.
std::optional<std::string> NextTyping();
// Whether the browser says it is online.
bool Online();
// The page's own origin, "https://host:port".
std::string Origin();
// Tells the page what the game is doing ("first-frame", "result-panel", "quit"); the page
// shows it on its body element (data-ludo-state) for hosts and tests.
void Report(const std::string& state);
// Opens an address in a new tab; false when the browser refused.
bool OpenUrl(const std::string& url);
// The Web Share API where the browser has it: a text, or a PNG from the data folder.
bool ShareText(const std::string& title, const std::string& text);
bool SharePng(const std::string& title, const std::string& file, const std::string& text);
// Saves the data folder to the page's storage (IndexedDB) now.
void PersistData();
// CSS pixels times the device's pixel ratio across the page's width.
double DevicePixelWidth();

}  // namespace Ludo::Web::Page
