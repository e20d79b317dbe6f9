// The settings links, the sound player, the tutorial, the switch look, the safe area and
// the turning decoration.
#include <gtest/gtest.h>

#include "backend/DeploymentSettings.h"
#include "home/SettingsPanelView.h"
#include "home/SoundManager.h"
#include "home/Toggle_Script.h"
#include "home/Tutorial.h"
#include "home/UiUtilities.h"
#include "runtime/platform/PlatformServices.h"
#include "runtime/ui/Effects.h"
#include "tests/home/HomeFixture.h"
#include "ui/ProgressLoading.h"

namespace HomeTesting {
namespace {

// Stands in for the device's browser and mail client: it notes each address and reports success
// without opening anything.
class RecordingUrls : public Runtime::Platform::UrlOpener {
public:
    explicit RecordingUrls(std::vector<std::string>& opened) : opened_(opened) {}
    bool OpenUrl(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

private:
    // A reference to the test's own vector, because the opener itself is handed over to the
    // platform services. The vector must outlive the opener.
    std::vector<std::string>& opened_;
};

class RecordingSink : public Runtime::AudioSink {
public:
    // The volume is cut to a whole number, so full volume gives "ButtonClick@1" and anything below
    // 1 would read "@0".
    void PlayOnce(const std::string& clip, float volume) override { played.push_back(clip + "@" + std::to_string(int(volume))); }
    // Starts and stops go into one list, so its length reveals any interruption of the music. A
    // looped start of "Music" is noted as "Music looped".
    void StartMusic(const std::string& clip, float, bool loop) override { music.push_back(clip + (loop ? " looped" : "")); }
    void StopMusic() override { music.push_back("stop"); }
    std::vector<std::string> played, music;
};

using Shell = HomeSceneTest;

TEST_F(Shell, SettingsLinksOpenInTheBrowserAndTheMailClient) {
    auto& deployment = DeploymentSettings::Current();
    deployment.termsLink = "https://ludo.example/terms-and-conditions/";
    deployment.privacyLink = "https://ludo.example/privacy-policy/";
    deployment.supportLink = "help@ludo.example";
    std::vector<std::string> opened;
    // Ownership passes to the platform services, while the test keeps reading the addresses
    // through its vector.
    Runtime::Platform::Device().urls = std::make_unique<RecordingUrls>(opened);
    Load();
    ASSERT_TRUE(Tap(At("Header/Settings_Btn")));
    Frames(0.6f);
    for (const char* button : {"Terms_Btn", "Privacy_Btn", "Support_Btn"}) ASSERT_TRUE(Tap(At(std::string("SettingPanel/") + button)));
    // The two web links are passed on unchanged. The support address is turned into a mailto link
    // with a subject.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://ludo.example/terms-and-conditions/",
                                                "https://ludo.example/privacy-policy/",
                                                "mailto:help@ludo.example?subject=LudoQuorra"}));
    // Changed while the panel is open, which shows that the address is read at the moment of the
    // tap and not when the screen loads.
    deployment.supportLink = "";
    ASSERT_TRUE(Tap(At("SettingPanel/Support_Btn")));
    EXPECT_EQ(opened.size(), 3u) << "no address, nothing opened";
    // The player's sound switches: stored, and the sound player follows them.
    ASSERT_TRUE(Tap(At("SettingPanel/SoundToggle")));
    EXPECT_FALSE(Runtime::AudioSink::Device().SoundOn());
    // The switch is stored as the text "False", not as a number.
    EXPECT_EQ(Runtime::SettingsStore::Device().GetString("Sound"), "False");
    ASSERT_TRUE(Tap(At("SettingPanel/SoundToggle")));
    EXPECT_TRUE(Runtime::AudioSink::Device().SoundOn());
    ASSERT_TRUE(Tap(At("SettingPanel/SettingsBack_Btn")));
    Frames(0.6f);
    EXPECT_FALSE(IsShown(At("SettingPanel")));
    EXPECT_FALSE(IsShown(At("BlackPanel")));
    // Drops the recorder before the vector it refers to goes out of scope.
    Runtime::Platform::Device().urls.reset();
}

