/*
 * Computes particle bursts and routes sounds to the current audio sink. Particles keep no state of
 * their own: Sample derives them from the time since Play, so it can be called repeatedly within a
 * frame with the same result. Audio sources hand their clips to the sink that Device returns, and
 * the sound and music switches live in the settings store, not in the sink.
 */
#include "runtime/ui/Effects.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/platform/SettingsStore.h"

namespace Runtime {

// --- particles -----------------------------------------------------------------------

void ParticleEffect::Play() {
    playing_ = true;
    startTime_ = World::Current().GetClock().Time();
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::Update() {
    if (playing_ && !loop && World::Current().GetClock().Time() - startTime_ >= duration) playing_ = false;
}

void ParticleEffect::Sample(std::vector<Particle>& out) const {
    // A zero duration would divide by zero below. Particles are appended, so the caller clears the
    // vector.
    if (!playing_ || duration <= 0) return;
    double t = World::Current().GetClock().Time() - startTime_;
    // With a duration of 2, a time of 5 seconds gives a remainder of 1 and a phase of 0.5.
    float phase = static_cast<float>(std::fmod(t, duration) / duration);
    Vector2 size = node().Size();
    for (int i = 0; i < particleCount; ++i) {
        // A fixed pattern per particle index: bursts outwards from the centre and fades.
        float angle = static_cast<float>(i) * 2.399963f;  // golden angle spreads them evenly
        // Multiplying by 37 scatters neighbouring indices: particle 3 gets 111 % 100 = 11, so a
        // speed of 0.377. Speeds stay below 1, which keeps the radius under half the node's size.
        float speed = 0.3f + 0.7f * static_cast<float>((i * 37) % 100) / 100.f;
        float r = phase * speed * 0.5f;
        out.push_back({{std::cos(angle) * r * size.x, std::sin(angle) * r * size.y}, 1 - phase,
                       8 + static_cast<float>(i % 5) * 3});
    }
}

// --- audio -------------------------------------------------------------------------------

namespace {
class SilentSink : public AudioSink {
public:
    void PlayOnce(const std::string&, float) override {}
    void StartMusic(const std::string&, float, bool) override {}
    void StopMusic() override {}
};
thread_local SilentSink silent;
// The installed sink is not owned and must outlive its use here. Being per thread, it is seen only
// by the thread that set it.
thread_local AudioSink* device = nullptr;
}  // namespace

AudioSink& AudioSink::Device() { return device ? *device : silent; }
void AudioSink::SetDevice(AudioSink* sink) { device = sink; }

namespace {
// Anything but the exact text "False" counts as on.
bool SwitchOn(const char* key) { return SettingsStore::Device().GetString(key, "True") != "False"; }
}  // namespace

bool AudioSink::SoundOn() const { return SwitchOn(kSoundKey); }
bool AudioSink::MusicOn() const { return SwitchOn(kMusicKey); }

void AudioSink::SetSoundOn(bool on) {
    // Stored before the notification, so an override that asks SoundOn sees the new value.
    SettingsStore::Device().SetString(kSoundKey, on ? "True" : "False");
    SwitchesChanged();
}

void AudioSink::SetMusicOn(bool on) {
    SettingsStore::Device().SetString(kMusicKey, on ? "True" : "False");
    SwitchesChanged();
}

void AudioSink::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.f, 1.f);
    SwitchesChanged();
}

void AudioSource::Play() {
    if (clip.empty()) return;
    // Set before the mute check, so a muted source still reports that it is playing.
    playing_ = true;
    if (mute) return;
    if (loop) AudioSink::Device().StartMusic(clip, volume, true);
    else AudioSink::Device().PlayOnce(clip, volume);
}

void AudioSource::PlayOneShot(const std::string& c, float volumeScale) {
    if (!mute) AudioSink::Device().PlayOnce(c, volume * volumeScale);
}

void AudioSource::Stop() {
    // Reads playing_ before it is cleared: a looping source that was never played must not stop
    // music started by another.
    if (playing_ && loop) AudioSink::Device().StopMusic();
    playing_ = false;
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace Runtime
