#pragma once
#include <string>
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Math.h"

namespace Runtime {

// A burst of particles drawn over the node's rectangle (fireworks, sparkles).
class ParticleEffect : public Behaviour {
public:
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    float duration = 2;    // seconds per cycle
    bool loop = true;
    int particleCount = 40;
    Color color = Color::Hex(0xffd54f);
    // Particles to draw now: positions in the node's local units, and their alpha.
    struct Particle { Vector2 position; float alpha; float size; };
    void Sample(std::vector<Particle>& out) const;

protected:
    void Update() override;

private:
    bool playing_ = false;
    double startTime_ = 0;
};

// Where sounds go: a silent sink until an audio device's sink is installed (the windowed
// app installs the SDL2_mixer one, runtime/audio; headless runs stay silent). Clips are
// named ("ButtonClick", "Music"); the sink finds their files.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void PlayOnce(const std::string& clip, float volume) = 0;
    virtual void StartMusic(const std::string& clip, float volume, bool loop) = 0;
    virtual void StopMusic() = 0;
    static AudioSink& Device();
    static void SetDevice(AudioSink* sink);  // null: back to the silent sink

    // The player's switches, kept in the settings store under "Sound" and "Music" as "True"
    // or "False" (missing: on). Sound off silences the effects, music off stops the music,
    // which comes back when it is switched on again. Setting one stores it and applies it
    // at once; a sink follows the stored values from its start.
    static constexpr const char* kSoundKey = "Sound";
    static constexpr const char* kMusicKey = "Music";
    bool SoundOn() const;
    bool MusicOn() const;
    void SetSoundOn(bool on);
    void SetMusicOn(bool on);
    // The whole output: 0 mutes everything, 1 is full volume.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

protected:
    // The switches or the master volume changed.
    virtual void SwitchesChanged() {}

private:
    float masterVolume_ = 1;
};

class AudioSource : public Behaviour {
public:
    std::string clip;
    float volume = 1;
    bool mute = false;
    bool loop = false;
    void Play();                               // the assigned clip (music when looping)
    void PlayOneShot(const std::string& clip, float volumeScale = 1);
    void Stop();
    bool IsPlaying() const { return playing_; }

protected:
    void OnDisable() override;

private:
    bool playing_ = false;
};

}  // namespace Runtime
