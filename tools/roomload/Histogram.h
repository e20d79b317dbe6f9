#pragma once
// Latency histogram in microseconds: 1 us buckets below 1 ms, 10 us buckets
// up to 100 ms, 1 ms buckets up to 10 s, one overflow bucket.
#include <array>
#include <cstdint>

namespace RoomLoad {

class Histogram {
public:
    void Add(std::int64_t us) {
        if (us < 0) us = 0;
        std::size_t i = us < 1000     ? static_cast<std::size_t>(us)
                      : us < 100000   ? 1000 + static_cast<std::size_t>((us - 1000) / 10)
                      : us < 10000000 ? 10900 + static_cast<std::size_t>((us - 100000) / 1000)
                                      : counts_.size() - 1;
        ++counts_[i];
        ++total_;
    }
    void Merge(const Histogram& other) {
        for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
        total_ += other.total_;
    }
    std::uint64_t Total() const { return total_; }
    // Upper edge of the bucket holding quantile q (0..1).
    double QuantileUs(double q) const {
        if (total_ == 0) return 0;
        auto rank = static_cast<std::uint64_t>(q * static_cast<double>(total_ - 1)) + 1;
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < counts_.size(); ++i) {
            seen += counts_[i];
            if (seen < rank) continue;
            if (i < 1000) return static_cast<double>(i + 1);
            if (i < 10900) return 1000.0 + static_cast<double>(i - 999) * 10.0;
            return 100000.0 + static_cast<double>(i - 10899) * 1000.0;
        }
        return 1e7;
    }

private:
    std::array<std::uint64_t, 1000 + 9900 + 9900 + 1> counts_{};
    std::uint64_t total_ = 0;
};

}  // namespace RoomLoad
