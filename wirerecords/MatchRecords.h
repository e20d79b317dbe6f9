/*
 * Holds match and contest replies in several shapes, so code for one does not carry over to the
 * next. Some put status and payload side by side, the two hosted ones wrap everything in a single
 * optional response, and in a few data is a bare int. Inner records stand above the replies that
 * hold them, and each LUDO_RECORD line repeats the members of the struct before it.
 */
#pragma once
// Replies of the match results, hosted verification and hosted results, and of the
// endpoints no screen calls.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "wirerecords/RecordReader.h"

struct GameWinDetails {
    // Differs from Data below in one member: totalWins here, totalLosses there.
    int numOfCoins = 0;
    int totalWins = 0;
    int userXp = 0;
    std::optional<std::string> _id;
};
LUDO_RECORD(GameWinDetails, numOfCoins, totalWins, userXp, _id)

struct GameWInModel {
    bool status = false;
    int response_code = 0;
    std::optional<GameWinDetails> data;
    std::optional<std::string> message;
};
LUDO_RECORD(GameWInModel, status, response_code, data, message)

struct Data {
    // Shared by GameLossModel and GameDetailsModel, so a change here reaches both. The name is in
    // the global namespace, where a second Data would clash.
    int numOfCoins = 0;
    int totalLosses = 0;
    int userXp = 0;
    std::optional<std::string> _id;
};
LUDO_RECORD(Data, numOfCoins, totalLosses, userXp, _id)

struct GameLossModel {
    bool status = false;
    int response_code = 0;
    std::optional<Data> data;
    std::optional<std::string> message;
};
LUDO_RECORD(GameLossModel, status, response_code, data, message)

struct ContestInfo {
    int entry_fees = 0;
    int winning_amount = 0;
    std::optional<std::string> room_id;
};
LUDO_RECORD(ContestInfo, entry_fees, winning_amount, room_id)

struct UserDetails {
    std::optional<std::string> username;
    std::optional<std::string> name;
    std::optional<std::string> dp;
    std::optional<std::string> ludo_name;
    // Starts as JSON null and may hold a value of another type, so check the type before
    // converting: get<std::string>() throws on a number or null.
    nlohmann::json firebase_chat_id;  // any
};
LUDO_RECORD(UserDetails, username, name, dp, ludo_name, firebase_chat_id)

struct OpponentUser {
    // The same members as UserDetails, yet a separate type; a member added to one is not added to
    // the other.
    std::optional<std::string> username;
    std::optional<std::string> name;
    std::optional<std::string> dp;
    std::optional<std::string> ludo_name;
    nlohmann::json firebase_chat_id;  // any
};
LUDO_RECORD(OpponentUser, username, name, dp, ludo_name, firebase_chat_id)

struct UserResponse {
    bool status = false;
    std::optional<std::string> message;
    // The three parts are optional one by one: having contestInfo does not mean that opponentUser
    // is there.
    std::optional<ContestInfo> contestInfo;
    std::optional<UserDetails> userDetails;
    std::optional<OpponentUser> opponentUser;
    int timer = 0;
    int systemInfo = 0;
    std::optional<std::string> ticket;  // the backend's room ticket, presented when joining the contest's room
};
LUDO_RECORD(UserResponse, status, message, contestInfo, userDetails, opponentUser, timer, systemInfo, ticket)

struct VerifyUserModel {
    // The status is one level down, so a caller tests response first and then response->status; an
    // empty response has no status to read.
    std::optional<UserResponse> response;
};
LUDO_RECORD(VerifyUserModel, response)

struct GameStatusModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    // A start value of 0 looks the same as a 0 that was sent, so look at status and response_code
    // as well.
    int data = 0;  // the contest's state as the backend holds it
};
LUDO_RECORD(GameStatusModel, status, response_code, message, data)

struct GameResultZVResponse {
    bool status = false;
    std::optional<std::string> message;
    // Three separate results sit in this record: status, contest_status and status_code. None is
    // derived from another here.
    int contest_status = 0;
    int systemInfo = 0;
    int status_code = 0;
};
LUDO_RECORD(GameResultZVResponse, status, message, contest_status, systemInfo, status_code)

struct GameResultZVModel {
    std::optional<GameResultZVResponse> response;
};
LUDO_RECORD(GameResultZVModel, response)

struct UserCoinModel {
    // Text, unlike the bool status of the other replies: testing the optional only asks whether it
    // is present, so one holding "false" passes too.
    std::optional<std::string> status;
    int response_code = 0;
    std::optional<std::string> message;
    int updatedCoins = 0;
    int updatedgamerCash = 0;
};
LUDO_RECORD(UserCoinModel, status, response_code, message, updatedCoins, updatedgamerCash)

struct CoinDeductionModel {
    bool status = false;
    int response_code = 0;
    // A bare number, not the Data record, despite the member's name.
    int data = 0;
    std::optional<std::string> message;
};
LUDO_RECORD(CoinDeductionModel, status, response_code, data, message)

struct GameDetailsModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    std::optional<Data> data;
};
LUDO_RECORD(GameDetailsModel, status, response_code, message, data)

struct TokenCaptureModel {
    bool status = false;
    int response_code = 0;
    // Sits directly in the reply, with no data record to unwrap.
    int totalOpponentCaptured = 0;
    std::optional<std::string> message;
};
LUDO_RECORD(TokenCaptureModel, status, response_code, totalOpponentCaptured, message)

struct PushNotificationModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
};
LUDO_RECORD(PushNotificationModel, status, response_code, message)

struct CancelGameModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
};
LUDO_RECORD(CancelGameModel, status, response_code, message)

struct ClientTimeOutModel {};
// With no members to list, it uses the empty form; once a member is added, this line has to become
// a LUDO_RECORD that names it.
LUDO_EMPTY_RECORD(ClientTimeOutModel)
