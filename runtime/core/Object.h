#pragma once
#include <memory>

namespace Runtime {

// Shared liveness flag: handles watch it to learn that their target is gone.
struct ObjectLife {};

// Base of nodes and behaviours: anything a handle can point at.
class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    bool IsDestroyed() const { return !life_; }

protected:
    // Ends every handle to this object; called when it is really destroyed.
    void EndLife() { life_.reset(); }

private:
    template <class T> friend class Handle;
    std::shared_ptr<ObjectLife> life_;
};

// A weak reference to a node or behaviour that turns empty once the target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target) {
        if (target && target->life_) life_ = target->life_;
        else ptr_ = nullptr;
    }
    template <class U>
    Handle(const Handle<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { life_.reset(); ptr_ = nullptr; }

private:
    template <class U> friend class Handle;
    std::weak_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

}  // namespace Runtime
