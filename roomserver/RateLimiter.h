#pragma once
// Token bucket: `rate` messages per second sustained, bursts up to `burst`.
#include <algorithm>
#include <cstdint>

namespace Ludo::Room {

class RateLimiter {
public:
    RateLimiter(double rate, double burst, std::int64_t nowUs)
        : perUs_(rate / 1e6), burst_(burst), tokens_(burst), lastUs_(nowUs) {}

    bool Take(std::int64_t nowUs) {
        tokens_ = std::min(burst_, tokens_ + static_cast<double>(nowUs - lastUs_) * perUs_);
        lastUs_ = nowUs;
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }

private:
    double perUs_, burst_, tokens_;
    std::int64_t lastUs_;
};

}  // namespace Ludo::Room
