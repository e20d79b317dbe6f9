#pragma once
// The app-wide sound player: button clicks on the effects source, the background music on
// its own source.
#include <string>
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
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
    static inline Runtime::DeviceValue<Runtime::Handle<SoundManager>> Instance;

    void PlaySound(Sounds sound);
    void PlayBGMusic(Sounds sound);
    // The whole output volume: 0 mutes, 1 restores. The player's own "Sound" and "Music"
    // switches stay as they are.
    void MuteStatus(float status);

    std::vector<SoundType> soundType;
    Runtime::Handle<Runtime::AudioSource> audioSource;
    Runtime::Handle<Runtime::AudioSource> audioSourceMusic;

protected:
    void Awake() override;

private:
    const std::string* Clip(Sounds sound) const;
};

}  // namespace Com::Zorvani::Pavrelo
