/*
 * Registers scene builders by name and checks that LoadScene only requests a load, which the next
 * Step carries out. The swap destroys the old scene's nodes except those moved to the persistent
 * root, and a name without a builder changes nothing.
 */
#include <gtest/gtest.h>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"

using namespace Runtime;

namespace {
int destroyed = 0;
class Counted : public Behaviour {
    void OnDestroy() override { ++destroyed; }
};
}  // namespace

TEST(Scenes, LoadAtEndOfFrameKeepsSurvivorsAndDestroysTheRest) {
    World::ResetCurrent();
    destroyed = 0;
    RegisterScene("First", [] {
        auto root = std::make_unique<Node>("First");
        root->CreateChild("Board").AddComponent<Counted>();
        root->CreateChild("Bridge").AddComponent<Counted>();
        return root;
    });
    RegisterScene("Second", [] { return std::make_unique<Node>("Second"); });
    auto& w = World::Current();

    ASSERT_TRUE(w.LoadScene("First"));
    EXPECT_EQ(w.ActiveSceneName(), "");
    w.Step();
    EXPECT_EQ(w.ActiveSceneName(), "First");
    Node* bridge = w.SceneRoot().FindPath("First/Bridge");
    ASSERT_NE(bridge, nullptr);
    w.DontDestroyOnLoad(*bridge);
    // A handle, since a plain pointer could not tell that the node is gone after the swap.
    Handle<Node> board(w.SceneRoot().FindPath("First/Board"));

    ASSERT_TRUE(w.LoadScene("Second"));
    w.Step();
    EXPECT_EQ(w.ActiveSceneName(), "Second");
    EXPECT_FALSE(board);
    // Board and Bridge both count their OnDestroy, so 1 means that Bridge was spared.
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(w.SceneRoot().Find("Second"), nullptr);
    EXPECT_EQ(w.PersistentRoot().Find("Bridge"), bridge);

    EXPECT_FALSE(w.LoadScene("Nowhere")) << "an unknown scene is refused";
    w.Step();
    EXPECT_EQ(w.ActiveSceneName(), "Second");
}
