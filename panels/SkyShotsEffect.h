#pragma once
// The winning fireworks: five bursts played one after another, held, then stopped from the
// last one down. Hiding the object stops every burst at once, and the run with it.
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Effects.h"

namespace Com::Zorvani::Pavrelo {

class SkyShotsEffect : public Runtime::Behaviour {
public:
    static constexpr int EffectCount = 5;
    static constexpr float FirstWait = 1, StartGap = 2, Hold = 10, StopGap = 1;
    static constexpr float RunSeconds = FirstWait + EffectCount * StartGap + Hold + EffectCount * StopGap;

    // The run itself; owned by this behaviour, so it needs the object shown (Launch does that).
    Runtime::Routine EnableSkyshots();
    // Shows the object and starts a fresh run, ending one still going.
    void Launch();

    // Builds the object (hidden) as the last child of `parent`: five warm bursts over the
    // board's upper half.
    static SkyShotsEffect& Create(Runtime::Node& parent);

    std::vector<Runtime::Handle<Runtime::ParticleEffect>> Effects;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void StopAll();
};

}  // namespace Com::Zorvani::Pavrelo
