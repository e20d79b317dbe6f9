#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "runtime/ui/Effects.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Runtime {

// Sound through SDL2_mixer: one music channel and kEffectChannels effect channels. A clip
// named "ButtonClick" is the file ButtonClick.wav (or .ogg) in the sounds folder, loaded on
// first use and kept; a clip without a file plays nothing (logged once). One sink per
// process: it owns the audio device.
class MixerSink : public AudioSink {
public:
    static constexpr int kEffectChannels = 8;
    // Null, with a log line, when there is no audio device or another sink has it.
    static std::unique_ptr<MixerSink> Open(std::filesystem::path soundsFolder);
    ~MixerSink() override;
    MixerSink(const MixerSink&) = delete;
    MixerSink& operator=(const MixerSink&) = delete;

    void PlayOnce(const std::string& clip, float volume) override;
    void StartMusic(const std::string& clip, float volume, bool loop) override;
    void StopMusic() override;

    bool MusicPlaying() const;
    const std::string& MusicClip() const { return musicClip_; }  // wanted, even while switched off
    int EffectsPlaying() const;

protected:
    void SwitchesChanged() override;

private:
    explicit MixerSink(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path ClipFile(const std::string& clip) const;
    Mix_Chunk* Chunk(const std::string& clip);
    void PlayWantedMusic();

    std::filesystem::path folder_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: no such clip
    Mix_Music* music_ = nullptr;
    std::string musicClip_, loadedMusic_;
    float musicVolume_ = 1;
    bool musicLoop_ = true;
    bool musicDone_ = false;  // a music played once has ended
};

}  // namespace Runtime
