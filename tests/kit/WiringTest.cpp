// A behaviour that declares its fields says once, on waking, which ones its builder left empty.
#include <gtest/gtest.h>

#include "runtime/core/Wiring.h"
#include "runtime/core/World.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {
namespace {

// The sample view hands two handles and a raw node pointer to RequireWired() when it wakes, and
// keeps the result and the number of wakes for the test to read. The first test fills one of the
// three fields and looks for the complaint in captured standard output. The second calls
// MissingFields() directly, without a view or a world. Fields have to be filled before the node
// becomes active, because waking is when they are checked.
class SampleErrorPanelView : public Runtime::Behaviour {
public:
    Runtime::Handle<Runtime::Button> okBtn;
    Runtime::Handle<Runtime::Text> errorText;
    Runtime::Node* errorPanel = nullptr;
    int wakes = 0;
    bool wired = false;

protected:
    void Awake() override {
        ++wakes;
        wired = Runtime::RequireWired(*this, {LUDO_FIELD(okBtn), LUDO_FIELD(errorText), LUDO_FIELD(errorPanel)});
    }
};

TEST(Wiring, NamesEveryEmptyFieldAndThePanelOnceWhenItWakes) {
    Runtime::World::ResetCurrent();
    Runtime::Node& root = Runtime::World::Current().SceneRoot().CreateChild("ErrorPopup");
    Runtime::Node& ok = root.CreateChild("OkBtn");
    auto& button = ok.AddComponent<Runtime::Button>();

    testing::internal::CaptureStdout();
    // The node is off while the view is added, so Awake() waits until okBtn is set.
    root.SetActive(false);
    auto& view = root.AddComponent<SampleErrorPanelView>();
    view.okBtn = &button;
    root.SetActive(true);
    for (int i = 0; i < 3; ++i) Runtime::World::Current().Step();
    // Off and on again must not wake the view a second time, or the message would repeat.
    root.SetActive(false);
    root.SetActive(true);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(view.wakes, 1);
    EXPECT_FALSE(view.wired);
    // The names follow the order of the list in Awake().
    EXPECT_NE(out.find("SampleErrorPanelView on panel \"World/Scene/ErrorPopup\" has empty field(s): errorText, "
                       "errorPanel"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("okBtn"), std::string::npos) << out;
    EXPECT_EQ(out.find("wiring:"), out.rfind("wiring:")) << "said once: " << out;
    Runtime::World::ResetCurrent();
}

TEST(Wiring, AFullyWiredBehaviourIsQuiet) {
    Runtime::Node panel("Panel");
    auto& button = panel.AddComponent<Runtime::Button>();
    Runtime::Handle<Runtime::Button> okBtn(&button);
    Runtime::Node* errorPanel = &panel;
    EXPECT_TRUE(Runtime::MissingFields({LUDO_FIELD(okBtn), LUDO_FIELD(errorPanel)}).empty());
    // Only the handle is emptied, so only its name comes back.
    okBtn.Reset();
    EXPECT_EQ(Runtime::MissingFields({LUDO_FIELD(okBtn), LUDO_FIELD(errorPanel)}),
              std::vector<std::string>{"okBtn"});
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo
