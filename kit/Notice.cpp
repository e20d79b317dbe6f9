/*
 * Shows a short message on one notice node that is built at first use and reused afterwards.
 * ShowNotice logs the text, finds or builds the node under the persistent root, moves it in front
 * of its siblings and passes the text to the node's NoticeTimer, which activates it and hides it
 * later.
 */
#include "kit/Notice.h"

#include "kit/Kit.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"

namespace Com::Zorvani::Pavrelo::Kit {

namespace {

// Hides its notice a while after it was last shown.
class NoticeTimer : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Text> line;
    void Show(const std::string& text) {
        if (line) line->text = text;
        node().SetActive(true);
        // Cancelling the pending hide gives a new text its full time: shown at 0 s and again at 2
        // s, the notice goes at 5 s, not 3 s.
        CancelInvoke("Hide");
        Invoke("Hide", [this] { node().SetActive(false); }, NoticeSeconds);
    }
};

NoticeTimer& MakeNotice(Runtime::Node& root) {
    Runtime::Node& notice = Group(root, "Notice", {{0, -640}, {940, 110}});
    Face(notice, Art::PopUp);
    auto line = Text(notice, "NoticeText", "", {{}, {900, 100}}, {Style().type.small});
    auto& timer = notice.AddComponent<NoticeTimer>();
    timer.line = line;
    return timer;
}

}  // namespace

void ShowNotice(const std::string& text) {
    Runtime::Log::Info("Notice :: " + text);
    // Under the persistent root, drawn over every scene's panels and the device's own.
    Runtime::Node& root = Runtime::World::Current().PersistentRoot();
    Runtime::Node* existing = root.Find("Notice");
    NoticeTimer* timer = existing ? existing->GetComponent<NoticeTimer>() : &MakeNotice(root);
    if (!timer) return;
    timer->node().SetAsLastSibling();
    timer->Show(text);
}

std::string Notices::NoLink(const std::string& what) { return "No " + what + " is set up for this game."; }

}  // namespace Com::Zorvani::Pavrelo::Kit
