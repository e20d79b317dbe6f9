// What the game's screen shows, for the hosting page and for tests that drive the page by
// touch the way a person does: where a control with a given label is, which scene is
// loaded, whether a text is on screen. Read-only; called from the page's script
// (Module._ludo_locate and the others).
#include <emscripten.h>

#include <string>

#include "app/script/Screen.h"
#include "render/CanvasMapping.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/Selectable.h"

namespace {
std::string answer;  // the last answer, valid until the next call
}  // namespace

extern "C" {

// "FX FY": the centre of the first visible, interactable control whose label reads
// `label` (or, for "@NAME", of the visible node of that name), as fractions of the canvas
// element from its top-left corner (the page shows the whole 9:16 canvas in it); "" when
// there is none.
EMSCRIPTEN_KEEPALIVE const char* ludo_locate(const char* label) {
    answer.clear();
    const Runtime::Node* found = nullptr;
    if (label[0] == '@') {
        const Runtime::Node* node = Ludo::Script::FindNode(label + 1);
        if (node && Ludo::Script::IsVisible(*node)) found = node;
    } else {
        for (const auto& control : Ludo::Script::TappableControls())
            if (control.label == label) {
                found = &control.widget->node();
                break;
            }
    }
    if (found) {
        auto centre = Ludo::Script::CentreOf(*found);
        answer = std::to_string(centre.x / Render::kCanvasWidth) + " " +
                 std::to_string(1 - centre.y / Render::kCanvasHeight);
    }
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* ludo_scene() {
    answer = Runtime::World::Current().ActiveSceneName();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int ludo_shows(const char* text) { return Ludo::Script::ShowsText(text) ? 1 : 0; }

}
