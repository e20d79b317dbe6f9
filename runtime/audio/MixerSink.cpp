/*
 * Plays effects and one music track through SDL_mixer, following the switches and master volume
 * that AudioSink supplies. Open claims the device and brings up SDL audio and the mixer; the
 * destructor takes them down again. Effects come from a cache of loaded chunks. For music the sink
 * remembers what is wanted, and PlayWantedMusic brings the mixer in line with it, which lets both
 * StartMusic and SwitchesChanged call it.
 */
#include "runtime/audio/MixerSink.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>

#include "runtime/platform/Log.h"

namespace Runtime {

namespace {
// Claimed with an exchange, so two simultaneous calls of Open cannot both win. Each failure after
// the claim, and the destructor, must clear it, or no sink could be opened again.
std::atomic<bool> deviceTaken{false};

// Adding 0.5 before the cast rounds to the nearest step: with a maximum of 128, 0.7 gives 90.1 and
// so 90. Values outside 0 to 1 are clamped first.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

// Clip names come from code, but they become file names: only plain names are used.
bool PlainName(const std::string& clip) {
    // Dots and slashes are refused, so a name cannot lead out of the sounds folder.
    return !clip.empty() && clip.size() <= 64 && std::all_of(clip.begin(), clip.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}
}  // namespace

std::unique_ptr<MixerSink> MixerSink::Open(std::filesystem::path soundsFolder) {
    if (deviceTaken.exchange(true)) {
        Log::Error("Sound: the audio device is already in use by another sink");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("Sound: no audio system: ") + SDL_GetError());
        deviceTaken = false;
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("Sound: no audio device: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceTaken = false;
        return nullptr;
    }
    Mix_AllocateChannels(kEffectChannels);
    std::unique_ptr<MixerSink> sink(new MixerSink(std::move(soundsFolder)));
    sink->SwitchesChanged();  // the stored switches from the start
    return sink;
}

MixerSink::~MixerSink() {
    // Detached first, so that AudioSink no longer hands out a sink that is being torn down.
    if (&AudioSink::Device() == this) AudioSink::SetDevice(nullptr);
    // Playback stops before the chunks and music it reads from are freed, and those are freed
    // while the mixer is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceTaken = false;
}

std::filesystem::path MixerSink::ClipFile(const std::string& clip) const {
    if (!PlainName(clip)) return {};
    std::error_code ec;
    // The order decides: when both files exist, the .wav is used.
    for (const char* ext : {".wav", ".ogg"}) {
        std::filesystem::path f = folder_ / (clip + ext);
        if (std::filesystem::is_regular_file(f, ec)) return f;
    }
    return {};
}

Mix_Chunk* MixerSink::Chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (std::filesystem::path f = ClipFile(clip); !f.empty()) chunk = Mix_LoadWAV(f.c_str());
    if (!chunk) Log::Error("Sound: no clip \"" + clip + "\" in " + folder_.string());
    // A null is stored too, so a missing clip is searched for and logged only once.
    chunks_.emplace(clip, chunk);
    return chunk;
}

void MixerSink::PlayOnce(const std::string& clip, float volume) {
    if (!SoundOn() || MasterVolume() <= 0) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {  // every channel busy: the oldest sound gives way
        Mix_HaltChannel(Mix_GroupOldest(-1));
        channel = Mix_PlayChannel(-1, chunk, 0);
    }
    // Set per channel as the sound starts. A later change of master volume does not reach a sound
    // already playing, unless it drops to zero and SwitchesChanged halts it.
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume * MasterVolume()));
}

void MixerSink::StartMusic(const std::string& clip, float volume, bool loop) {
    musicClip_ = clip;
    musicVolume_ = volume;
    musicLoop_ = loop;
    musicDone_ = false;
    // Without the halt PlayWantedMusic would find music playing and leave it on, so asking for the
    // same clip again would not restart it.
    Mix_HaltMusic();
    PlayWantedMusic();
}

void MixerSink::StopMusic() {
    // With no wanted clip, a later switch change cannot bring the music back. The loaded file
    // stays in music_ for the next start.
    musicClip_.clear();
    Mix_HaltMusic();
}

void MixerSink::PlayWantedMusic() {
    if (musicClip_.empty() || !MusicOn() || musicDone_) return;
    if (loadedMusic_ != musicClip_) {
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        // Noted before the load is tried, so a clip that fails is not loaded and logged again at
        // every switch change.
        loadedMusic_ = musicClip_;
        if (std::filesystem::path f = ClipFile(musicClip_); !f.empty()) music_ = Mix_LoadMUS(f.c_str());
        if (!music_) Log::Error("Sound: no music \"" + musicClip_ + "\" in " + folder_.string());
    }
    if (!music_) return;
    Mix_VolumeMusic(MixVolume(musicVolume_ * MasterVolume()));
    if (!Mix_PlayingMusic()) {
        // For SDL_mixer -1 repeats without end and 1 plays the music once.
        Mix_PlayMusic(music_, musicLoop_ ? -1 : 1);
        if (!musicLoop_) musicDone_ = true;  // switching on again does not replay it
    }
}

void MixerSink::SwitchesChanged() {
    if (!SoundOn()) Mix_HaltChannel(-1);
    if (MusicOn()) PlayWantedMusic();
    else Mix_HaltMusic();
    // PlayWantedMusic returns early for a one-shot, as musicDone_ is set the moment it starts, so
    // its volume has to be updated here while it is still sounding.
    Mix_VolumeMusic(MixVolume(musicVolume_ * MasterVolume()));
    if (MasterVolume() <= 0) Mix_HaltChannel(-1);
}

bool MixerSink::MusicPlaying() const { return Mix_PlayingMusic() != 0; }

int MixerSink::EffectsPlaying() const { return Mix_Playing(-1); }

}  // namespace Runtime
