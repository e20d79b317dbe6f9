/*
 * Animates values of nodes and components from a pool of slots. Add fills a slot and returns a
 * TweenRef with its index and generation, through which the chained setters adjust it. Step works
 * out the progress of each active tween, eases it and has Apply write the value; Finish frees the
 * slot and calls onComplete. A tween is tied to a target object, and Step ends it without its
 * callback once that target is gone. The functions in Tween start tweens on the current World's
 * manager.
 */
#include "runtime/tweens/TweenManager.h"

#include <algorithm>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/Graphic.h"

namespace Runtime {

// --- chaining -----------------------------------------------------------------------------

Data* TweenRef::Get() const { return m_ ? m_->At(index_, gen_) : nullptr; }

TweenRef& TweenRef::SetEase(Ease e) {
    if (auto* d = Get()) d->ease = e;
    return *this;
}
TweenRef& TweenRef::SetDelay(float s) {
    // Moves the start time later, so repeated calls add up.
    if (auto* d = Get()) d->start += s;
    return *this;
}
TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
    if (auto* d = Get()) { d->loops = loops; d->loopType = type; }
    return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> fn) {
    // Replaces an earlier callback. It runs when the tween reaches its end or is killed with
    // complete set, not on a plain kill.
    if (auto* d = Get()) d->onComplete = std::move(fn);
    return *this;
}
void TweenRef::Kill(bool complete) {
    if (Get()) m_->Kill(index_, complete);
}
bool TweenRef::IsActive() const { return Get() != nullptr; }

// --- manager --------------------------------------------------------------------------------

Data* TweenManager::At(std::uint32_t index, std::uint32_t gen) {
    if (index >= pool_.size()) return nullptr;
    Data& d = pool_[index];
    // A freed slot is inactive and a reused one has a new generation, so an old TweenRef gets null
    // and its calls do nothing.
    return d.active && d.gen == gen ? &d : nullptr;
}

TweenRef TweenManager::Add(TweenProperty p, Handle<Object> target, Node* node, Object* component, Vector3 to,
                           float duration) {
    std::uint32_t index;
    if (!free_.empty()) { index = free_.back(); free_.pop_back(); }
    else { index = static_cast<std::uint32_t>(pool_.size()); pool_.emplace_back(); }
    Data& d = pool_[index];
    // Read before the slot is reset, as the count has to go on across reuses.
    std::uint32_t gen = d.gen + 1;
    d = Data{};
    d.gen = gen;
    d.active = true;
    d.property = p;
    d.target = std::move(target);
    d.node = node;
    d.component = component;
    d.to = to;
    // A negative duration becomes 0, which Step treats as a jump to the end value.
    d.duration = std::max(0.f, duration);
    d.start = World::Current().GetClock().Time();
    return TweenRef(this, index, gen);
}

void TweenManager::Capture(Data& d) {
    // Step gets here once the delay is over, so the tween starts from the value its target has by
    // then, not the one at creation. Single numbers travel in x.
    d.fromCaptured = true;
    switch (d.property) {
        case TweenProperty::Position: d.from = d.node->Position(); break;
        case TweenProperty::LocalPosition: d.from = d.node->LocalPosition(); break;
        case TweenProperty::AnchoredPosition: d.from = d.node->rect.anchoredPosition; break;
        case TweenProperty::Scale: d.from = d.node->rect.localScale; break;
        case TweenProperty::RotationZ: d.from = {d.node->rect.rotationZ, 0, 0}; break;
        case TweenProperty::GraphicAlpha: d.from = {static_cast<Graphic*>(d.component)->color.a, 0, 0}; break;
        case TweenProperty::GroupAlpha: d.from = {static_cast<CanvasGroup*>(d.component)->alpha, 0, 0}; break;
        case TweenProperty::FillAmount: d.from = {static_cast<Image*>(d.component)->fillAmount, 0, 0}; break;
        case TweenProperty::Value: break;  // from given at creation
    }
}

void TweenManager::Apply(Data& d, float e) {
    Vector3 v = Lerp(d.from, d.to, e);
    switch (d.property) {
        case TweenProperty::Position: d.node->SetPosition(v); break;
        case TweenProperty::LocalPosition: d.node->SetLocalPosition(v); break;
        case TweenProperty::AnchoredPosition: d.node->rect.anchoredPosition = v.XY(); break;
        case TweenProperty::Scale: d.node->rect.localScale = v; break;
        case TweenProperty::RotationZ: d.node->rect.rotationZ = v.x; break;
        case TweenProperty::GraphicAlpha: static_cast<Graphic*>(d.component)->color.a = v.x; break;
        case TweenProperty::GroupAlpha: static_cast<CanvasGroup*>(d.component)->alpha = v.x; break;
        case TweenProperty::FillAmount: static_cast<Image*>(d.component)->fillAmount = v.x; break;
        case TweenProperty::Value: d.setter(v.x); break;
    }
}

void TweenManager::Finish(std::uint32_t index, bool complete) {
    Data& d = pool_[index];
    if (!d.active) return;
    // Taken out before the slot is freed: the callback may start a tween, and Add would hand it
    // this very slot first.
    auto done = complete ? std::move(d.onComplete) : std::function<void()>{};
    d.active = false;
    d.onComplete = nullptr;
    d.setter = nullptr;
    d.target.Reset();
    free_.push_back(index);
    if (done) done();
}

