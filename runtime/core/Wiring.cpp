/*
 * Finds the fields that a builder left empty and words them as one message per behaviour. Fault
 * builds the text, and an empty string means nothing is missing, which is what callers test for.
 * WiringFault checks a behaviour's declared fields, RequireWired a list given by the caller, and
 * UnwiredFields a whole subtree.
 */
#include "runtime/core/Wiring.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Node.h"
#include "runtime/platform/Log.h"

namespace Runtime {

std::vector<std::string> MissingFields(const std::vector<WiredField>& fields) {
    std::vector<std::string> missing;
    for (const WiredField& f : fields)
        if (!f.set) missing.emplace_back(f.name);
    return missing;
}

std::string BehaviourTypeName(const Behaviour& b) {
    int status = 0;
    // The demangler returns memory from malloc, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(b).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string full = status == 0 && name ? name.get() : typeid(b).name();
    // Keeps the part after the last "::", so Runtime::Node would become Node.
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

namespace {
std::string Fault(const Behaviour& b, const std::vector<std::string>& missing) {
    if (missing.empty()) return "";
    std::string names;
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    // node() dereferences the node pointer, so a behaviour with missing fields must already be
    // attached.
    return BehaviourTypeName(b) + " on panel \"" + b.node().Path() + "\" has empty field(s): " + names;
}
}  // namespace

std::string WiringFault(const Behaviour& b) { return Fault(b, MissingFields(b.DeclaredFields())); }

bool RequireWired(const Behaviour& owner, std::initializer_list<WiredField> fields) {
    const std::string fault = Fault(owner, MissingFields(fields));
    if (!fault.empty()) Log::Error("wiring: " + fault);
    return fault.empty();
}

namespace {
// Lists a node's faults before its children's, and visits inactive nodes too.
void Collect(const Node& n, std::vector<std::string>& out) {
    for (const auto& b : n.Behaviours())
        if (std::string fault = WiringFault(*b); !fault.empty()) out.push_back(std::move(fault));
    for (std::size_t i = 0; i < n.ChildCount(); ++i) Collect(*n.Child(i), out);
}
}  // namespace

std::vector<std::string> UnwiredFields(const Node& root) {
    std::vector<std::string> out;
    Collect(root, out);
    return out;
}

}  // namespace Runtime
