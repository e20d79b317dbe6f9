// The script's lines as the player reads them, and the syntax errors that stop a script
// before anything runs.
#include <gtest/gtest.h>

#include <sstream>

#include "app/script/Script.h"

using namespace Ludo::Script;

namespace {

// Wraps the text in a stream for Parse. An empty optional means a syntax error, described in
// error.
std::optional<std::vector<Step>> ParseText(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return Parse(in, error);
}

}  // namespace

TEST(ScriptParser, EachStepReadsAsWritten) {
    struct Case {
        const char* line;
        const char* reads;
    };
    // The right column is the full form of the step: bare text gains quotes, and wait-for without
    // a number gains 10 seconds. A last number counts as the time only outside quotes: wait-for
    // Play 5 waits 5 s for "Play", while "Level 5" in quotes stays one text and gets the 10.
    // Likewise a bare @ starts a node name and a quoted one is plain text.
    for (const Case& c : {
             Case{"tap Quick Match", "tap \"Quick Match\""},
             Case{"tap \"Play # 2\"  # the second", "tap \"Play # 2\""},
             Case{"tap @Help_Btn", "tap @Help_Btn"},
             Case{"tap \"@not a name\"", "tap \"@not a name\""},
             Case{"touch @Next_btn", "touch @Next_btn"},
             Case{"type @NameInput Ada \"the\" great", "type @NameInput \"Ada \\\"the\\\" great\""},
             Case{"type @Code \"say \\\"hi\\\"\"", "type @Code \"say \\\"hi\\\"\""},
             Case{"drag @List 0 -400.5", "drag @List 0 -400.5"},
             Case{"back", "back"},
             Case{"wait 1.5", "wait 1.5"},
             Case{"wait-for Play With Friends", "wait-for \"Play With Friends\" 10"},
             Case{"wait-for Play 5", "wait-for \"Play\" 5"},
             Case{"wait-for \"Level 5\"", "wait-for \"Level 5\" 10"},
             Case{"wait-for @HelpPanel 2", "wait-for @HelpPanel 2"},
             Case{"expect-text @Balance 1,250", "expect-text @Balance \"1,250\""},
             Case{"print @Balance", "print @Balance"},
             Case{"expect-scene HomeScene", "expect-scene HomeScene"},
             Case{"snapshot out/Home.PNG", "snapshot out/Home.PNG"},
             Case{"check-layout", "check-layout"},
             Case{"check-layout report", "check-layout report"},
             Case{"network off", "network off"},
             Case{"quit", "quit"},
         }) {
        std::string error;
        auto steps = ParseText(std::string("# a comment\n\n") + c.line + "\n", error);
        ASSERT_TRUE(steps) << c.line << ": " << error;
        ASSERT_EQ(steps->size(), 1u) << c.line;
        EXPECT_EQ((*steps)[0].line, 3) << c.line;
        EXPECT_EQ((*steps)[0].Describe(), c.reads) << c.line;
    }
}

TEST(ScriptParser, ASyntaxErrorNamesItsLineAndWhatIsWrong) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The rows cover unknown steps, missing or wrong arguments, an unclosed quote and words left
    // over: in wait 2 3 the 2 is taken and the "3" is named.
    for (const Case& c : {
             Case{"press Play", "line 2: unknown step \"press\""},
             Case{"tap", "line 2: tap needs a text"},
             Case{"tap \"Play", "line 2: tap has a text with no closing quote"},
             Case{"type Name Ada", "line 2: type needs a @NAME, not \"Name\""},
             Case{"drag @List 10", "line 2: drag needs DX DY in canvas points"},
             Case{"drag @List 10 up", "line 2: drag needs DX DY in canvas points, not \"up\""},
             Case{"wait", "line 2: wait needs a number of seconds"},
             Case{"wait -1", "line 2: wait needs a number of seconds that is not negative"},
             Case{"wait 2 3", "line 2: wait has more than it takes: \"3\""},
             Case{"wait-for \"Play\" soon", "line 2: wait-for needs a number of seconds, not \"soon\""},
             Case{"wait-for @Two Words", "line 2: wait-for needs a @NAME, not \"@Two Words\""},
             Case{"snapshot frame.jpg", "line 2: snapshot needs a file name ending in .png"},
             Case{"network maybe", "line 2: network needs off or on, not \"maybe\""},
             Case{"back now", "line 2: back has more than it takes: \"now\""},
             Case{"print Balance", "line 2: print needs a @NAME, not \"Balance\""},
             Case{"touch Redeem", "line 2: touch needs a @NAME, not \"Redeem\""},
             Case{"check-layout now", "line 2: check-layout takes only the word report, not \"now\""},
         }) {
        std::string error;
        // The faulty line stands between two good ones, so its number is 2. One error refuses the
        // whole script: the valid wait and quit around it give no steps either.
        auto steps = ParseText(std::string("wait 1\n") + c.line + "\nquit\n", error);
        EXPECT_FALSE(steps) << c.line;
        // The whole message is compared, so a change of wording in the parser has to be made in
        // this table as well.
        EXPECT_EQ(error, c.error) << c.line;
    }
}
