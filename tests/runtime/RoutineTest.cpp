#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/routines/Routine.h"

using namespace Runtime;

namespace {
class Host : public Behaviour {};

class RoutineTest : public ::testing::Test {
public:
    // Replaces the world first and then takes host from the new one. Tests with several cases call
    // this again to begin each case afresh; log is not cleared here.
    void SetUp() override {
        World::ResetCurrent();
        host = &World::Current().SceneRoot().CreateChild("host").AddComponent<Host>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Current().Step();
    }
    double Now() { return World::Current().GetClock().Time(); }
    // Points into the current world, so it must not be used after its node is destroyed or the
    // world is reset, until SetUp runs again.
    Host* host = nullptr;
    std::vector<std::string> log;
};

Routine Child(std::vector<std::string>& log) {
    log.push_back("child begins");
    co_await WaitForSeconds(0.5f);
    log.push_back("child ends");
}
}  // namespace

TEST_F(RoutineTest, WaitsResumeAtTheirTime) {
    double resumedAt = -1;
    bool flag = false;
    int endOfFrame = 0;
    host->StartCoroutine([](RoutineTest* t, double& at, bool& flag, int& eof) -> Routine {
        t->log.push_back("start");
        co_await WaitForSeconds(1.0f);
        at = t->Now();
        co_await WaitUntil([&flag] { return flag; });
        t->log.push_back("condition");
        co_await WaitForEndOfFrame();
        ++eof;
        co_await Child(t->log);
        t->log.push_back("after child");
    }(this, resumedAt, flag, endOfFrame));
    EXPECT_EQ(log, std::vector<std::string>{"start"}) << "runs at once up to its first wait";
    // 59 frames are 59/60 s, just short of the one-second wait.
    Frames(59);
    EXPECT_LT(resumedAt, 0);
    // Two frames, because rounding in the summed time may let the wait end at frame 60 or 61; the
    // tolerance of one frame below allows for both.
    Frames(2);
    EXPECT_NEAR(resumedAt, 1.0, 1.0 / 60 + 1e-9);
    Frames(5);
    EXPECT_EQ(log.size(), 1u);
    flag = true;
    // In this one step the condition is seen to be true and the end-of-frame wait that follows it
    // ends too.
    Frames(1);
    EXPECT_EQ(endOfFrame, 1) << "end-of-frame wait ends in the same frame";
    // 40 frames are about 0.67 s, enough for the 0.5 s wait in Child and for the outer routine to
    // go on after it.
    Frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "condition", "child begins", "child ends", "after child"}));
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineOfDisabledOrDestroyedOwnerNeverResumes) {
    struct Case {
        const char* what;
        std::function<void(Host&)> stop;
    };
    for (Case c : {Case{"disabled", [](Host& h) { h.SetEnabled(false); }},
                   Case{"node deactivated", [](Host& h) { h.node().SetActive(false); }},
                   Case{"destroyed", [](Host& h) { h.node().Destroy(); }},
                   Case{"stopped", [](Host& h) { h.StopAllCoroutines(); }}}) {
        SetUp();
        int resumed = 0;
        bool abandoned = false;
        // Becomes empty when the host is destroyed, so the revival part below is skipped in that
        // case and the stale host pointer is not used.
        Handle<Host> alive(host);
        host->StartCoroutine([](int& r) -> Routine { co_await WaitForSeconds(0.1f); ++r; }(resumed));
        host->StartCoroutine([](int& r, bool& a) -> Routine {
            // Nothing completes this wait, so its callback can run only because the routine was
            // abandoned.
            ExternalWait wait([&a] { a = true; });
            co_await wait;
            ++r;
        }(resumed, abandoned));
        c.stop(*host);
        Frames(30);
        EXPECT_EQ(resumed, 0) << c.what;
        EXPECT_TRUE(abandoned) << c.what << ": the outside wait must be told";
        if (alive) {
            // Both switches are set back, whichever one the case turned off.
            host->SetEnabled(true);
            host->node().SetActive(true);
            Frames(30);
            EXPECT_EQ(resumed, 0) << c.what << ": re-enabling does not revive routines";
        }
    }
}

