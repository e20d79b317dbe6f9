/*
 * Declares the pool that holds running tweens and the handles that configure them. The Tween
 * functions return a TweenRef, which names its tween by manager, index and generation instead of
 * by pointer, because the Data records sit in a vector and move when it grows. The setters return
 * the handle itself so that calls can be chained. The manager has no timer of its own: the caller
 * passes the time to Step.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/core/Object.h"
#include "runtime/tweens/Easing.h"

namespace Runtime {

class Node;
class Image;
class Graphic;
class CanvasGroup;
class TweenManager;

enum class LoopType { Restart, Yoyo };

// A handle on a running tween for chaining settings:
//   Tween::Scale(node, {1,1,1}, 0.3f).SetEase(Ease::InOutBack).OnComplete([]{ ... });
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(TweenManager* m, std::uint32_t index, std::uint32_t gen) : m_(m), index_(index), gen_(gen) {}
    TweenRef& SetEase(Ease e);
    TweenRef& SetDelay(float seconds);
    TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
    TweenRef& OnComplete(std::function<void()> fn);
    void Kill(bool complete = false);
    bool IsActive() const;
    std::uint32_t Index() const { return index_; }

private:
    struct Data* Get() const;
    // Not owned: the manager has to outlive the handles that are still used. A default-made handle
    // has none.
    TweenManager* m_ = nullptr;
    std::uint32_t index_ = 0, gen_ = 0;
};

enum class TweenProperty { Position, LocalPosition, AnchoredPosition, Scale, RotationZ, GraphicAlpha, GroupAlpha, FillAmount, Value };

struct Data {
    // At takes a generation beside the index, so a handle kept after its slot was reused can be
    // told from a handle on the new tween.
    std::uint32_t gen = 0;
    bool active = false;
    TweenProperty property{};
    Handle<Object> target;  // the tween dies with it
    Node* node = nullptr;
    Object* component = nullptr;
    Vector3 from{}, to{};
    // Add is given only the end value, so the start value has to be read from the target later;
    // AddValue is handed both.
    bool fromCaptured = false;
    std::function<void(float)> setter;  // Value tweens
    // Kept in double: near 100000 seconds a float can only step by about 0.008, half a frame at 60
    // fps.
    double start = 0;
    float duration = 0;
    Ease ease = Ease::InOutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    std::function<void()> onComplete;
};

// All tweens of one device; stepped once per frame on the game clock.
class TweenManager {
public:
    // Growing past the reserved capacity moves the records, so don't keep a Data pointer across a
    // call that may add a tween.
    TweenManager() { pool_.reserve(256); }
    TweenRef Add(TweenProperty p, Handle<Object> target, Node* node, Object* component, Vector3 to, float duration);
    void Step(double now);
    TweenRef AddValue(Node& owner, float from, float to, float duration, std::function<void(float)> setter);
    // Takes no generation, so the index has to be a current one.
    void Kill(std::uint32_t index, bool complete);
    void KillTarget(const Object* target, bool complete = false);
    std::size_t ActiveCount() const;
    Data* At(std::uint32_t index, std::uint32_t gen);
    double Now() const { return now_; }

private:
    void Capture(Data& d);
    void Apply(Data& d, float eased);
    void Finish(std::uint32_t index, bool complete);
    std::vector<Data> pool_;
    std::vector<std::uint32_t> free_;
    double now_ = 0;
};

// Starting tweens on this device's manager.
namespace Tween {
TweenRef Move(Node& n, Vector3 to, float duration);
TweenRef LocalMove(Node& n, Vector3 to, float duration);
TweenRef AnchorPos(Node& n, Vector2 to, float duration);
TweenRef Scale(Node& n, Vector3 to, float duration);
TweenRef Scale(Node& n, float to, float duration);
TweenRef Rotate(Node& n, float zDegrees, float duration);
TweenRef Fade(Graphic& g, float alpha, float duration);
TweenRef Fade(CanvasGroup& g, float alpha, float duration);
TweenRef FillAmount(Image& image, float to, float duration);
// A float from `from` to `to` handed to `setter`; dies with `owner`.
TweenRef Value(Node& owner, float from, float to, float duration, std::function<void(float)> setter);
void Kill(Node& target, bool complete = false);
}  // namespace Tween

}  // namespace Runtime
