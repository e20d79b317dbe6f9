/*
 * Plays clips looked up by sound kind and keeps one player alive across scene loads. A kind
 * without a clip, or an unset source, is silently skipped.
 */
#include "home/SoundManager.h"

#include "runtime/core/World.h"
#include "runtime/ui/Effects.h"

namespace Com::Zorvani::Pavrelo {

void SoundManager::Awake() {
    if (Instance && Instance.Get() != this) {
        // The duplicate leaves before it can replace Instance or be marked to survive loads.
        node().Destroy();
        return;
    }
    Instance = Runtime::Handle<SoundManager>(this);
    Runtime::World::Current().DontDestroyOnLoad(node());
}

const std::string* SoundManager::Clip(Sounds sound) const {
    // With duplicate entries the first wins. The returned pointer refers into soundType, so it
    // must not be kept across changes to that list.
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

void SoundManager::MuteStatus(float status) { Runtime::AudioSink::Device().SetMasterVolume(status); }

}  // namespace Com::Zorvani::Pavrelo
