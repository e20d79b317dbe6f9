#include "panels/SkyShotsEffect.h"

#include <string>

#include "kit/Kit.h"
#include "runtime/core/World.h"

namespace Com::Zorvani::Pavrelo {

namespace {
double Now() { return Runtime::World::Current().GetClock().Time(); }
// Waits until `at` seconds into the run that began at `start`: measured from the start, so
// that the frame each wait ends on does not add up over the run's eleven waits.
Runtime::WaitUntil Until(double start, double at) {
    return Runtime::WaitUntil([start, at] { return Now() >= start + at - 1e-6; });
}
}  // namespace

void SkyShotsEffect::StopAll() {
    for (auto& fx : Effects)
        if (fx) fx->Stop();
}

void SkyShotsEffect::OnEnable() { StopAll(); }

// Hidden, itself or with a parent: the bursts go out at once, and the object stays hidden
// when its parent shows again. (Being torn down with its scene leaves it as it is.)
void SkyShotsEffect::OnDisable() {
    StopAll();
    const Runtime::Node* parent = node().Parent();
    if (node().ActiveSelf() && parent && !parent->ActiveInHierarchy()) node().SetActive(false);
}

// Wait 1 s; start each burst in turn, 2 s apart; hold 10 s; stop them from the last one
// down, 1 s apart. The run takes 26 s.
Runtime::Routine SkyShotsEffect::EnableSkyshots() {
    node().SetActive(true);
    StopAll();
    const double start = Now();
    double at = FirstWait;
    co_await Until(start, at);
    for (std::size_t i = 0; i < Effects.size(); ++i) {
        if (Effects[i]) Effects[i]->Play();
        co_await Until(start, at += StartGap);
    }
    co_await Until(start, at += Hold);
    for (std::size_t i = Effects.size(); i-- > 0;) {
        if (Effects[i]) Effects[i]->Stop();
        co_await Until(start, at += StopGap);
    }
}

void SkyShotsEffect::Launch() {
    StopAllCoroutines();
    node().SetActive(true);
    StartCoroutine(EnableSkyshots());
}

SkyShotsEffect& SkyShotsEffect::Create(Runtime::Node& parent) {
    struct Burst {
        Runtime::Vector2 position;
        unsigned colour;
        float seconds;
    };
    // Over the board's upper half (the board spans y -490 to 530), warm colours, each burst
    // with its own rhythm so that they do not pulse together.
    static constexpr Burst bursts[EffectCount] = {
        {{-280, 400}, 0xff9100, 1.6f},  // orange
        {{260, 330}, 0xff3d00, 1.9f},   // flame
        {{0, 470}, 0xff1744, 1.7f},     // red
        {{-200, 160}, 0xf50057, 2.1f},  // rose
        {{300, 120}, 0xffab00, 1.8f},   // amber
    };
    Runtime::Node& sky = Kit::Group(parent, "Fireworks", {{}, {1080, 1920}});
    auto& view = sky.AddComponent<SkyShotsEffect>();
    for (int i = 0; i < EffectCount; ++i) {
        const Burst& b = bursts[i];
        Runtime::Node& n = Kit::Group(sky, "Effect" + std::to_string(i), {b.position, {520, 520}});
        auto& fx = n.AddComponent<Runtime::ParticleEffect>();
        fx.color = Runtime::Color::Hex(b.colour);
        fx.duration = b.seconds;
        fx.particleCount = 110;
        view.Effects.emplace_back(&fx);
    }
    sky.SetActive(false);
    return view;
}

}  // namespace Com::Zorvani::Pavrelo