TEST_F(RoutineTest, EndingTheWorldOrANodeEndsRoutinesThatAwaitAnotherBehaviour) {
    // A routine of the host awaits one of a behaviour on the host's child whose frame keeps a
    // count in that behaviour, as a move keeps a token busy. Ending them must not touch the
    // child's behaviour after it is freed (the sanitizer build reports it).
    struct Counter : Behaviour {
        int running = 0;
        Routine Work() {
            // The destructor runs when the coroutine frame is torn down, even at a wait that has
            // not ended, and it writes to running through a reference. The Counter must therefore
            // still exist at that moment.
            struct Scope {
                int& n;
                ~Scope() { --n; }
            } scope{++running};
            co_await WaitForSeconds(10.0f);
        }
    };
    for (bool wholeWorld : {true, false}) {
        SetUp();
        Counter& counter = host->node().CreateChild("token").AddComponent<Counter>();
        host->StartCoroutine([](Counter& c) -> Routine { co_await c.Work(); }(counter));
        Frames(2);
        // Shows that Work has reached its wait, so there is a live frame whose teardown will write
        // to the counter.
        ASSERT_EQ(counter.running, 1);
        if (wholeWorld) {
            World::ResetCurrent();
        } else {
            host->node().Destroy();
            Frames(1);
        }
    }
}

TEST_F(RoutineTest, RoutineStoppingItselfFinishesCleanly) {
    int after = 0;
    host->StartCoroutine([](Host* h, int& after) -> Routine {
        co_await WaitForSeconds(0.1f);
        // The body is still executing when this returns, so its frame cannot be freed here; it
        // runs on to the next co_await and is dropped there, which leaves after at 0.
        h->SetEnabled(false);  // stops this very routine
        co_await WaitForSeconds(0.1f);
        ++after;
    }(host, after));
    Frames(30);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ExternalWaitResumesInTheNextRoutineStep) {
    ExternalWait* pending = nullptr;
    int resumed = 0;
    host->StartCoroutine([](ExternalWait*& p, int& r) -> Routine {
        // Lives in the coroutine frame, so the pointer handed out is good only while the routine
        // is suspended on it.
        ExternalWait wait;
        p = &wait;
        co_await wait;
        ++r;
    }(pending, resumed));
    Frames(3);
    ASSERT_NE(pending, nullptr);
    pending->Complete();
    EXPECT_EQ(resumed, 0);
    Frames(1);
    EXPECT_EQ(resumed, 1);
}

TEST_F(RoutineTest, DelayedAndRepeatingCalls) {
    std::vector<double> once, repeat;
    host->Invoke("once", [&] { once.push_back(Now()); }, 0.5f);
    host->InvokeRepeating("tick", [&] { repeat.push_back(Now()); }, 0.25f, 0.5f);
    host->Invoke("cancelled", [&] { once.push_back(-1); }, 0.2f);
    host->CancelInvoke("cancelled");
    EXPECT_TRUE(host->IsInvoking("tick"));
    Frames(150);  // 2.5 s
    ASSERT_EQ(once.size(), 1u);
    EXPECT_NEAR(once[0], 0.5, 1.0 / 60 + 1e-9);
    // 150 frames end at 2.5 s and the sixth call would be due at 2.75 s, so five have run.
    ASSERT_EQ(repeat.size(), 5u);  // 0.25, 0.75, 1.25, 1.75, 2.25
    EXPECT_NEAR(repeat[4], 2.25, 1.0 / 60 + 1e-9);
    // Without a name it cancels every pending call; the next 60 frames would otherwise have held
    // the ticks at 2.75 s and 3.25 s.
    host->CancelInvoke();
    Frames(60);
    EXPECT_EQ(repeat.size(), 5u);
    EXPECT_FALSE(host->IsInvoking("tick"));

    // With no delay the first call is due in the very next step, which still runs although Destroy
    // was called before it: 5 + 1 = 6.
    host->InvokeRepeating("tick", [&] { repeat.push_back(Now()); }, 0, 0.1f);
    host->node().Destroy();
    Frames(60);
    EXPECT_EQ(repeat.size(), 6u) << "one call in the frame of the destroy, none after";
}

namespace {
// Each level awaits the next; the deepest waits a frame, the others finish as soon as it does.
Routine Nested(int depth, int& finished) {
    if (depth == 0) co_await WaitForEndOfFrame();
    else co_await Nested(depth - 1, finished);
    ++finished;
}
}  // namespace

// Awaiting hands over to the awaited routine and back without nesting calls on the stack: a
// chain far deeper than the stack could hold starts and unwinds in one resumption each.
TEST_F(RoutineTest, DeepChainsOfAwaitedRoutinesNeitherNestNorLoseAStep) {
    constexpr int kDepth = 100000;
    int finished = 0;
    host->StartCoroutine(Nested(kDepth, finished));
    EXPECT_EQ(finished, 0);
    Frames(1);
    EXPECT_EQ(finished, kDepth + 1);
}
