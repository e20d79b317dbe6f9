// The app's overlay: one layer above every scene's panels that outlives scene loads, and the
// services on it.
#include <gtest/gtest.h>

#include "kit/Kit.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/EventSystem.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/Notices.h"
#include "ui/Overlay.h"
#include "ui/PanelAnimation.h"
#include "ui/ProgressLoading.h"

using namespace Com::Zorvani::Pavrelo;
using Runtime::Driver::IsShown;
using Runtime::Driver::ReadText;
using Runtime::Driver::Tap;

namespace {

constexpr const char* kBusyScene = "OverlayTest.Busy";

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::World::ResetCurrent();
        // A scene whose own panel covers the whole canvas with a button, as the session's
        // panels cover the home screen.
        static const bool registered = (Runtime::RegisterScene(kBusyScene, [] {
                                            auto root = std::make_unique<Runtime::Node>(kBusyScene);
                                            root->rect.anchorMin = {0, 0};
                                            root->rect.anchorMax = {1, 1};
                                            root->rect.sizeDelta = {0, 0};
                                            Kit::Button(*root, "Cover", "Cover", {0, 0}, {.size = {1080, 1920}});
                                            return root;
                                        }),
                                        true);
        (void)registered;
    }
    void TearDown() override { Runtime::World::ResetCurrent(); }
    static void Frame() { Runtime::World::Current().Step(); }
    static void Seconds(float s) {
        for (int i = 0; i < int(s * 60) + 1; ++i) Frame();
    }
    static void LoadBusyScene() {
        Runtime::World::Current().LoadScene(kBusyScene);
        Frame();
        Frame();
    }
};

TEST_F(OverlayTest, OnePopUpOverEveryScenesPanelsThatOutlivesSceneLoads) {
    LoadBusyScene();
    Overlay& overlay = Overlay::Device();
    EXPECT_EQ(Runtime::World::Current().PersistentRoot().Child(0), &overlay.node()) << "below the other survivors";
    EXPECT_EQ(&Overlay::Device(), &overlay) << "one per device";
    ErrorPopupPanelView::Show("Contest is full", "Game Result");
    ProgressLoading::Show();
    Frame();
    EXPECT_TRUE(IsShown("Overlay/ErrorPopup/errorPanel"));
    // The pop-up is over the loader, and both over the scene's own cover.
    ASSERT_TRUE(Tap("Overlay/ErrorPopup/errorPanel/Card/okBtn"));
    EXPECT_FALSE(IsShown("Overlay/ErrorPopup/errorPanel"));
    EXPECT_FALSE(Tap(kBusyScene + std::string("/Cover"))) << "the loader takes taps meant for the scene";

    // A new scene keeps the overlay and opens on it clear, as it did with pop-ups of its own.
    ErrorPopupPanelView::Show("Left open", "Header");
    LogoutUserPanelView::Show("Expired");
    Notices::Show("Not available");
    Runtime::Handle<Overlay> kept(&overlay);
    LoadBusyScene();
    Overlay::ForNewScene();
    ASSERT_TRUE(kept);
    EXPECT_EQ(&Overlay::Device(), kept.Get());
    for (const char* part : {"Overlay/ErrorPopup/errorPanel", "Overlay/LogoutUser/logOutPanel",
                             "Overlay/ProgressLoading/loaderPanel", "Overlay/Notices/Toast"})
        EXPECT_FALSE(IsShown(part)) << part;
    EXPECT_TRUE(Tap(kBusyScene + std::string("/Cover")));
}

TEST_F(OverlayTest, ErrorPopUpHasNoQueueAndTheFirstMadeStaysTheInstance) {
    ErrorPopupPanelView::Show("Contest is full", "Game Result");  // no overlay yet: it is made
    Frame();
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Game Result");
    ErrorPopupPanelView::Show("Try again later", "Game Win");
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Game Win");
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorText"), "Try again later");
    ASSERT_TRUE(Tap("Overlay/ErrorPopup/errorPanel/Card/okBtn"));
    EXPECT_FALSE(Tap("Overlay/ErrorPopup/errorPanel/Card/okBtn")) << "a closed pop-up takes no taps";

    // Another pop-up made somewhere does not take over while the overlay's lives.
    auto* first = ErrorPopupPanelView::instance().Get();
    auto& second = ErrorPopupPanelView::Create(Runtime::World::Current().SceneRoot());
    Frame();
    EXPECT_EQ(ErrorPopupPanelView::instance().Get(), first);
    first->node().Destroy();
    Frame();
    EXPECT_FALSE(ErrorPopupPanelView::instance());
    ErrorPopupPanelView::Show("nobody's", "x");
    EXPECT_FALSE(second.errorPanel->ActiveSelf());
}

TEST_F(OverlayTest, ALoaderWhoseObjectIsGoneIgnoresShowAndHide) {
    ProgressLoading::Show();
    EXPECT_TRUE(IsShown("Overlay/ProgressLoading/loaderPanel"));
    ProgressLoading::Hide();
    EXPECT_FALSE(IsShown("Overlay/ProgressLoading/loaderPanel"));
    auto handle = ProgressLoading::instance();
    handle->node().Destroy();
    Frame();
    EXPECT_FALSE(handle);
    ProgressLoading::Hide();
    SUCCEED();
}

TEST_F(OverlayTest, ANoticeShowsForAMomentTakesNoTapsAndTheNextReplacesIt) {
    LoadBusyScene();
    Notices::Show("This service is not available");
    Frame();
    EXPECT_TRUE(IsShown("Overlay/Notices/Toast"));
    EXPECT_EQ(ReadText("Overlay/Notices/Toast/Text"), "This service is not available");
    EXPECT_TRUE(Tap(kBusyScene + std::string("/Cover"))) << "the screen below stays usable";
    Seconds(Notices::Seconds - 1);
    Notices::Show("Try again later");  // replaces it, and its time starts again
    Seconds(Notices::Seconds - 0.5f);
    EXPECT_EQ(ReadText("Overlay/Notices/Toast/Text"), "Try again later");
    EXPECT_TRUE(IsShown("Overlay/Notices/Toast"));
    Seconds(1);
    EXPECT_FALSE(IsShown("Overlay/Notices/Toast"));
}

// A panel that pops itself out switches off the behaviour that asked: the animation, which
// runs on the overlay, still ends with the panel hidden.
TEST_F(OverlayTest, APanelPoppingItselfOutIsHiddenAtTheEnd) {
    struct Closer : Runtime::Behaviour {
        void Close() {
            PanelAnimation::Pop(&node(), 0);
            SetEnabled(false);
        }
    };
    Runtime::Node& panel = Runtime::World::Current().SceneRoot().CreateChild("Panel");
    auto& closer = panel.AddComponent<Closer>();
    Frame();
    closer.Close();
    Seconds(0.6f);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(panel.rect.localScale.x, 0.f);

    // Slides: in to x 0, shown again; out to either side, left shown there.
    const std::pair<int, float> slides[] = {{0, 0.f}, {2, -1200.f}, {1, 1200.f}};
    for (auto [mode, x] : slides) {
        PanelAnimation::Slide(&panel, mode);
        Seconds(0.6f);
        EXPECT_EQ(panel.LocalPosition().x, x) << mode;
        EXPECT_TRUE(panel.ActiveSelf()) << mode;
    }
}

}  // namespace
