#pragma once
// Token bucket: `rate` per second sustained (messages, or bytes), bursts up to `burst`.
#include <algorithm>
#include <cstdint>

namespace Ludo::Room {

class RateLimiter {
public:
    RateLimiter(double rate, double burst, std::int64_t nowUs)
        : perUs_(rate / 1e6), burst_(burst), tokens_(burst), lastUs_(nowUs) {}

    bool Take(std::int64_t nowUs, double cost = 1.0) {
        tokens_ = std::min(burst_, tokens_ + static_cast<double>(nowUs - lastUs_) * perUs_);
        lastUs_ = nowUs;
        if (tokens_ < cost) return false;
        tokens_ -= cost;
        return true;
    }

private:
    double perUs_, burst_, tokens_;
    std::int64_t lastUs_;
};

}  // namespace Ludo::Room
