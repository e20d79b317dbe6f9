#pragma once
// Rewarded advertisements. Five rewards are paid only after an advertisement was watched to
// the end; each feature publishes a prepare hook and a show hook (static events of its own
// class) and has a reward step that makes the paying backend call. The advertisement
// service itself is outside the game: `RewardedAdService` is all the game asks of one, and
// `RewardedAdHookup` attaches a service to every hook and runs the reward step of the
// feature whose show hook was raised when its advertisement completes.
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/Event.h"

namespace Com::Zorvani::Pavrelo {

// Which reward an advertisement is for.
enum class AdPlacement { Gift, SpinDouble, AdSpin, ClaimPrize, CoinConvert };

// How an advertisement ended. Only Completed pays.
enum class AdOutcome { Completed, Skipped, Failed, Unavailable };

class RewardedAdService {
public:
    virtual ~RewardedAdService() = default;
    // Load an advertisement for the placement ahead of showing it.
    virtual void Prepare(AdPlacement placement) = 0;
    // Show one; `done` runs exactly once, on the main thread, with how it ended.
    virtual void Show(AdPlacement placement, std::function<void(AdOutcome)> done) = 0;
};

// Subscribes one service to the prepare and show hooks of every feature. While one
// advertisement is showing, further show hooks are ignored, so a reward cannot be asked
// twice by a quick second tap.
class RewardedAdHookup {
public:
    explicit RewardedAdHookup(RewardedAdService& service);
    ~RewardedAdHookup();
    RewardedAdHookup(const RewardedAdHookup&) = delete;
    RewardedAdHookup& operator=(const RewardedAdHookup&) = delete;

    bool Showing() const { return *showing_; }

    // The feature's step after an advertisement: the reward when it completed, and for the
    // gift and the prize claim, disarming them when no reward will come.
    static void Finish(AdPlacement placement, AdOutcome outcome);

private:
    struct Subscription {
        Runtime::Event<>* hook;
        Runtime::Event<>::Id id;
    };
    void OnShow(AdPlacement placement);
    void Listen(Runtime::Event<>& hook, std::function<void()> fn);

    RewardedAdService& service_;
    std::vector<Subscription> subscriptions_;
    std::shared_ptr<bool> showing_ = std::make_shared<bool>(false);
};

}  // namespace Com::Zorvani::Pavrelo
