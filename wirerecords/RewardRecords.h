/*
 * Plain records for three replies, two of which nest further records. Each LUDO_RECORD line makes
 * its listed fields readable and writable, so a field left off that line is ignored in both
 * directions.
 */
#pragma once
// Replies of the gift advertisement, coin conversion and the transaction list.
#include <optional>
#include <string>
#include <vector>

#include "wirerecords/RecordReader.h"
#include "wirerecords/RewardType.h"

struct GiftAdsModelData {
    int youWon = 0;
    int updatedCoins = 0;
    int adsLeft = 0;
};
LUDO_RECORD(GiftAdsModelData, youWon, updatedCoins, adsLeft)

struct GiftAdsModel {
    bool status = false;
    int response_code = 0;
    std::optional<std::string> message;
    std::optional<GiftAdsModelData> response;
};
LUDO_RECORD(GiftAdsModel, status, response_code, message, response)

struct CoinConversionModel {
    bool status = false;
    int response_code = 0;
    int updatedCoins = 0;
    int updatedGamerCash = 0;
    std::optional<std::string> message;
};
LUDO_RECORD(CoinConversionModel, status, response_code, updatedCoins, updatedGamerCash, message)

struct TransactionValues {
    // Held as a plain int, so a number outside the enum still reads.
    int transactionType = 0;  // a RewardType value
    Com::Zorvani::Pavrelo::DateTime transactionDate;
    // The member name is also the JSON key, so correcting its spelling would stop it matching the
    // reply.
    int ammount = 0;
    int cointType = 0;  // 0 coins, 1 Dizud Eroz
    std::optional<std::string> transactionId;
    int SNo = 0;
    std::optional<int> spinCounter;
    std::optional<std::string> status;
};
LUDO_RECORD(TransactionValues, transactionType, transactionDate, ammount, cointType, transactionId, SNo, spinCounter,
            status)

struct TransactionModel {
    bool status = false;
    int response_code = 0;
    // An empty array gives an empty list, while null or a missing key gives none. One bad entry
    // fails the whole reply.
    std::optional<std::vector<TransactionValues>> data;
    std::optional<std::string> message;
};
LUDO_RECORD(TransactionModel, status, response_code, data, message)
