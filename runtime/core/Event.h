#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace Runtime {

// Multicast notification. Handlers may add or remove handlers (themselves included)
// while it is being raised: removed ones are skipped, added ones wait for the next raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint32_t;

    Id AddListener(Handler h) {
        (raising_ ? added_ : handlers_).push_back({++lastId_, std::move(h)});
        return lastId_;
    }
    void RemoveListener(Id id) {
        for (auto& e : handlers_)
            if (e.id == id) e.id = 0;
        std::erase_if(added_, [id](const Entry& e) { return e.id == id; });
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : handlers_) e.id = 0;
        added_.clear();
        Compact();
    }
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (auto& e : handlers_) n += e.id != 0;
        return n + added_.size();
    }
    void Invoke(Args... args) {
        ++raising_;
        const std::size_t n = handlers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Removal during the raise only clears the id, so the function stays valid.
            if (handlers_[i].id != 0) handlers_[i].fn(args...);
        }
        --raising_;
        Compact();
    }

private:
    struct Entry {
        Id id;
        Handler fn;
    };
    void Compact() {
        if (raising_) return;
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
        if (!added_.empty()) {
            for (auto& e : added_) handlers_.push_back(std::move(e));
            added_.clear();
        }
    }
    std::vector<Entry> handlers_;
    std::vector<Entry> added_;  // added while raising
    Id lastId_ = 0;
    int raising_ = 0;
};

}  // namespace Runtime
