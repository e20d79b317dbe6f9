// The app-wide objects that start with "Login": single across scene loads, the log switch
// and the loading ring.
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>

#include "account/DataManager.h"
#include "account/LoaderRing.h"
#include "account/Logger.h"
#include "account/PlatoformDetector.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"

using namespace Com::Zorvani::Pavrelo;

namespace {

// Gives each test a fresh current world and one shared test scene. State outside the world, such
// as the log level, is not covered by the world reset and has to be put back separately.
class StartupObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::World::ResetCurrent();
        // The static initialiser runs once per process, though SetUp runs before each test, so the
        // scene name is registered a single time. What is registered is a factory: a load builds a
        // new tree with its own DataManager and marker.
        static bool registered = [] {
            Runtime::RegisterScene("StartupScene", [] {
                auto root = std::make_unique<Runtime::Node>("StartupScene");
                root->CreateChild("DataManager").AddComponent<DataManager>();
                // Cash differs from FreeRoll, the type of a marker made on first use, so a test
                // can tell the scene's own marker from a fallback.
                root->CreateChild("PlatoformDetector").AddComponent<PlatoformDetector>().gameType =
                    PlatoformDetector::GameType::Cash;
                return root;
            });
            return true;
        }();
        (void)registered;
    }
    void TearDown() override {
        // The production pass of the logger test cuts the output down to warnings; an assertion
        // that stops it there would otherwise leave later tests with that level.
        Runtime::Log::SetLevel(Runtime::Log::Level::Info);
        Runtime::World::ResetCurrent();
    }
    static Runtime::World& W() { return Runtime::World::Current(); }
    static void Load(const char* scene) {
        W().LoadScene(scene);
        W().Step();
        W().Step();  // Start moves the kept objects
    }
    // Live nodes of that name in the scene and the persistent root.
    static int Count(const std::string& name) {
        std::function<int(const Runtime::Node&)> count = [&](const Runtime::Node& n) {
            // The bool counts as 0 or 1. A node waiting to be destroyed adds nothing, but its
            // children are still visited.
            int found = n.Name() == name && !n.IsPendingDestroy();
            for (std::size_t i = 0; i < n.ChildCount(); ++i) found += count(*n.Child(i));
            return found;
        };
        return count(W().SceneRoot()) + count(W().PersistentRoot());
    }
};

TEST_F(StartupObjectsTest, DataManagerAndPlatformMarkerStayOneAcrossSceneLoads) {
    Load("StartupScene");
    DataManager* first = DataManager::instance().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->node().Parent(), &W().PersistentRoot()) << "kept across scene loads";
    EXPECT_EQ(PlatoformDetector::Instance().gameType, PlatoformDetector::GameType::Cash) << "the scene's own";

    Load("StartupScene");  // "Login" built again after a sign-out
    EXPECT_EQ(DataManager::instance().Get(), first);
    EXPECT_EQ(Count("DataManager"), 1) << "the second one removed its own object";
    EXPECT_EQ(Count("PlatoformDetector"), 1);
}

TEST_F(StartupObjectsTest, PlatformMarkerIsMadeOnFirstUseWhenNoSceneHasOne) {
    PlatoformDetector& made = PlatoformDetector::Instance();
    EXPECT_EQ(made.node().Name(), "PlatoformDetector");
    EXPECT_EQ(made.node().Parent(), &W().PersistentRoot());
    EXPECT_EQ(made.gameType, PlatoformDetector::GameType::FreeRoll);
    EXPECT_EQ(&PlatoformDetector::Instance(), &made);
}

TEST_F(StartupObjectsTest, LoggerKeepsWarningsAndErrorsInProduction) {
    using Runtime::Log::Level;
    for (auto [type, least] : {std::pair{Logger::AppType::Production, Level::Warning}, {Logger::AppType::Debug, Level::Info}}) {
        auto tree = std::make_unique<Runtime::Node>("Logger");
        tree->AddComponent<Logger>().appType = type;
        W().SceneRoot().AddChild(std::move(tree));  // wakes with its type set
        // No frame is stepped after AddChild, so the level has to change while the object is being
        // attached.
        ASSERT_EQ(Runtime::Log::CurrentLevel(), least);
        // What reaches the log's sink, by level.
        auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
        spdlog::default_logger()->sinks().push_back(sink);
        Runtime::Log::Info("an information line");
        Runtime::Log::Warn("a warning line");
        Runtime::Log::Error("an error line");
        auto& sinks = spdlog::default_logger()->sinks();
        // The default logger outlives this test, so the sink is taken out again; comparing shared
        // pointers removes just this one.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
        std::string written;
        for (const auto& line : sink->last_formatted()) written += line;
        EXPECT_EQ(written.find("an information line") != std::string::npos, type == Logger::AppType::Debug);
        EXPECT_NE(written.find("a warning line"), std::string::npos);
        EXPECT_NE(written.find("an error line"), std::string::npos);
    }
}

TEST_F(StartupObjectsTest, LoaderRingTurnsOnceASecondWhileVisible) {
    auto tree = std::make_unique<Runtime::Node>("LoaderAnimation");
    Runtime::Node& ring = tree->CreateChild("Loader_Ring");
    tree->AddComponent<LoaderRing>().Loader_Ring = Runtime::Handle<Runtime::Node>(&ring);
    Runtime::Node& animation = W().SceneRoot().AddChild(std::move(tree));
    // Clock time may fall short of the target by a rounding error; the 1e-9 slack keeps that from
    // costing one frame more.
    auto stepTo = [](double t) {
        while (W().GetClock().Time() < t - 1e-9) W().Step();
    };
    const double t0 = W().GetClock().Time();
    stepTo(t0 + 0.25);
    EXPECT_NEAR(ring.rect.rotationZ, -90, 2);
    // At 360 degrees a second, 1.5 s would add up to -540; the expected -180 is the half turn left
    // after the first full one, as the angle restarts from 0.
    stepTo(t0 + 1.5);
    EXPECT_NEAR(ring.rect.rotationZ, -180, 2) << "it starts each turn again";

    animation.SetActive(false);
    const float stopped = ring.rect.rotationZ;
    stepTo(t0 + 2);
    EXPECT_EQ(ring.rect.rotationZ, stopped) << "hidden, it rests";
    animation.SetActive(true);
    // Checked before any further step, so the reset has to happen within SetActive itself. The
    // next target is counted from now, not from t0, because the new turn begins here.
    EXPECT_EQ(ring.rect.rotationZ, 0) << "shown again, a new turn from the top";
    stepTo(W().GetClock().Time() + 0.5);
    EXPECT_NEAR(ring.rect.rotationZ, -180, 2);
}

}  // namespace