void TweenManager::Step(double now) {
    now_ = now;
    // The size is read again each round, so tweens that callbacks append are reached in this same
    // step; one placed in a lower, reused slot waits for the next.
    for (std::uint32_t i = 0; i < pool_.size(); ++i) {
        Data& d = pool_[i];
        if (!d.active) continue;
        if (!d.target) { Finish(i, false); continue; }  // killed with its target
        double elapsed = now - d.start;
        if (elapsed < 0) continue;  // still in its delay
        if (!d.fromCaptured) Capture(d);
        // Handled apart because the division below needs a duration above 0. The tween ends at
        // once, whatever its loops.
        if (d.duration <= 0) {
            Apply(d, 1);
            Finish(i, true);
            continue;
        }
        double cycles = elapsed / d.duration;
        // Negative loops never end, and 0 counts as 1. With duration 2 and elapsed 5, cycles is
        // 2.5: for 3 loops that is halfway through cycle 2, while for 2 loops it is over and held
        // at the end of cycle 1.
        bool over = d.loops >= 0 && cycles >= std::max(1, d.loops);
        double cycle = over ? std::max(1, d.loops) - 1 : std::floor(cycles);
        float t = over ? 1.f : static_cast<float>(cycles - cycle);
        // Cycles count from 0 and the odd ones run back. In that case of 2 loops cycle 1 is odd,
        // so Yoyo ends with progress 0, at the starting value.
        bool backwards = d.loopType == LoopType::Yoyo && static_cast<long long>(cycle) % 2 == 1;
        float eased = Evaluate(d.ease, backwards ? 1 - t : t);
        Apply(pool_[i], eased);
        if (over) Finish(i, true);
    }
}

TweenRef TweenManager::AddValue(Node& owner, float from, float to, float duration, std::function<void(float)> setter) {
    TweenRef r = Add(TweenProperty::Value, &owner, &owner, nullptr, {to, 0, 0}, duration);
    Data& d = pool_[r.Index()];
    d.from = {from, 0, 0};
    d.fromCaptured = true;
    d.setter = std::move(setter);
    return r;
}

void TweenManager::Kill(std::uint32_t index, bool complete) {
    Data& d = pool_[index];
    if (!d.active) return;
    if (complete) {
        // The start value is still unset if the tween is killed before its first step, and Apply
        // blends from it.
        if (!d.fromCaptured) Capture(d);
        Apply(d, 1);
    }
    Finish(index, complete);
}

void TweenManager::KillTarget(const Object* target, bool complete) {
    for (std::uint32_t i = 0; i < pool_.size(); ++i) {
        Data& d = pool_[i];
        if (!d.active) continue;
        // Matching the node as well means that killing a node also ends the fades and fills of its
        // components, whose target is the component.
        if (d.target.Get() != target && d.node != target) continue;
        Kill(i, complete);
    }
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(pool_.begin(), pool_.end(), [](const Data& d) { return d.active; }));
}

// --- starting tweens --------------------------------------------------------------------------

namespace Tween {
namespace {
TweenManager& M() { return World::Current().Tweens(); }
}  // namespace

TweenRef Move(Node& n, Vector3 to, float s) { return M().Add(TweenProperty::Position, &n, &n, nullptr, to, s); }
TweenRef LocalMove(Node& n, Vector3 to, float s) { return M().Add(TweenProperty::LocalPosition, &n, &n, nullptr, to, s); }
TweenRef AnchorPos(Node& n, Vector2 to, float s) { return M().Add(TweenProperty::AnchoredPosition, &n, &n, nullptr, to, s); }
TweenRef Scale(Node& n, Vector3 to, float s) { return M().Add(TweenProperty::Scale, &n, &n, nullptr, to, s); }
TweenRef Scale(Node& n, float to, float s) { return Scale(n, Vector3{to, to, to}, s); }
TweenRef Rotate(Node& n, float z, float s) { return M().Add(TweenProperty::RotationZ, &n, &n, nullptr, {z, 0, 0}, s); }
TweenRef Fade(Graphic& g, float a, float s) {
    // The component is the target, not its node, so the fade also ends when the component alone is
    // gone.
    return M().Add(TweenProperty::GraphicAlpha, &g, &g.node(), &g, {a, 0, 0}, s);
}
TweenRef Fade(CanvasGroup& g, float a, float s) {
    return M().Add(TweenProperty::GroupAlpha, &g, &g.node(), &g, {a, 0, 0}, s);
}
TweenRef FillAmount(Image& image, float to, float s) {
    return M().Add(TweenProperty::FillAmount, &image, &image.node(), &image, {to, 0, 0}, s);
}
TweenRef Value(Node& owner, float from, float to, float s, std::function<void(float)> setter) {
    return M().AddValue(owner, from, to, s, std::move(setter));
}
void Kill(Node& target, bool complete) { M().KillTarget(&target, complete); }
}  // namespace Tween

}  // namespace Runtime
