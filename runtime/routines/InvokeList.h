#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Runtime {

class Behaviour;

// Delayed and repeated calls of one device, keyed by owner and name.
class InvokeList {
public:
    void Add(Behaviour* owner, std::string key, std::function<void()> fn, double due, double interval);
    void Cancel(const Behaviour* owner, const std::string* key);  // null key: all of the owner's
    bool Has(const Behaviour* owner, const std::string& key) const;
    void RunDue(double now);
    std::size_t Count() const;

private:
    struct Entry {
        Behaviour* owner;
        std::string key;
        std::function<void()> fn;
        double due;
        double interval;  // < 0: once
        bool cancelled;
    };
    std::vector<Entry> entries_, added_;
    bool running_ = false;
};

}  // namespace Runtime
