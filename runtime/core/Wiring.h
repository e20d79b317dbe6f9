#pragma once
// Declared fields: a behaviour lists the fields its builder must set, and says once, when it
// wakes, which of them were left empty. A wiring fault then shows as one log line naming the
// field and the panel instead of a button that silently does nothing.
//
//   void Awake() override { Runtime::RequireWired(*this, {LUDO_FIELD(okBtn), LUDO_FIELD(errorText)}); }
#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/platform/Log.h"

namespace Runtime {

struct WiredField {
    const char* name;
    bool set;
    template <class T>
    WiredField(const char* n, const Handle<T>& h) : name(n), set(static_cast<bool>(h)) {}
    template <class T>
    WiredField(const char* n, T* p) : name(n), set(p != nullptr) {}
    template <class R, class... A>
    WiredField(const char* n, const std::function<R(A...)>& f) : name(n), set(static_cast<bool>(f)) {}
};

// The names of the declared fields that are empty.
inline std::vector<std::string> MissingFields(std::initializer_list<WiredField> fields) {
    std::vector<std::string> missing;
    for (const WiredField& f : fields)
        if (!f.set) missing.emplace_back(f.name);
    return missing;
}

inline std::string BehaviourTypeName(const Behaviour& b) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(b).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string full = status == 0 && name ? name.get() : typeid(b).name();
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// Logs one line for the behaviour when any declared field is empty; true when all are set.
inline bool RequireWired(const Behaviour& owner, std::initializer_list<WiredField> fields) {
    const std::vector<std::string> missing = MissingFields(fields);
    if (missing.empty()) return true;
    std::string names;
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    Log::Error("wiring: " + BehaviourTypeName(owner) + " on panel \"" + owner.node().Path() +
               "\" has empty field(s): " + names);
    return false;
}

}  // namespace Runtime

// One declared field, named after itself.
#define LUDO_FIELD(field) ::Runtime::WiredField(#field, field)