TEST_F(Shell, OneSoundPlayerClicksAndPlaysMusicAcrossHomeScreens) {
    RecordingSink sink;
    // The sink lives on this test's stack and is only lent to the device, so it has to be taken
    // back at the end.
    Runtime::AudioSink::SetDevice(&sink);
    // The sink is in place before Load because the music starts while the home screen loads.
    Load();
    SoundManager* first = SoundManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sink.music, std::vector<std::string>{"Music looped"});
    ASSERT_TRUE(Tap(At("Header/Settings_Btn")));
    EXPECT_EQ(sink.played, std::vector<std::string>{"ButtonClick@1"});

    Load();  // a later home screen keeps the first player and its music
    EXPECT_EQ(SoundManager::Instance.Get(), first);
    // Stops are recorded in this list too, so a length of 1 means the music was neither restarted
    // nor stopped.
    EXPECT_EQ(sink.music.size(), 1u);
    Runtime::Node& extra = Runtime::World::Current().SceneRoot().CreateChild("SecondPlayer");
    extra.AddComponent<SoundManager>();
    // The extra player needs a frame to find that one already exists and to remove its node.
    Frame();
    EXPECT_EQ(Runtime::World::Current().SceneRoot().Find("SecondPlayer"), nullptr) << "a second player removes itself";
    EXPECT_EQ(SoundManager::Instance.Get(), first);

    // Still one click in the list afterwards, the one from the settings button.
    first->soundType.clear();  // a sound with no clip plays nothing
    first->PlaySound(Sounds::ButtonClick);
    EXPECT_EQ(sink.played.size(), 1u);
    // The argument is the volume to apply rather than a mute flag: 0 silences and 1 restores full
    // volume.
    first->MuteStatus(0);
    EXPECT_EQ(sink.MasterVolume(), 0.f);
    first->MuteStatus(1);
    EXPECT_EQ(sink.MasterVolume(), 1.f);
    // Detaches the sink before it is destroyed at the end of the test.
    Runtime::AudioSink::SetDevice(nullptr);
}

TEST_F(Shell, TheTutorialRunsOnceWhetherFinishedOrSkipped) {
    auto& store = Runtime::SettingsStore::Device();
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "finished");
        // Clears the stored mark, since the pass before left the tutorial completed and it would
        // not show again.
        store.DeleteKey("TutorialCompleted");
        Load();
        ASSERT_TRUE(IsShown(At("Tutorial")));
        auto page = [](int i) { return At("Tutorial/Card/Page" + std::to_string(i)); };
        EXPECT_TRUE(IsShown(page(0)));
        EXPECT_FALSE(IsShown(page(1)));
        if (skip) {
            // Five taps lead from page 0 to page 5, well short of the last page, so nothing is
            // stored yet and the mark has to come from Skip.
            for (int i = 0; i < 5; ++i) ASSERT_TRUE(Tap(At("Tutorial/Card/Next_Btn")));
            EXPECT_TRUE(IsShown(page(5)));
            EXPECT_EQ(store.GetString("TutorialCompleted"), "");
            ASSERT_TRUE(Tap(At("Tutorial/Card/Skip_Btn")));
        } else {
            // There are twelve pages, 0 to 11, so eleven taps reach the last one.
            for (int i = 0; i < 11; ++i) ASSERT_TRUE(Tap(At("Tutorial/Card/Next_Btn")));
            EXPECT_TRUE(IsShown(page(11)));
            EXPECT_FALSE(IsShown(page(10)));
            EXPECT_FALSE(IsShown(At("Tutorial/Card/Next_Btn")));
            EXPECT_FALSE(IsShown(At("Tutorial/Card/Skip_Btn")));
            EXPECT_EQ(store.GetString("TutorialCompleted"), "true") << "stored on reaching the last page";
            // Next is called directly because its button is hidden on the last page.
            Runtime::Driver::Find(At("Tutorial"))->GetComponent<Tutorial>()->Next();  // past the end: nothing
            EXPECT_TRUE(IsShown(page(11)));
            ASSERT_TRUE(Tap(At("Tutorial/Card/Finish_Btn")));
        }
        EXPECT_FALSE(IsShown(At("Tutorial")));
        EXPECT_TRUE(Tap(At("PlayOnline_Btn"))) << "the home screen is usable";
        // A second load with the mark in place proves that both ways out, finishing and skipping,
        // were stored.
        Load();
        EXPECT_FALSE(IsShown(At("Tutorial")));
    }
}

TEST_F(Shell, SwitchLookFollowsItsToggle) {
    Load();  // the home art is registered
    // Assembled outside the scene, so the handles, sprites and toggle state are all set before the
    // switch joins it.
    auto made = std::make_unique<Runtime::Node>("Switch");
    auto& toggle = made->AddComponent<Runtime::Toggle>();
    auto& bg = made->AddComponent<Runtime::Image>();
    Runtime::Node& handle = made->CreateChild("Handle");
    // The off position. The on position is its mirror image, so -40 becomes 40.
    handle.rect.anchoredPosition = {-40, 0};
    auto& knob = handle.AddComponent<Runtime::Image>();
    Runtime::Node& on = made->CreateChild("On");
    Runtime::Node& off = made->CreateChild("Off");
    auto& look = made->AddComponent<Toggle_Script>();
    look.uiHandle = Runtime::Handle<Runtime::Node>(&handle);
    look.UIHandle = Runtime::Handle<Runtime::Image>(&knob);
    look.BG = Runtime::Handle<Runtime::Image>(&bg);
    look.OnText = Runtime::Handle<Runtime::Node>(&on);
    look.OffText = Runtime::Handle<Runtime::Node>(&off);
    look.BG_On = "Home/SwitchOn", look.BG_Off = "Home/SwitchOff", look.Handle_On = "Home/Knob", look.Handle_Off = "Home/Round";
    toggle.SetIsOnWithoutNotify(true);  // on when created: the on look at once
    // The scene takes ownership, but the node stays where it is in memory, so the references taken
    // above remain valid.
    Runtime::World::Current().SceneRoot().AddChild(std::move(made));
    struct Step {
        bool on;
        float x;
        std::string bg, knob;
    };
    // The first step sets the state the toggle already has, so it checks the look taken on at
    // creation. The other two are real flips, off and back on.
    for (const Step& s : {Step{true, 40, "Home/SwitchOn", "Home/Knob"}, Step{false, -40, "Home/SwitchOff", "Home/Round"},
                          Step{true, 40, "Home/SwitchOn", "Home/Knob"}}) {
        SCOPED_TRACE(s.on);
        toggle.SetIsOn(s.on);
        // Lets the knob finish its slide before its position is read.
        Frames(0.15f);
        EXPECT_NEAR(handle.LocalPosition().x, s.x, 0.01f);
        EXPECT_EQ(bg.SpritePath(), s.bg);
        EXPECT_EQ(knob.SpritePath(), s.knob);
        EXPECT_EQ(on.ActiveSelf(), s.on);
        EXPECT_EQ(off.ActiveSelf(), !s.on);
    }
}

