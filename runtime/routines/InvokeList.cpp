/*
 * Holds delayed calls and runs those whose time has come, each at most once per RunDue pass.
 * During a pass, Add puts new calls in added_; the end of the pass drops the cancelled entries and
 * appends the added ones.
 */
#include "runtime/routines/InvokeList.h"

#include <algorithm>

namespace Runtime {

void InvokeList::Add(Behaviour* owner, std::string key, std::function<void()> fn, double due, double interval) {
    (running_ ? added_ : entries_).push_back({owner, std::move(key), std::move(fn), due, interval, false});
}

void InvokeList::Cancel(const Behaviour* owner, const std::string* key) {
    auto match = [&](Entry& e) { return e.owner == owner && (!key || e.key == *key); };
    // Flagged, not erased: the call being cancelled may be the one running, and erasing it would
    // destroy its function mid-call.
    for (auto& e : entries_)
        if (match(e)) e.cancelled = true;
    std::erase_if(added_, match);
}

bool InvokeList::Has(const Behaviour* owner, const std::string& key) const {
    auto match = [&](const Entry& e) { return !e.cancelled && e.owner == owner && e.key == key; };
    return std::any_of(entries_.begin(), entries_.end(), match) ||
           std::any_of(added_.begin(), added_.end(), match);
}

std::size_t InvokeList::Count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& e) { return !e.cancelled; })) +
           added_.size();
}

void InvokeList::RunDue(double now) {
    running_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.cancelled || e.due > now) continue;
        // Counts on from the old due time, not from now, so late frames do not shift the rhythm:
        // due 1.0 with interval 0.5, run at 1.2, is next due at 1.5. A one-shot is flagged before
        // its call, so Has no longer reports it inside fn.
        if (e.interval >= 0) e.due += e.interval > 0 ? e.interval : 1e-9;
        else e.cancelled = true;
        // Calls added meanwhile wait in added_, so entries_ is not reallocated under us.
        entries_[i].fn();
    }
    running_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
    for (auto& e : added_) entries_.push_back(std::move(e));
    added_.clear();
}

}  // namespace Runtime
