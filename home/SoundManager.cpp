#include "home/SoundManager.h"

#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

void SoundManager::Awake() {
    if (Instance && Instance.Get() != this) {
        node().Destroy();
        return;
    }
    Instance = Runtime::Handle<SoundManager>(this);
    Runtime::World::Current().DontDestroyOnLoad(node());
}

const std::string* SoundManager::Clip(Sounds sound) const {
    for (const SoundType& entry : soundType)
        if (entry.soundType == sound) return &entry.soundClip;
    return nullptr;
}

void SoundManager::PlaySound(Sounds sound) {
    const std::string* clip = Clip(sound);
    if (auto* source = audioSource.Get(); clip && source) source->PlayOneShot(*clip);
}

void SoundManager::PlayBGMusic(Sounds sound) {
    const std::string* clip = Clip(sound);
    auto* music = audioSourceMusic.Get();
    if (!clip || !music) return;
    music->clip = *clip;
    music->Play();
}

void SoundManager::MuteStatus(float status) {
    volume_ = status;
    for (auto* source : {audioSource.Get(), audioSourceMusic.Get()})
        if (source) source->volume = status;
    // Music already playing takes the new volume.
    if (auto* music = audioSourceMusic.Get(); music && music->IsPlaying()) {
        music->Stop();
        music->Play();
    }
}

}  // namespace Com::Zorvani::Pavrelo
