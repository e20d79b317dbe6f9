#pragma once
// What one device keeps in memory beyond its scene tree: the game's app-wide values and the
// single instances that screens reach by a static name. The device's world holds it, so a
// fresh world is a fresh device (nothing to reset by hand) and two worlds never share a value,
// whichever thread steps them.
//
// A value is declared once, where its name lives, as a DeviceValue (or reached through
// DeviceState::Of<T>() for a whole type); each device makes its own copy on first use, from the
// declared initial value, and ends it with its world, in reverse order of making.
#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/core/Assert.h"

namespace Runtime {

class DeviceState {
public:
    DeviceState() = default;
    ~DeviceState();
    DeviceState(const DeviceState&) = delete;
    DeviceState& operator=(const DeviceState&) = delete;

    // The state of the device whose world is current on this thread.
    static DeviceState& Current();

    // This device's one T, made (default-constructed) on first use.
    template <class T>
    static T& Of() {
        static std::atomic<int> slot{-1};
        return Current().Slot<T>(SlotNumber(slot), [] { return std::make_unique<Holder<T>>(); });
    }

    // The value in `slot`, made by `make` (returning std::unique_ptr<Holder<T>>) on first use.
    template <class T, class Make>
    T& Slot(int slot, Make&& make) {
        const auto at = static_cast<std::size_t>(slot);
        if (at < slots_.size() && slots_[at]) return static_cast<Holder<T>*>(slots_[at].get())->value;
        // Making a value may make others first (and grow the table): look the slot up again after.
        auto made = make();
        T& value = made->value;
        if (at >= slots_.size()) slots_.resize(at + 1);
        LUDO_ASSERT(!slots_[at], "a device value is not made again while it is being made");
        slots_[at] = std::move(made);
        made_.push_back(slot);
        return value;
    }

    // A process-wide number for a value's slot, given on first use and kept in `slot`.
    static int SlotNumber(std::atomic<int>& slot);

    struct Entry {
        virtual ~Entry() = default;
    };
    template <class T>
    struct Holder : Entry {
        template <class... A>
        explicit Holder(A&&... a) : value(std::forward<A>(a)...) {}
        T value;
    };

private:
    std::vector<std::unique_ptr<Entry>> slots_;
    std::vector<int> made_;  // slots in the order they were made
};

// A value each device has its own copy of, reached by a static name: declare it as
// `static inline Runtime::DeviceValue<T> name{initial};` and use it as the T it stands for
// (assignment, conversion, ->, comparison; Value() for anything else).
template <class T>
class DeviceValue {
public:
    DeviceValue() = default;
    template <class U>
    DeviceValue(U&& initial) : initial_(std::forward<U>(initial)) {}
    DeviceValue(const DeviceValue&) = delete;

    T& Value() const {
        return DeviceState::Current().Slot<T>(DeviceState::SlotNumber(slot_), [this] {
            if constexpr (std::is_copy_constructible_v<T>) return std::make_unique<DeviceState::Holder<T>>(initial_);
            else return std::make_unique<DeviceState::Holder<T>>();
        });
    }
    operator T&() const { return Value(); }

    template <class U>
    DeviceValue& operator=(U&& v) {
        Value() = std::forward<U>(v);
        return *this;
    }
    DeviceValue& operator=(const DeviceValue& other) {
        Value() = other.Value();
        return *this;
    }

    auto operator->() const {
        if constexpr (std::is_pointer_v<T>) return Value();
        else return Value().operator->();
    }
    decltype(auto) operator*() const { return *Value(); }
    explicit operator bool() const
        requires(!std::is_same_v<T, bool>)
    {
        return static_cast<bool>(Value());
    }
    template <class U>
    bool operator==(const U& other) const {
        return Value() == other;
    }

    // What a handle offers, for values that are handles.
    auto Get() const { return Value().Get(); }
    void Reset() const { Value().Reset(); }

private:
    mutable std::atomic<int> slot_{-1};
    T initial_{};
};

}  // namespace Runtime
