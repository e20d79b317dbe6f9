#pragma once
#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"

namespace Com::Zorvani::Pavrelo {

// Which edition runs: the free-roll store app or the cash edition. One per device, kept
// across scene loads: the one placed in the scene, or one made on first use.
class PlatoformDetector : public Runtime::Behaviour {
public:
    enum class GameType { FreeRoll = 0, Cash = 1 };
    GameType gameType = GameType::FreeRoll;

    // The live one; made on a new object "PlatoformDetector" when there is none.
    static PlatoformDetector& Instance();

protected:
    void Awake() override;
    void Start() override;

private:
    static Runtime::Handle<PlatoformDetector>& Current();
};

}  // namespace Com::Zorvani::Pavrelo
