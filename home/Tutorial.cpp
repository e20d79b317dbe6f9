/*
 * Steps through the tutorial pages and stores a completion mark in the device settings. Start
 * hides the tutorial at once if the mark exists; otherwise it connects the buttons. Reaching the
 * last page or skipping writes the mark, while Finish merely hides the node.
 */
#include "home/Tutorial.h"

#include "runtime/core/Wiring.h"
#include "runtime/platform/SettingsStore.h"

namespace Com::Zorvani::Pavrelo {

namespace {
void Show(Runtime::Handle<Runtime::Button>& button, bool shown) {
    if (auto* b = button.Get()) b->node().SetActive(shown);
}
}  // namespace

// Any non-empty value counts as completed, not just "true".
bool Tutorial::Completed() { return !Runtime::SettingsStore::Device().GetString(CompletedKey).empty(); }

void Tutorial::MarkCompleted() {
    auto& store = Runtime::SettingsStore::Device();
    store.SetString(CompletedKey, "true");
    store.Save();
}

void Tutorial::Start() {
    Runtime::RequireWired(*this, {LUDO_FIELD(Next_Btn), LUDO_FIELD(Skip_Btn), LUDO_FIELD(Finish_Btn)});
    if (Completed()) {
        node().SetActive(false);
        return;
    }
    node().SetActive(true);
    if (auto* b = Next_Btn.Get()) b->onClick.AddListener([this] { Next(); });
    if (auto* b = Skip_Btn.Get()) b->onClick.AddListener([this] { Skip(); });
    if (auto* b = Finish_Btn.Get()) b->onClick.AddListener([this] { Finish(); });
}

void Tutorial::ShowPage(int page, bool shown) {
    // Out-of-range pages are ignored, so a shorter Screens list is harmless to index.
    if (page < 0 || page >= static_cast<int>(Screens.size())) return;
    if (auto* p = Screens[page].Get()) p->SetActive(shown);
}

void Tutorial::Next() {
    // The last index is 11: eleven taps lead there from 0, and further calls do nothing.
    if (index > 10) return;
    ShowPage(index, false);
    ++index;
    ShowPage(index, true);
    // The mark is saved on arrival, so quitting before Finish does not bring the tutorial back.
    if (index == 11) {
        Show(Next_Btn, false);
        Show(Skip_Btn, false);
        Show(Finish_Btn, true);
        MarkCompleted();
    }
}

void Tutorial::Finish() { node().SetActive(false); }

void Tutorial::Skip() {
    node().SetActive(false);
    index = 0;
    MarkCompleted();
}

}  // namespace Com::Zorvani::Pavrelo
