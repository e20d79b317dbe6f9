#include "session/StakeChoice.h"

namespace Com::Zorvani::Pavrelo {

std::string StakeChoice::Text(int stake) {
    if (stake < 1000) return std::to_string(stake);
    std::string text = std::to_string(stake / 1000);
    // Stakes move in steps of 500: the thousands have at most one decimal, and none when whole.
    if (const int hundreds = (stake % 1000) / 100; hundreds != 0) text += "." + std::to_string(hundreds);
    return text + "K";
}

}  // namespace Com::Zorvani::Pavrelo
