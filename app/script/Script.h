#pragma once
// A script of player steps for `ludo --script FILE`, one step per line:
//   tap TEXT | tap @NAME | touch @NAME | type @NAME TEXT | drag @NAME DX DY | back | wait SECONDS
//   wait-for TEXT|@NAME [SECONDS] | expect-text @NAME TEXT | print @NAME
//   expect-scene NAME [SECONDS] | snapshot FILE.png | check-layout [report] | network off|on | quit
// `#` starts a comment. TEXT is the rest of the line, or a "quoted" text (\" and \\ inside).
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace Ludo::Script {

enum class Command { Tap, Touch, Type, Drag, Back, Wait, WaitFor, ExpectText, Print, ExpectScene, Snapshot, CheckLayout, Network, Quit };

struct Step {
    int line = 0;
    Command command = Command::Quit;
    std::string name;   // @NAME without the @ (empty when the step names a text)
    std::string text;   // TEXT, the scene name or the snapshot file
    double seconds = 0; // wait, wait-for and expect-scene
    float dx = 0, dy = 0;
    bool on = true;     // network on|off; check-layout fails (on) or only reports (off)

    // The step as it reads in a report: tap "Play", tap @Help_Btn, wait-for "How to play" 10.
    std::string Describe() const;
};

// How long wait-for and expect-scene wait unless the step says.
constexpr double kDefaultWaitSeconds = 10;

// Parses the whole script; on a syntax error returns nullopt and sets `error` to one line
// naming the line ("line 3: wait needs a number of seconds").
std::optional<std::vector<Step>> Parse(std::istream& in, std::string& error);

}  // namespace Ludo::Script
