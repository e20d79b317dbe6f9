/*
 * Holds a reply that may carry a profile, a list of coin entries, or both. The wrapper has no
 * status or response code, so a caller can only go by which optional is filled.
 */
#pragma once
// Replies of the direct score and profile requests, read with exact key names.
#include <optional>
#include <string>
#include <vector>

#include "wirerecords/RecordReader.h"

// The same members as UserProfileUpdateModelData, less name, the two dates and __v.
struct UserProfileData {
    int guestId = 0;
    int numOfCoins = 0;
    int totalWins = 0;
    int totalLosses = 0;
    int totalOpponentCaptured = 0;
    int gamerCash = 0;
    int userXp = 0;
    int referralCount = 0;
    int selfReferred = 0;
    bool isActive = false;
    bool isAdmin = false;
    std::optional<std::string> _id;
    std::optional<std::string> userName;
    std::optional<std::string> userId;
    std::optional<std::string> email;
    std::optional<std::string> photo;
    std::optional<std::string> gender;
};
LUDO_RECORD(UserProfileData, guestId, numOfCoins, totalWins, totalLosses, totalOpponentCaptured, gamerCash, userXp,
            referralCount, selfReferred, isActive, isAdmin, _id, userName, userId, email, photo, gender)

struct FreeCoinsData {
    // Two separate flags: nothing here stops both being true, so test each one.
    bool isCollected = false;
    bool isLocked = false;
    int priority = 0;
    int numOfCoins = 0;
};
LUDO_RECORD(FreeCoinsData, isCollected, isLocked, priority, numOfCoins)

struct UserProfileDataResponse {
    std::optional<UserProfileData> data;
    // An absent list and a present but empty one differ; test the optional before looping.
    std::optional<std::vector<FreeCoinsData>> response;
};
LUDO_RECORD(UserProfileDataResponse, data, response)
