#pragma once
// The stake chooser the quick-match and friends panels share: 500 to 50000 in steps of 500,
// shown as the number below 1000 and in thousands with a "K" from 1000 on (1K, 1.5K, 50K).
#include <string>

namespace Com::Zorvani::Pavrelo {

struct StakeChoice {
    static constexpr int Step = 500;
    static constexpr int Min = 500;
    static constexpr int Max = 50000;
    static constexpr const char* Insufficient = "Insufficient Balance";

    static std::string Text(int stake);
};

}  // namespace Com::Zorvani::Pavrelo
