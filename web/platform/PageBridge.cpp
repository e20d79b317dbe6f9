/*
 * Joins C++ to the page's JavaScript through small EM_JS functions, each wrapped by a function of
 * Ludo::Web::Page. A string going out is a UTF-8 pointer that the script decodes during the call;
 * a string coming in is copied to malloc'd memory, which Take turns into a std::string and frees.
 * Origin, online state, new tabs and pixel width use the browser's own objects; the other calls
 * need Module.ludoPage to be set up first.
 */
#include "web/platform/PageBridge.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Strings come back from the page in memory the caller frees (null: nothing).
EM_JS(char*, ludo_page_option, (const char* name), {
    var value = Module.ludoPage.option(UTF8ToString(name));
    if (value === null || value === undefined) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var p = _malloc(size);
    stringToUTF8(value, p, size);
    return p;
});

// The size is in UTF-8 bytes plus the closing zero that stringToUTF8 writes: "é" is one character
// in the script but needs 2 + 1 = 3 bytes. An empty message still gets a one-byte buffer, so it is
// not mistaken for the end of the queue, which is 0.
EM_JS(char*, ludo_page_next_host_message, (), {
    var value = Module.ludoPage.nextHostMessage();
    if (value === null || value === undefined) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var p = _malloc(size);
    stringToUTF8(value, p, size);
    return p;
});

EM_JS(char*, ludo_page_next_typing, (), {
    var value = Module.ludoPage.nextTyping();
    if (value === null || value === undefined) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var p = _malloc(size);
    stringToUTF8(value, p, size);
    return p;
});

EM_JS(void, ludo_page_set_keyboard, (int shown), { Module.ludoPage.setKeyboard(shown !== 0); });

// No null test is needed, since location.origin is always a string.
EM_JS(char*, ludo_page_origin, (), {
    var value = location.origin;
    var size = lengthBytesUTF8(value) + 1;
    var p = _malloc(size);
    stringToUTF8(value, p, size);
    return p;
});

EM_JS(void, ludo_page_send_to_host, (const char* text), { Module.ludoPage.sendToHost(UTF8ToString(text)); });
EM_JS(int, ludo_page_take_back_presses, (), { return Module.ludoPage.takeBackPresses(); });
EM_JS(int, ludo_page_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, ludo_page_report, (const char* state), { Module.ludoPage.report(UTF8ToString(state)); });
EM_JS(int, ludo_page_open_url, (const char* url), {
    return window.open(UTF8ToString(url), "_blank", "noopener,noreferrer") ? 1 : 0;
});
// The answer is reduced to 1 or 0 as soon as the call returns, so the script has to give a plain
// value; a promise would count as 1.
EM_JS(int, ludo_page_share_text, (const char* title, const char* text), {
    return Module.ludoPage.shareText(UTF8ToString(title), UTF8ToString(text)) ? 1 : 0;
});
EM_JS(int, ludo_page_share_png, (const char* title, const char* file, const char* text), {
    return Module.ludoPage.sharePng(UTF8ToString(title), UTF8ToString(file), UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, ludo_page_persist, (), { Module.ludoPage.persistData(); });
// A double, because the ratio is often fractional: 393 CSS pixels at 2.75 give 1080.75. A missing
// or zero ratio counts as 1.
EM_JS(double, ludo_page_device_pixel_width, (), {
    return document.documentElement.clientWidth * (window.devicePixelRatio || 1);
});

// Takes over p and frees it, so each pointer may be passed once. Null becomes nullopt, while ""
// stays a present, empty string.
std::optional<std::string> Take(char* p) {
    if (!p) return std::nullopt;
    std::string s = p;
    std::free(p);
    return s;
}

}  // namespace

namespace Ludo::Web::Page {

std::optional<std::string> Option(const std::string& name) { return Take(ludo_page_option(name.c_str())); }
std::optional<std::string> NextHostMessage() { return Take(ludo_page_next_host_message()); }
// The script reads up to the first zero byte, so text after an embedded one is not sent.
void SendToHost(const std::string& text) { ludo_page_send_to_host(text.c_str()); }
int TakeBackPresses() { return ludo_page_take_back_presses(); }
void SetKeyboard(bool shown) { ludo_page_set_keyboard(shown ? 1 : 0); }
std::optional<std::string> NextTyping() { return Take(ludo_page_next_typing()); }
bool Online() { return ludo_page_online() != 0; }
std::string Origin() { return Take(ludo_page_origin()).value_or(""); }
void Report(const std::string& state) { ludo_page_report(state.c_str()); }
bool OpenUrl(const std::string& url) { return ludo_page_open_url(url.c_str()) != 0; }
bool ShareText(const std::string& title, const std::string& text) {
    return ludo_page_share_text(title.c_str(), text.c_str()) != 0;
}
bool SharePng(const std::string& title, const std::string& file, const std::string& text) {
    return ludo_page_share_png(title.c_str(), file.c_str(), text.c_str()) != 0;
}
void PersistData() { ludo_page_persist(); }
double DevicePixelWidth() { return ludo_page_device_pixel_width(); }

}  // namespace Ludo::Web::Page
