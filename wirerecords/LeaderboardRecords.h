/*
 * Holds the leaderboard replies as outer records with a status, a response code and a message
 * around a payload. The payload is an optional list in most of them, and a single optional record
 * for the rules and the claim. Entry types come before the replies that contain them, and each
 * LUDO_RECORD line has to be kept in step with its struct.
 */
#pragma once
// Replies of the leaderboards, ranks, prize pools and prizes.
#include <optional>
#include <string>
#include <vector>

#include "wirerecords/RecordReader.h"

struct LeaderBoardData {
    std::optional<std::string> _id;
    int numOfCoins = 0;
    int userXp = 0;
    std::optional<std::string> name;
    std::optional<std::string> photo;
    // 0 is the start value, so it can also mean that no rank was filled in.
    int rank = 0;
};
LUDO_RECORD(LeaderBoardData, _id, numOfCoins, userXp, name, photo, rank)

struct LeaderBoardModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::vector<LeaderBoardData>> data;
    // Both times come in one reply, so the time left can be taken without the device's clock: from
    // 22:15:00Z to 23:59:59Z is 6299 seconds.
    Com::Zorvani::Pavrelo::DateTime currentTime;
    Com::Zorvani::Pavrelo::DateTime todayEndTime;
    std::optional<std::string> message;
};
LUDO_RECORD(LeaderBoardModel, status, response_code, data, currentTime, todayEndTime, message)

struct UserRankData {
    // The same six members as LeaderBoardData but in another order: the fourth is rank here and
    // name there, so positional initialisers cannot be shared.
    std::optional<std::string> _id;
    int numOfCoins = 0;
    int userXp = 0;
    int rank = 0;
    std::optional<std::string> name;
    std::optional<std::string> photo;
};
LUDO_RECORD(UserRankData, _id, numOfCoins, userXp, rank, name, photo)

struct UserRankModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    // A list, even for a rank reply: check that it is present and not empty before reading the
    // first entry.
    std::optional<std::vector<UserRankData>> data;
};
LUDO_RECORD(UserRankModel, status, response_code, message, data)

struct Datum {
    int gamerCash = 0;
    std::optional<std::string> _id;
    // Nothing here checks that from is not above to, or says whether the ends are included.
    int from = 0;
    int to = 0;
};
LUDO_RECORD(Datum, gamerCash, _id, from, to)

struct LeaderRewardsModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    std::optional<std::vector<Datum>> data;
};
LUDO_RECORD(LeaderRewardsModel, status, response_code, message, data)

struct LeaderRules {
    // That is a slash and the letter n, not a line break: "A/nB" is cut at the slash, skipping two
    // characters, into "A" and "B".
    std::optional<std::string> leaderboard_rules;  // rules joined by the two characters "/n"
};
LUDO_RECORD(LeaderRules, leaderboard_rules)

struct LeaderRulesModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    std::optional<LeaderRules> data;
};
LUDO_RECORD(LeaderRulesModel, status, response_code, message, data)

struct RewardsData {
    std::optional<std::string> _id;
    // A number here, while CliamedData holds its gamerCash as text.
    int gamerCash_ammount = 0;
    Com::Zorvani::Pavrelo::DateTime rewardDate;
    int rewardType = 0;
};
LUDO_RECORD(RewardsData, _id, gamerCash_ammount, rewardDate, rewardType)

struct RewardsModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::vector<RewardsData>> data;
    std::optional<std::string> message;
};
LUDO_RECORD(RewardsModel, status, response_code, data, message)

struct ClaimRewardsResponse {
    int updated_gc = 0;
};
LUDO_RECORD(ClaimRewardsResponse, updated_gc)

struct ClaimRewardsModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    // The payload is under response, not data as in the other replies of this file.
    std::optional<ClaimRewardsResponse> response;
};
LUDO_RECORD(ClaimRewardsModel, status, response_code, message, response)

struct CliamedData {
    std::optional<std::string> _id;
    int rewardType = 0;
    Com::Zorvani::Pavrelo::DateTime transactionDate;
    // Text that may be absent, so it needs a presence test and a conversion before any sum.
    std::optional<std::string> gamerCash;
};
LUDO_RECORD(CliamedData, _id, rewardType, transactionDate, gamerCash)

struct CliamedRewardsModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::vector<CliamedData>> data;
    std::optional<std::string> message;
};
LUDO_RECORD(CliamedRewardsModel, status, response_code, data, message)
