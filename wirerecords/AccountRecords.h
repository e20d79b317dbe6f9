/*
 * Holds backend replies as plain structs: an outer record with a response code and message, and
 * for the version check and the profiles an optional data record inside. Each struct is followed
 * by a LUDO_RECORD line that repeats its members, so a member added, renamed or removed has to be
 * changed in both places. A plain number or flag starts at 0 or false, and a reader cannot tell
 * that start value from one that was sent; an optional can be tested for presence.
 */
#pragma once
// Replies of sign-in, the version check and the profile.
#include <optional>
#include <string>

#include "wirerecords/RecordReader.h"

// A flat reply: the user's fields sit beside the response code, with no data record to unwrap. Two
// kinds of truth value meet here: status is a bool, isPreviousLogin is text.
struct UserLoginModel {
    int response_code = 0;
    std::optional<std::string> message;
    std::optional<std::string> isPreviousLogin;
    // Text here, but an int in the profile records below, so it needs converting before it is
    // compared or added.
    std::optional<std::string> numOfCoins;
    std::optional<std::string> name;
    std::optional<std::string> email;
    std::optional<std::string> photo;
    std::optional<std::string> jwt;  // without the "Bearer " prefix
    bool status = false;
};
LUDO_RECORD(UserLoginModel, response_code, message, isPreviousLogin, numOfCoins, name, email, photo, jwt, status)

struct AppUpdateData {
    std::optional<std::string> app_version;
    bool force_update = false;
    std::optional<std::string> description;
    int ads_watch_coins = 0;
    int app_install_coins = 0;
    std::optional<std::string> _id;
    // Not optional: an unset date is 1970-01-01 00:00 with Kind::Unspecified, so test for that
    // before showing it.
    Com::Zorvani::Pavrelo::DateTime createdAt;
    Com::Zorvani::Pavrelo::DateTime updatedAt;
    std::optional<std::string> leaderboard_rules;
};
LUDO_RECORD(AppUpdateData, app_version, force_update, description, ads_watch_coins, app_install_coins, _id,
            createdAt, updatedAt, leaderboard_rules)

struct AppUpgradeModel {
    int response_code = 0;
    // Test before use, as the reply can exist without it. AppUpdateData has to be defined above,
    // since std::optional needs the complete type.
    std::optional<AppUpdateData> data;
    std::optional<std::string> message;
};
LUDO_RECORD(AppUpgradeModel, response_code, data, message)

struct UserProfileModelData {
    int numOfCoins = 0;
    int totalWins = 0;
    int totalLosses = 0;
    int totalOpponentCaptured = 0;
    int gamerCash = 0;
    int userXp = 0;
    int referralCount = 0;
    int successfullyReferedTo = 0;
    bool isActive = false;
    bool isBlock = false;
    bool isAdmin = false;
    std::optional<std::string> app_version;
    // Starts at the 1970 epoch like the other dates, so a spinCount of 0 with that date may mean
    // that neither was filled in.
    Com::Zorvani::Pavrelo::DateTime spinDate;
    int spinCount = 0;
    Com::Zorvani::Pavrelo::DateTime adsDate;
    int adsCount = 0;
    std::optional<std::string> _id;
    std::optional<std::string> name;
    std::optional<std::string> email;
    std::optional<std::string> photo;
    std::optional<std::string> referralCode;
    Com::Zorvani::Pavrelo::DateTime createdAt;
    Com::Zorvani::Pavrelo::DateTime updatedAt;
    int __v = 0;
    int adsLeft = 0;
};
LUDO_RECORD(UserProfileModelData, numOfCoins, totalWins, totalLosses, totalOpponentCaptured, gamerCash, userXp,
            referralCount, successfullyReferedTo, isActive, isBlock, isAdmin, app_version, spinDate, spinCount,
            adsDate, adsCount, _id, name, email, photo, referralCode, createdAt, updatedAt, __v, adsLeft)

struct UserProfileModel {
    int response_code = 0;
    std::optional<UserProfileModelData> data;
    std::optional<std::string> message;
};
LUDO_RECORD(UserProfileModel, response_code, data, message)

struct UserProfileUpdateModelData {
    // Close to UserProfileModelData but a separate type. It adds guestId, selfReferred, userName,
    // userId and gender, and has no spin, ads, isBlock or referralCode members, so one cannot be
    // assigned to the other.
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
    std::optional<std::string> name;
    std::optional<std::string> userId;
    std::optional<std::string> email;
    std::optional<std::string> photo;
    Com::Zorvani::Pavrelo::DateTime createdAt;
    Com::Zorvani::Pavrelo::DateTime updatedAt;
    int __v = 0;
    std::optional<std::string> gender;
};
LUDO_RECORD(UserProfileUpdateModelData, guestId, numOfCoins, totalWins, totalLosses, totalOpponentCaptured,
            gamerCash, userXp, referralCount, selfReferred, isActive, isAdmin, _id, userName, name, userId, email,
            photo, createdAt, updatedAt, __v, gender)

struct UserProfileUpdateModel {
    int response_code = 0;
    std::optional<UserProfileUpdateModelData> data;
    std::optional<std::string> message;
};
LUDO_RECORD(UserProfileUpdateModel, response_code, data, message)
