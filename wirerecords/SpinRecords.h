/*
 * Plain records for three replies, read and written through their LUDO_RECORD lines; the wheel's
 * details sit in a nested record that may be absent.
 */
#pragma once
// Replies of the spin wheel, its coin credit and refer-a-friend.
#include <optional>
#include <string>
#include <vector>

#include "wirerecords/RecordReader.h"

struct SpinValues {
    // Null entries are refused, and a missing key leaves no list, so test it before indexing.
    std::optional<std::vector<int>> spin;  // coins per segment, segment 1 first
    bool showSpin = false;
    int winningNumber = 0;
    int free_spin_left = 0;
    int ads_spin_left = 0;
    Com::Zorvani::Pavrelo::DateTime currentTime;
    Com::Zorvani::Pavrelo::DateTime todayEndTime;
};
LUDO_RECORD(SpinValues, spin, showSpin, winningNumber, free_spin_left, ads_spin_left, currentTime, todayEndTime)

struct SpinWheelModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    std::optional<SpinValues> response;
};
LUDO_RECORD(SpinWheelModel, status, response_code, message, response)

struct UpdateSpinWheelModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    int updatedCoins = 0;
};
LUDO_RECORD(UpdateSpinWheelModel, status, response_code, message, updatedCoins)

struct RAFModel {
    // A reply holding both spellings fails as a case-only duplicate. Writing produces "Status".
    bool Status = false;  // filled by "Status" or "status"
    int response_code = 0;
    int updatedCoins = 0;
    std::optional<std::string> message;
};
LUDO_RECORD(RAFModel, Status, response_code, updatedCoins, message)
