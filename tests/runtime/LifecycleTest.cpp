/*
 * Checks how nodes and their behaviours live in a World: when the hooks run, how nodes are found
 * and where they are placed. Probe components append each hook they receive to one shared list,
 * which the tests compare with the expected order. Attaching a tree or switching a node acts at
 * once, while Start, Update and destruction wait for World::Step, so a test has to step before it
 * looks for them. The fixture gives each test a fresh world and an empty list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"

using namespace Runtime;

namespace {
// Shared by the probes and the tests, so a test clears it to drop the steps it doesn't want to
// compare.
std::vector<std::string> calls;

// Writes its name and the hook, such as "p:Awake", so several probes could be told apart in one
// list.
class Probe : public Behaviour {
public:
    explicit Probe(std::string n) : name(std::move(n)) {}
    std::string name;
    void Awake() override { calls.push_back(name + ":Awake"); }
    void OnEnable() override { calls.push_back(name + ":OnEnable"); }
    void Start() override { calls.push_back(name + ":Start"); }
    void Update() override { calls.push_back(name + ":Update"); }
    void OnDisable() override { calls.push_back(name + ":OnDisable"); }
    void OnDestroy() override { calls.push_back(name + ":OnDestroy"); }
    void OnApplicationPause(bool p) override { calls.push_back(name + (p ? ":Pause" : ":Resume")); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::ResetCurrent();
        // Cleared after the reset, so that anything the old world's probes record on their way out
        // is dropped too.
        calls.clear();
    }
    // Asks for the current world on each call, since the tests reset it while they run and a kept
    // reference could go stale.
    World& w() { return World::Current(); }
};
}  // namespace

TEST_F(LifecycleTest, OrderOfCallsOverALife) {
    using Steps = std::vector<std::string>;
    struct Case {
        const char* what;
        // Runs between attaching the tree and the last frame, so the expected steps also include
        // what that frame adds.
        std::function<void(Node&, Probe&)> act;
        Steps expected;
    };
    // In the second row the frame with the node inactive records nothing, and waking it brings
    // OnEnable and Update but no second Awake or Start. In the destroy row "--" is written
    // straight after Destroy, which shows that the node still gets that frame's Update before it
    // is disabled and destroyed.
    std::vector<Case> cases = {
        {"attach then first frame", [](Node&, Probe&) {}, {"p:Awake", "p:OnEnable", "p:Start", "p:Update"}},
        {"deactivate then reactivate the node",
         [this](Node& n, Probe&) { w().Step(); calls.clear(); n.SetActive(false); w().Step(); n.SetActive(true); },
         {"p:OnDisable", "p:OnEnable", "p:Update"}},
        {"disabled behaviour awakes but does not start",
         [](Node&, Probe& p) { p.SetEnabled(false); },
         {"p:Awake", "p:OnEnable", "p:OnDisable"}},
        {"destroyed node tells disable then destroy at end of frame",
         [this](Node& n, Probe&) { w().Step(); calls.clear(); n.Destroy(); calls.push_back("--"); },
         {"--", "p:Update", "p:OnDisable", "p:OnDestroy"}},
        {"pause and resume", [this](Node&, Probe&) { w().Step(); calls.clear(); w().SetApplicationPaused(true); w().SetApplicationPaused(false); },
         {"p:Pause", "p:Resume", "p:Update"}},
    };
    for (auto& c : cases) {
        World::ResetCurrent();
        calls.clear();
        auto tree = std::make_unique<Node>("n");
        Probe& p = tree->AddComponent<Probe>("p");
        EXPECT_TRUE(calls.empty()) << c.what << ": a detached tree must not wake";
        // Attaching wakes the probe at once, so Awake and OnEnable are in the list before the
        // row's action. That is why disabling it there still shows both, followed by OnDisable and
        // no Start.
        Node& n = w().SceneRoot().AddChild(std::move(tree));
        c.act(n, p);
        w().Step();
        EXPECT_EQ(calls, c.expected) << c.what;
    }
}

TEST_F(LifecycleTest, InactiveAncestorKeepsChildrenAsleepUntilActivated) {
    auto parent = std::make_unique<Node>("parent");
    parent->SetActive(false);
    auto& child = parent->CreateChild("child");
    child.AddComponent<Probe>("c");
    // The move hands over ownership of the parent without moving the node itself, so the reference
    // to its child stays good.
    Node& p = w().SceneRoot().AddChild(std::move(parent));
    w().Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    p.SetActive(true);
    EXPECT_TRUE(child.ActiveInHierarchy());
    // Activation wakes the sleeping child immediately; Start is absent because no frame has run
    // since.
    EXPECT_EQ(calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredAndHandlesEmptyAfterIt) {
    Node& parent = w().SceneRoot().CreateChild("parent");
    Node& child = parent.CreateChild("child");
    Probe& probe = child.AddComponent<Probe>("c");
    Handle<Node> hp(&parent), hc(&child);
    Handle<Probe> hb(&probe);
    w().Step();
    // Destroying the parent takes the child and its component along, and handles to all three
    // empty by themselves.
    parent.Destroy();
    EXPECT_TRUE(hp && hc && hb) << "still alive until the end of the frame";
    // Lookup leaves out a node marked for destruction, though handles still reach it until the
    // frame ends.
    EXPECT_EQ(w().SceneRoot().Find("parent"), nullptr) << "but no longer found";
    w().Step();
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hb);
    EXPECT_EQ(w().SceneRoot().ChildCount(), 0u);
}

// FindPath starts below the node it is called on and needs each step to match, so "A/X/C" fails
// although a C exists. Path counts from the root and therefore begins with "World/Scene".
TEST_F(LifecycleTest, FindByNamePathAndTag) {
    Node& a = w().SceneRoot().CreateChild("A");
    Node& b = a.CreateChild("B");
    Node& c = b.CreateChild("C");
    c.tag = "Home";
    EXPECT_EQ(w().SceneRoot().FindPath("A/B/C"), &c);
    EXPECT_EQ(w().SceneRoot().FindPath("A/X/C"), nullptr);
    EXPECT_EQ(w().SceneRoot().FindDeep("C"), &c);
    EXPECT_EQ(w().SceneRoot().FindWithTag("Home"), &c);
    EXPECT_EQ(c.Path(), "World/Scene/A/B/C");
}

TEST_F(LifecycleTest, TransformsComposeAnchorsPivotScaleAndRotation) {
    Node& panel = w().SceneRoot().CreateChild("panel");  // centred 200 x 100
    panel.rect.sizeDelta = {200, 100};
    panel.rect.anchorMin = panel.rect.anchorMax = {0.5f, 0.5f};
    EXPECT_EQ(panel.Position(), Vector3(540, 960, 0));
    Node& corner = panel.CreateChild("corner");  // anchored top-right of the panel
    corner.rect.anchorMin = corner.rect.anchorMax = {1, 1};
    corner.rect.anchoredPosition = {-10, -10};
    // The corner sits half the panel's size from its centre, then 10 inward: (540 + 100 - 10, 960
    // + 50 - 10) = (630, 1000).
    EXPECT_EQ(corner.Position(), Vector3(540 + 100 - 10, 960 + 50 - 10, 0));
    Node& stretch = panel.CreateChild("stretch");
    stretch.rect.anchorMin = {0, 0};
    stretch.rect.anchorMax = {1, 1};
    stretch.rect.sizeDelta = {-20, -20};
    // With stretched anchors sizeDelta is added to the parent's size: 200 - 20 = 180 and 100 - 20
    // = 80.
    EXPECT_EQ(stretch.Size(), Vector2(180, 80));
    panel.rect.localScale = {2, 2, 1};
    panel.rect.rotationZ = 90;
    Vector3 p = corner.Position();  // (90, 40) from the centre, scaled by 2, turned 90 degrees
    // Doubling (90, 40) gives (180, 80); the quarter turn makes that (-80, 180), so the corner
    // lands at (460, 1140).
    EXPECT_NEAR(p.x, 540 - 80, 1e-3);
    EXPECT_NEAR(p.y, 960 + 180, 1e-3);
    // The target is in canvas units, so setting it has to undo the panel's scale and rotation;
    // reading it back checks the round trip.
    corner.SetPosition({100, 200, 0});
    EXPECT_NEAR(corner.Position().x, 100, 1e-3);
    EXPECT_NEAR(corner.Position().y, 200, 1e-3);
}
