// The SDL2_mixer sink on SDL's dummy audio driver, with the game's own clips.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/audio/MixerSink.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/platform/Assets.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/ui/Effects.h"

using namespace Runtime;

namespace {

// The device sink, the current world and the settings store outlive a single test, so the fixture
// puts them back around each one.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before a sink is opened, because SDL chooses its driver when audio starts; the 1
        // replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        World::ResetCurrent();
        auto& store = SettingsStore::Device();
        store.autoSave = false;
        // A new sink reads its switches from this store, so keys left by an earlier test would
        // silence the next.
        store.DeleteAll();
    }
    void TearDown() override {
        // The device is a plain pointer to a sink the test owned, so it is cleared before another
        // test can use it.
        AudioSink::SetDevice(nullptr);
        World::ResetCurrent();
    }
    static std::unique_ptr<MixerSink> Open() { return MixerSink::Open(AssetFolder() / "sounds"); }
};

TEST_F(AudioTest, EffectsAndMusicPlayOnTheirChannels) {
    auto sink = Open();
    ASSERT_TRUE(sink);
    // Open gives null while another sink lives, rather than sharing the device.
    EXPECT_FALSE(Open()) << "one sink owns the device";
    sink->PlayOnce("ButtonClick", 1);
    EXPECT_EQ(sink->EffectsPlaying(), 1);
    sink->StartMusic("Music", 0.5f, true);
    EXPECT_TRUE(sink->MusicPlaying());
    // One click is already playing, so these calls ask for four more than the channels can hold,
    // and the count stays at the limit.
    for (int i = 0; i < MixerSink::kEffectChannels + 3; ++i) sink->PlayOnce("ButtonClick", 0.2f);
    EXPECT_EQ(sink->EffectsPlaying(), MixerSink::kEffectChannels) << "the oldest sounds give way";
    EXPECT_TRUE(sink->MusicPlaying()) << "effects never take the music's channel";

    // A clip that can't be played also ends the music already running. The second name leads back
    // into the sounds folder, to a clip that plays under its plain name, yet it is refused as
    // well.
    for (const char* bad : {"NoSuchClip", "../sounds/ButtonClick", "/etc/passwd", ""}) {
        SCOPED_TRACE(bad);
        sink->StartMusic(bad, 1, true);
        EXPECT_FALSE(sink->MusicPlaying());
    }
    sink->StartMusic("Music", 1, true);
    sink->StopMusic();
    EXPECT_FALSE(sink->MusicPlaying());
    sink.reset();
    EXPECT_TRUE(Open()) << "free again once closed";
}

TEST_F(AudioTest, TheStoredSwitchesHoldFromTheStartAndSwitchingStoresThem) {
    auto& store = SettingsStore::Device();
    store.SetString("Sound", "False");
    store.SetString("Music", "False");
    auto sink = Open();
    ASSERT_TRUE(sink);
    EXPECT_FALSE(sink->SoundOn());
    EXPECT_FALSE(sink->MusicOn());
    // Music asked for while switched off is remembered and starts with the switch. An effect is
    // dropped instead: after sound comes on, one new click gives a count of one, not two.
    sink->StartMusic("Music", 1, true);
    sink->PlayOnce("ButtonClick", 1);
    EXPECT_FALSE(sink->MusicPlaying());
    EXPECT_EQ(sink->EffectsPlaying(), 0);

    sink->SetMusicOn(true);
    EXPECT_TRUE(sink->MusicPlaying()) << "the wanted music starts when switched on";
    EXPECT_EQ(store.GetString("Music"), "True");
    sink->SetSoundOn(true);
    sink->PlayOnce("ButtonClick", 1);
    EXPECT_EQ(sink->EffectsPlaying(), 1);
    EXPECT_EQ(store.GetString("Sound"), "True");

    sink->SetMusicOn(false);
    EXPECT_FALSE(sink->MusicPlaying());
    EXPECT_EQ(store.GetString("Music"), "False");
    EXPECT_EQ(sink->MusicClip(), "Music") << "still wanted for when it comes back";

    // Volume zero ends the effects now playing and refuses new ones. Raising it brings none back,
    // so the count is one after the next click.
    sink->SetMasterVolume(0);
    EXPECT_EQ(sink->EffectsPlaying(), 0);
    sink->PlayOnce("ButtonClick", 1);
    EXPECT_EQ(sink->EffectsPlaying(), 0);
    sink->SetMasterVolume(1);
    sink->PlayOnce("ButtonClick", 1);
    EXPECT_EQ(sink->EffectsPlaying(), 1);
}

TEST_F(AudioTest, AudioSourcesPlayThroughTheInstalledSinkAndSilentlyWithout) {
    auto& source = World::Current().SceneRoot().CreateChild("Sound").AddComponent<AudioSource>();
    source.clip = "Music";
    source.loop = true;
    source.Play();  // the silent sink: nothing to hear, nothing goes wrong
    source.Stop();
    AudioSink::Device().SetSoundOn(false);
    EXPECT_FALSE(AudioSink::Device().SoundOn()) << "the switches work without a device too";
    AudioSink::Device().SetSoundOn(true);

    auto sink = Open();
    ASSERT_TRUE(sink);
    // The device borrows the pointer; the test's unique_ptr still owns the sink.
    AudioSink::SetDevice(sink.get());
    source.Play();
    EXPECT_TRUE(sink->MusicPlaying());
    source.PlayOneShot("ButtonClick");
    EXPECT_EQ(sink->EffectsPlaying(), 1);
    source.node().SetActive(false);
    EXPECT_FALSE(sink->MusicPlaying()) << "a disabled source stops its music";
    // Kept for its address alone, to compare after the sink is gone, and not dereferenced.
    AudioSink* closed = sink.get();
    // Destroying the installed sink must also uninstall it, or the PlayOnce below would reach a
    // dead object.
    sink.reset();
    EXPECT_NE(&AudioSink::Device(), closed) << "a closed sink leaves the device to the silent one";
    AudioSink::Device().PlayOnce("ButtonClick", 1);
}

}  // namespace
