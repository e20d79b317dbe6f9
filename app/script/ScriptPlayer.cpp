/*
 * Plays a parsed script against the running world, working on at most one step per call of Frame.
 * Frame passes the current step to Run, which returns true once the step is over and false while
 * it must be tried again. Failure is carried by state_ rather than by that result: Fail records
 * the message and stops the script, and later calls of Frame just return the final state. Steps
 * that wait share deadline_, which Frame clears whenever it moves on.
 */
#include "app/script/ScriptPlayer.h"

#include <algorithm>
#include <sstream>

#include "app/script/Screen.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Ludo::Script {

using Runtime::Node;

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Repeated labels are listed once, in the order of the controls, to keep the failure message
// short.
std::string VisibleLabels(const std::vector<Control>& controls) {
    std::string out;
    std::vector<std::string> seen;
    for (auto& c : controls) {
        if (c.label.empty() || std::find(seen.begin(), seen.end(), c.label) != seen.end()) continue;
        seen.push_back(c.label);
        out += (out.empty() ? "" : ", ") + Quoted(c.label);
    }
    return out.empty() ? "none with a text" : out;
}

std::string TextOf(Node& n) {
    // An input field answers with its own content before any Text below it is considered.
    if (auto* field = n.GetComponent<Runtime::InputField>()) return field->GetText();
    if (auto* t = n.GetComponentInChildren<Runtime::Text>(true)) return t->text;
    return {};
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<Step> steps, Outside outside)
    : steps_(std::move(steps)), outside_(std::move(outside)) {}

void ScriptPlayer::Fail(const Step& s, const std::string& why) {
    state_ = State::Failed;
    failure_ = "line " + std::to_string(s.line) + ": " + s.Describe() + ": " + why;
}

void ScriptPlayer::Interrupt(const std::string& why) {
    if (state_ != State::Running) return;
    // The step under way takes the blame. Frame sets Passed itself after the last step, so the
    // other branch serves a script that has no steps.
    if (next_ < steps_.size()) Fail(steps_[next_], why);
    else state_ = State::Passed;
}

ScriptPlayer::State ScriptPlayer::Frame() {
    if (state_ != State::Running) return state_;
    if (next_ >= steps_.size()) return state_ = State::Passed;
    const Step& s = steps_[next_];
    // Run may return true after calling Fail or after quit, so the state is checked as well before
    // moving on.
    if (Run(s) && state_ == State::Running) {
        ++next_;
        deadline_ = -1;
        if (next_ >= steps_.size()) state_ = State::Passed;
    }
    return state_;
}

bool ScriptPlayer::Run(const Step& s) {
    const double now = Runtime::World::Current().GetClock().Time();
    auto timedOut = [&] {
        // The clock starts at the first call for a step: `wait 2` first run at time 5 ends at 7,
        // and `wait 0` ends at once.
        if (deadline_ < 0) deadline_ = now + s.seconds;
        return now >= deadline_;
    };
    // Reports a missing node itself, so callers only need to return on null.
    auto node = [&]() -> Node* {
        Node* n = FindNode(s.name);
        if (!n) Fail(s, "no node is named " + s.name);
        return n;
    };
    switch (s.command) {
        case Command::Tap: {
            if (!s.name.empty()) {
                Node* n = node();
                if (!n) return false;
                if (auto r = Runtime::Driver::Tap(*n); !r) Fail(s, r.reason);
                return true;
            }
            auto controls = TappableControls();
            // Labels must match exactly, and the first control in drawing order wins when several
            // share one.
            for (auto& c : controls)
                if (c.label == s.text) {
                    if (auto r = Runtime::Driver::Tap(c.widget->node()); !r) Fail(s, r.reason);
                    return true;
                }
            Fail(s, "no visible control shows that text (visible: " + VisibleLabels(controls) + ")");
            return false;
        }
        case Command::Touch: {
            Node* n = node();
            if (!n) return false;
            Runtime::Driver::Touch(*n);
            return true;
        }
        case Command::Type: {
            Node* n = node();
            if (!n) return false;
            auto* field = n->GetComponent<Runtime::InputField>();
            if (!field) {
                Fail(s, s.name + " is not an input field");
                return false;
            }
            // The tap comes first so that a field a player could not tap fails the step before its
            // content is changed.
            if (auto r = Runtime::Driver::Tap(*n); !r) {
                Fail(s, r.reason);
                return false;
            }
            // Emptying the field first makes the typed text replace the old content instead of
            // adding to it.
            field->SetText("");
            field->TypeText(s.text);
            field->Unfocus();
            return true;
        }
        case Command::Drag: {
            Node* n = node();
            if (!n) return false;
            if (auto r = Runtime::Driver::Drag(*n, s.dx, s.dy); !r) Fail(s, r.reason);
            return true;
        }
        case Command::Back:
            Runtime::Driver::PressBack();
            return true;
        case Command::Wait:
            return timedOut();
        case Command::WaitFor: {
            // A node not found yet is no failure here, hence FindNode rather than node().
            // Visibility is tested before the time-out, so a target that appears in the very frame
            // of the deadline still passes.
            bool shown = s.name.empty() ? ShowsText(s.text) : [&] {
                Node* n = FindNode(s.name);
                return n && IsVisible(*n);
            }();
            if (shown) return true;
            if (timedOut()) {
                std::ostringstream why;
                why << "not visible after " << s.seconds << " s";
                Fail(s, why.str());
            }
            return false;
        }
        case Command::ExpectText: {
            Node* n = node();
            if (!n) return false;
            std::string shown = TextOf(*n);
            if (shown != s.text) Fail(s, s.name + " shows " + Quoted(shown));
            return true;
        }
        case Command::Print: {
            Node* n = node();
            if (!n) return false;
            if (outside_.out) *outside_.out << s.name << ": " << TextOf(*n) << std::endl;
            return true;
        }
        case Command::ExpectScene: {
            auto& w = Runtime::World::Current();
            // A pending scene means the active one is about to be replaced, so the name alone does
            // not satisfy the step.
            if (w.ActiveSceneName() == s.text && w.PendingSceneName().empty()) return true;
            if (timedOut()) {
                std::ostringstream why;
                why << "the scene is " << Quoted(w.ActiveSceneName()) << " after " << s.seconds << " s";
                Fail(s, why.str());
            }
            return false;
        }
        case Command::Snapshot:
            // A missing snapshot callback fails the step, whereas check-layout and network pass
            // quietly without theirs.
            if (!outside_.snapshot || !outside_.snapshot(s.text)) Fail(s, "could not write " + s.text);
            return true;
        case Command::CheckLayout: {
            if (!outside_.layoutFaults) return true;
            const std::vector<std::string> faults = outside_.layoutFaults();
            if (!s.on) {  // report: one line each on standard output
                if (outside_.out)
                    for (const std::string& f : faults) *outside_.out << "layout: " << f << std::endl;
                return true;
            }
            if (faults.empty()) return true;
            std::string why = std::to_string(faults.size()) + " text(s) outside their boxes: " + faults[0];
            // Lists at most eight faults after the full count: with ten, the message says 10 and
            // names the first eight.
            for (std::size_t i = 1; i < faults.size() && i < 8; ++i) why += "; " + faults[i];
            Fail(s, why);
            return true;
        }
        case Command::Network:
            if (outside_.setNetwork) outside_.setNetwork(s.on);
            return true;
        case Command::Quit:
            // Ends the script as passed whatever steps remain; Frame sees the changed state and
            // does not advance.
            state_ = State::Passed;
            return true;
    }
    return true;
}

}  // namespace Ludo::Script
