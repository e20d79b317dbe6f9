#pragma once
// The app-wide sound player: button clicks on the effects source, the background music on
// its own source.
#include <string>
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Effects.h"

namespace Com::Zorvani::Pavrelo {

enum class Sounds { ButtonClick = 0, Music = 1 };

struct SoundType {
    Sounds soundType = Sounds::ButtonClick;
    std::string soundClip;
};

class SoundManager : public Runtime::Behaviour {
public:
    // The first sound player of this device; a later one removes itself.
    static inline thread_local Runtime::Handle<SoundManager> Instance;

    void PlaySound(Sounds sound);
    void PlayBGMusic(Sounds sound);
    // The output volume of both sources: 0 mutes, 1 restores.
    void MuteStatus(float status);
    float Volume() const { return volume_; }

    std::vector<SoundType> soundType;
    Runtime::Handle<Runtime::AudioSource> audioSource;
    Runtime::Handle<Runtime::AudioSource> audioSourceMusic;

protected:
    void Awake() override;

private:
    const std::string* Clip(Sounds sound) const;
    float volume_ = 1;
};

}  // namespace Com::Zorvani::Pavrelo
