// A device's world is used only by the thread that owns it; the sanitizer build also stops at
// a broken invariant of the node tree.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"

using namespace Runtime;

namespace {

class Counter : public Behaviour {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

// Runs `use` on a thread of its own; the message of what it threw, or "" when it did not.
std::string FromAnotherThread(const std::function<void()>& use) {
    // Written on the other thread and read only after join, which orders the two, so no lock is
    // needed.
    std::string thrown;
    std::thread t([&] {
        try {
            use();
        } catch (const std::logic_error& e) {
            thrown = e.what();
        }
    });
    t.join();
    return thrown;
}

}  // namespace

TEST(WorldThread, AnotherThreadIsRefusedAndTheOwnerCarriesOn) {
    World::ResetCurrent();
    World& world = World::Current();
    Node& screen = world.SceneRoot().CreateChild("Screen");
    auto& counter = screen.AddComponent<Counter>();
    struct Case {
        const char* what;
        std::function<void()> use;
    };
    // The text must match the name that the message gives after World::, which need not be the
    // method called: CreateChild is refused as AddChild.
    for (const Case& c : {Case{"Step", [&] { world.Step(); }}, Case{"LoadScene", [&] { world.LoadScene("Anything"); }},
                          Case{"AddHook", [&] { world.AddHook(FrameStage::Input, [] {}); }},
                          Case{"AddChild", [&] { screen.CreateChild("Late"); }},
                          Case{"AddComponent", [&] { screen.AddComponent<Counter>(); }},
                          Case{"SetActive", [&] { screen.SetActive(false); }}}) {
        const std::string thrown = FromAnotherThread(c.use);
        EXPECT_NE(thrown.find(std::string("World::") + c.what), std::string::npos) << c.what << ": " << thrown;
        EXPECT_NE(thrown.find("does not own"), std::string::npos) << thrown;
    }
    EXPECT_TRUE(world.OwnedByThisThread());
    // Asking who owns the world is allowed from any thread: the call answers false there and
    // throws nothing, so the returned text has no length.
    EXPECT_FALSE(FromAnotherThread([&] { EXPECT_FALSE(world.OwnedByThisThread()); }).size());
    world.Step();
    world.Step();
    // Two steps by the owner make two updates. The refused Step must not have counted, and the
    // refused SetActive must have left the screen on.
    EXPECT_EQ(counter.updates, 2);
    World::ResetCurrent();
}

#ifdef LUDO_DEBUG_CHECKS
// Built only with the debug checks on, since the invariant is tested there.
TEST(WorldThreadDeathTest, ANodeAttachedBelowItselfStopsTheProcess) {
    // The statement runs in a child process, so the stop does not end the test run; the text is
    // matched against what that process writes to stderr. The raw pointer is needed because top is
    // moved into its own descendant.
    EXPECT_DEATH(
        {
            auto top = std::make_unique<Node>("Top");
            Node* raw = top.get();
            Node& below = raw->CreateChild("Below");
            below.AddChild(std::move(top));
        },
        "runtime invariant broken: a node is never below itself");
}
#endif
