// The values a device keeps by a static name belong to its world: a fresh world starts from
// the declared values, and no two worlds share one.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/DeviceState.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"

namespace {

// The names are static, but each read or write goes to the value held by the calling thread's
// current world. The panel has no declared value and starts as an empty handle.
struct Screen {
    static inline Runtime::DeviceValue<int> coins{500};
    static inline Runtime::DeviceValue<std::string> name{std::string("guest")};
    static inline Runtime::DeviceValue<Runtime::Handle<Runtime::Node>> panel;
    static inline Runtime::DeviceValue<bool> shared{false};
};

// Records the order its kind ends in; making one makes another first.
std::vector<std::string>* ended = nullptr;
// The destructor writes through the global pointer, so that must lead to a live vector whenever a
// world holding one of these ends.
struct Inner {
    ~Inner() { ended->push_back("inner"); }
};
// Asks for Inner from its own constructor, so DeviceState has to cope with a second value being
// made while the first is still unfinished.
struct Outer {
    Outer() { Runtime::DeviceState::Of<Inner>(); }
    ~Outer() { ended->push_back("outer"); }
};

class DeviceStateTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::World::ResetCurrent(); }
    void TearDown() override { Runtime::World::ResetCurrent(); }
};

TEST_F(DeviceStateTest, AFreshWorldStartsFromTheDeclaredValuesAndKeepsItsOwn) {
    EXPECT_EQ(Screen::coins, 500);
    EXPECT_EQ(Screen::name.Value(), "guest");
    EXPECT_FALSE(Screen::panel);
    EXPECT_FALSE(Screen::shared);
    Screen::coins = 20;
    Screen::shared = true;
    Screen::name.Value() += "-1";
    Runtime::Node& node = Runtime::World::Current().SceneRoot().CreateChild("Panel");
    Screen::panel = &node;
    EXPECT_TRUE(Screen::panel);
    EXPECT_EQ(Screen::panel->Name(), "Panel");
    EXPECT_EQ(Screen::panel.Get(), &node);
    EXPECT_TRUE(Screen::panel == &node);

    int otherCoins = 0;
    bool otherPanel = true;
    // A new thread gets a world of its own, so it reads 500 although this one has stored 20, and
    // its write of 1 must not come back here.
    std::thread other([&] {
        otherCoins = Screen::coins;
        otherPanel = static_cast<bool>(Screen::panel);
        Screen::coins = 1;
        // The thread ends its own world before it finishes.
        Runtime::World::DestroyCurrent();
    });
    // Joining first makes the thread's results ready to read without a lock.
    other.join();
    EXPECT_EQ(otherCoins, 500) << "another device has its own value";
    EXPECT_FALSE(otherPanel);
    EXPECT_EQ(Screen::coins, 20);
    EXPECT_TRUE(Screen::shared && !!Screen::shared);
    EXPECT_EQ(Screen::name.Value(), "guest-1");

    Runtime::World::ResetCurrent();
    EXPECT_EQ(Screen::coins, 500);
    EXPECT_EQ(Screen::name.Value(), "guest");
    EXPECT_FALSE(Screen::panel);
    EXPECT_FALSE(Screen::shared);
}

// Inner is complete before Outer's constructor returns, which makes Outer the newer value and the
// first to end. An Outer could thus still use its Inner while being destroyed.
TEST_F(DeviceStateTest, ValuesMadeWhileOthersAreMadeEndNewestFirstWithTheirWorld) {
    std::vector<std::string> order;
    ended = &order;
    Runtime::DeviceState::Of<Outer>();
    EXPECT_TRUE(order.empty());
    Runtime::World::ResetCurrent();
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
    // The vector is about to go out of scope, so the global must not keep pointing at it.
    ended = nullptr;
}

}  // namespace
