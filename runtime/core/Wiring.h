#pragma once
// Declared fields: a behaviour lists the fields its builder must set by overriding
// Behaviour::DeclaredFields(). On its first frame, before Start, any that are empty are named
// in one log line with the panel they belong to, and the behaviour is switched off rather
// than left to run on them. UnwiredFields() finds the same faults in a whole tree, woken or not.
//
//   std::vector<Runtime::WiredField> DeclaredFields() const override {
//       return {LUDO_FIELD(okBtn), LUDO_FIELD(errorText)};
//   }
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/core/Object.h"

namespace Runtime {

class Behaviour;
class Node;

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

// The names of the fields that are empty.
std::vector<std::string> MissingFields(const std::vector<WiredField>& fields);
// The behaviour's class name, without its namespaces.
std::string BehaviourTypeName(const Behaviour& b);
// "<Type> on panel "<node path>" has empty field(s): a, b", or "" when all are set.
std::string WiringFault(const Behaviour& b);
// The explicit form, for a check outside DeclaredFields: logs one line naming the behaviour's
// panel and every empty field; true when all are set.
bool RequireWired(const Behaviour& owner, std::initializer_list<WiredField> fields);
// Every wiring fault of the behaviours in the tree, inactive nodes included.
std::vector<std::string> UnwiredFields(const Node& root);

}  // namespace Runtime

// One declared field, named after itself.
#define LUDO_FIELD(field) ::Runtime::WiredField(#field, field)
