// A behaviour that declares its fields says once, on waking, which ones its builder left
// empty, and stays off instead of running on them.
#include <gtest/gtest.h>

#include "runtime/core/Wiring.h"
#include "runtime/core/World.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {
namespace {

// Declares two handles and a plain node pointer, so both kinds of field go through the emptiness
// check, and counts Start to show whether it was allowed to run.
class SampleErrorPanelView : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> okBtn;
    Runtime::Handle<Runtime::Text> errorText;
    Runtime::Node* errorPanel = nullptr;
    int starts = 0;

protected:
    // The message lists the empty fields in this order, under the names used here.
    std::vector<Runtime::WiredField> DeclaredFields() const override {
        return {LUDO_FIELD(okBtn), LUDO_FIELD(errorText), LUDO_FIELD(errorPanel)};
    }
    void Start() override { ++starts; }
};

class WiringTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::World::ResetCurrent(); }
    void TearDown() override { Runtime::World::ResetCurrent(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::World::Current().Step();
    }
};

TEST_F(WiringTest, AnEmptyFieldIsNamedOnceWithItsPanelAndTheBehaviourStaysOff) {
    Runtime::Node& root = Runtime::World::Current().SceneRoot().CreateChild("ErrorPopup");
    auto& button = root.CreateChild("OkBtn").AddComponent<Runtime::Button>();
    // The panel is switched off before the component is added, so that it does not wake until
    // okBtn has been set.
    root.SetActive(false);
    auto& view = root.AddComponent<SampleErrorPanelView>();
    view.okBtn = &button;

    // Capture has to begin before the panel wakes, since the message is written then.
    testing::internal::CaptureStdout();
    root.SetActive(true);
    Frames(3);
    // Hiding and showing the panel again gives the message a second chance to appear, which it
    // must not take.
    root.SetActive(false);
    root.SetActive(true);
    Frames(1);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find("wiring: SampleErrorPanelView on panel \"World/Scene/ErrorPopup\" has empty field(s): "
                       "errorText, errorPanel"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("okBtn"), std::string::npos) << out;
    // The first and the last occurrence are at the same place, so there is just one; the check
    // above has already shown that there is at least one.
    EXPECT_EQ(out.find("wiring:"), out.rfind("wiring:")) << "said once: " << out;
    EXPECT_EQ(view.starts, 0);
    EXPECT_FALSE(view.Enabled());
}

TEST_F(WiringTest, AWiredBehaviourRunsAndTheTreeCheckFindsFaultsInHiddenPanels) {
    Runtime::Node& screen = Runtime::World::Current().SceneRoot().CreateChild("Screen");
    screen.SetActive(false);  // wired before it wakes, as builders do
    Runtime::Node& good = screen.CreateChild("Good");
    auto& wired = good.AddComponent<SampleErrorPanelView>();
    wired.okBtn = &good.AddComponent<Runtime::Button>();
    wired.errorText = &good.AddComponent<Runtime::Text>();
    wired.errorPanel = &good;
    Runtime::Node& hidden = screen.CreateChild("Hidden");
    hidden.SetActive(false);  // never woken
    // Only errorPanel is set, which leaves two fields to report. Switching Screen on does not wake
    // this node, because its own flag stays off.
    hidden.AddComponent<SampleErrorPanelView>().errorPanel = &hidden;
    screen.SetActive(true);
    Frames(1);

    EXPECT_EQ(wired.starts, 1);
    // The check walks the tree below the given node, inactive nodes included, and gives one text
    // per faulty behaviour, here without the prefix used in the log. Good is fully wired and adds
    // nothing.
    EXPECT_EQ(Runtime::UnwiredFields(screen),
              std::vector<std::string>{
                  "SampleErrorPanelView on panel \"World/Scene/Screen/Hidden\" has empty field(s): okBtn, errorText"});
    // Emptying a field after Start is found too, so the check reads the fields as they are now and
    // not as they were on waking.
    wired.okBtn.Reset();
    EXPECT_EQ(Runtime::UnwiredFields(good).size(), 1u);
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo
