// The match journal in its file: what an app that starts again reads back of its match, the
// line a stopped app left half written, and a file that is not a journal.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/resume/MatchJournal.h"

using namespace Com::Zorvani::Pavrelo;
namespace fs = std::filesystem;

namespace {

// Gives each test its own directory, named by process id and test name, so that tests running side
// by side do not share a journal.
class MatchJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("journal-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left. The directory is not created here, so the
        // journal has to create it when it first writes.
        fs::remove_all(dir);
        file = dir / "match-journal";
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // before anything reads it.
    void Append(const std::string& text) { std::ofstream(file, std::ios::app) << text; }

    fs::path dir, file;
    const std::vector<LoggedEvent> played = {
        {1, MatchEvent::Dice::Code, Content(MatchEvent::Dice{6})},
        {1, MatchEvent::MarkerSelected::Code, Content(MatchEvent::MarkerSelected{"GM1", 6})},
        {2, MatchEvent::PlayerTurn::Code, Content(MatchEvent::PlayerTurn{1})},
    };
};

}  // namespace

// Each new MatchJournal on the same file plays the part of an app started again.
TEST_F(MatchJournalTest, AnAppStartedAgainReadsBackWhatItsMatchMet) {
    {
        MatchJournal j;
        j.UseFile(file);
        j.Begin("ZV-room 7", 2, 1);
        for (const LoggedEvent& e : played) j.Add(e);
    }
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    MatchJournal again;
    again.UseFile(file);
    EXPECT_TRUE(again.Of("ZV-room 7", 2));
    // The room alone is not enough: the actor has to match too, and this journal was begun for
    // actor 2.
    EXPECT_FALSE(again.Of("ZV-room 7", 1));
    EXPECT_EQ(again.FirstActor(), 1);
    EXPECT_EQ(again.Events(), played);
    // Taken up again: the journal becomes the answer, and goes on from there.
    again.Replace("ZV-room 7", 2, 1, {played[0]});
    again.Add(played[2]);
    MatchJournal third;
    third.UseFile(file);
    // Read while the previous journal object is still alive, so Replace and Add must have reached
    // the file by the time they return. The old second event is gone.
    EXPECT_EQ(third.Events(), (std::vector<LoggedEvent>{played[0], played[2]}));
    third.Clear();
    EXPECT_FALSE(fs::exists(file));
}

// Every case starts from the three played events and appends text. Damaged text must not cost
// those three, and a whole valid line counts as the fourth.
TEST_F(MatchJournalTest, ReadsOnlyWholeLinesOfAJournal) {
    struct Case {
        const char* what;
        std::string appended;
        std::size_t events;
    } cases[] = {
        {"a line cut short by a stopped app", "1 1 91", 3},
        {"a line that is not an event", "1 1 zz\n1 1 9106\n", 3},
        {"a content that is not a value", "1 1 c1\n", 3},
        {"a whole line after them", "2 1 9104\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        {
            MatchJournal j;
            j.UseFile(file);
            j.Begin("ZV-room", 1, 1);
            for (const LoggedEvent& e : played) j.Add(e);
        }
        Append(c.appended);
        MatchJournal again;
        again.UseFile(file);
        // In the second case the line after the bad one is not counted either, so the total stays
        // at 3.
        EXPECT_EQ(again.Events().size(), c.events);
    }
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The first line is not a journal's, so the event-like line below it must not be read.
    std::ofstream(file) << "{\"not\": \"a journal\"}\n1 1 9106\n";
    MatchJournal foreign;
    foreign.UseFile(file);
    EXPECT_FALSE(foreign.FirstActor());
    EXPECT_TRUE(foreign.Events().empty());
}
