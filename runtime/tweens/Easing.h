/*
 * Maps tween progress to eased progress, one formula per curve; OutBounce stands apart because
 * InOutBounce is built from it too. InOutBack and InOutElastic leave the range 0 to 1 on the way,
 * so users of the result must accept that.
 */
#pragma once
#include <cmath>

namespace Runtime {

enum class Ease { Linear, InOutQuad, InOutSine, InOutBack, OutBounce, InOutBounce, InOutElastic };

// The standard easing curves: progress t in [0, 1] to eased progress (0 -> 0, 1 -> 1).
inline float OutBounce(float t) {
    // n1 is d1 squared, so the first arc reaches 1 at t = 1/d1. The later arcs are shifted to meet
    // 1 at both ends: the second dips to 0.75 at 1.5/d1.
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
    if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

inline float Evaluate(Ease ease, float t) {
    constexpr float pi = 3.14159265358979f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Ease::InOutBack: {
            constexpr float c2 = 1.70158f * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        }
        case Ease::OutBounce: return OutBounce(t);
        // Two half-size bounces, the first one mirrored: t = 0.25 gives (1 - OutBounce(0.5)) / 2,
        // about 0.117.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InOutElastic: {
            constexpr float c5 = (2 * pi) / 4.5f;
            // The formula only comes near the ends, about 0.00008 at t = 0, so both are returned
            // exactly.
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        }
    }
    return t;
}

}  // namespace Runtime