TEST_F(Shell, SafeAreaAnchorsAndTheTurningDecoration) {
    struct Case {
        // Screen width and height come first, then the usable rectangle's left, bottom, width and
        // height.
        ScreenArea area;
        Runtime::Vector2 min, max;
    };
    // Anchors are fractions of the screen. In the second case the lower one is 96 / 1920 = 0.05
    // and the upper one (96 + 1728) / 1920 = 0.95. In the third, 100 / 2000 = 0.05 and (100 +
    // 1800) / 2000 = 0.95 along x.
    const Case cases[] = {
        {{1080, 1920, 0, 0, 1080, 1920}, {0, 0}, {1, 1}},             // no notch
        {{1080, 1920, 0, 96, 1080, 1728}, {0, 0.05f}, {1, 0.95f}},    // a notch and rounded corners
        {{2000, 1000, 100, 0, 1800, 1000}, {0.05f, 0}, {0.95f, 1}},   // turned sideways
    };
    auto& root = Runtime::World::Current().SceneRoot();
    for (const Case& c : cases) {
        // Set before the component is added, so the anchors are worked out from this case's area.
        ScreenArea::Device() = c.area;
        Runtime::Node& panel = root.CreateChild("Safe");
        panel.AddComponent<UI_SafeScreen>();
        Frame();
        EXPECT_NEAR(panel.rect.anchorMin.x, c.min.x, 1e-4f);
        EXPECT_NEAR(panel.rect.anchorMin.y, c.min.y, 1e-4f);
        EXPECT_NEAR(panel.rect.anchorMax.x, c.max.x, 1e-4f);
        EXPECT_NEAR(panel.rect.anchorMax.y, c.max.y, 1e-4f);
        panel.Destroy();
    }
    // The area is shared by the whole process, so it is put back to its default for later tests.
    ScreenArea::Device() = {};

    for (float speed : {90.f, -90.f}) {
        Runtime::Node& star = root.CreateChild("Star");
        star.AddComponent<StarRotator>().speed = speed;
        // The starting angle is read after one frame, so whatever the first frame does is left out
        // of the measurement.
        Frame();  // first frame
        const float start = star.rect.rotationZ;
        Frames(1.0f);
        // One second is counted as 61 frames of 1/60 s, so 90 degrees a second gives 91.5. The
        // tolerance of 2 is wider than one frame's turn of 1.5 degrees.
        EXPECT_NEAR(star.rect.rotationZ - start, speed * (61.f / 60.f), 2.f) << "degrees a second, either way";
        star.Destroy();
        Frame();
    }
}

TEST_F(Shell, TheLeaderboardInfoButtonOpensItsPanelWithTheLoader) {
    Load();
    auto& root = *Runtime::World::Current().SceneRoot().Find("HomeScene");
    auto made = std::make_unique<Runtime::Node>("Info");
    auto& open = made->CreateChild("Open").AddComponent<Runtime::Button>();
    auto& back = made->CreateChild("Back").AddComponent<Runtime::Button>();
    Runtime::Node& info = made->CreateChild("LeaderBoardInfo");
    info.SetActive(false);
    // Wired by hand on bare nodes. The handles are filled in before the group joins the scene, and
    // the frame after that lets the component hook up its buttons.
    auto& icon = made->AddComponent<Icon_Btn>();
    icon.LeaderBoard_Info_Btn = Runtime::Handle<Runtime::Button>(&open);
    icon.LeaderBoard_Info_Back_Btn = Runtime::Handle<Runtime::Button>(&back);
    icon.LeaderBoardInfo = Runtime::Handle<Runtime::Node>(&info);
    root.AddChild(std::move(made));
    Frame();
    // Invoked directly, so the bare button needs no size or picture that a tap could hit.
    open.onClick.Invoke();
    EXPECT_TRUE(info.ActiveSelf());
    EXPECT_TRUE(ProgressLoading::instance()->loaderPanel->ActiveSelf());
    back.onClick.Invoke();
    EXPECT_FALSE(info.ActiveSelf());
}

}  // namespace
}  // namespace HomeTesting
