/*
 * Records for a catalogue reply and an order reply. The catalogue nests three levels below its top
 * record, from a list of entries through a price to its currency, and inner structs come first
 * because an optional member needs the complete type. A wrong kind of value at any depth fails the
 * whole reply.
 */
#pragma once
// Replies of the voucher catalogue and voucher orders.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "wirerecords/RecordReader.h"

struct Currency {
    std::optional<std::string> code;
    std::optional<std::string> symbol;
    std::optional<std::string> numericCode;
};
LUDO_RECORD(Currency, code, symbol, numericCode)

struct Price {
    std::optional<Currency> currency;
    // Numbers become text, so [100, "250"] reads as "100" and "250".
    std::optional<std::vector<std::string>> denominations;
    std::optional<std::string> price;
    std::optional<std::string> type;
    std::optional<std::string> min;
    std::optional<std::string> max;
};
LUDO_RECORD(Price, currency, denominations, price, type, min, max)

struct Images {
    std::optional<std::string> thumbnail;
    std::optional<std::string> mobile;
    std::optional<std::string> base;
    std::optional<std::string> small;
};
LUDO_RECORD(Images, thumbnail, mobile, base, small)

struct QuickSilverValues {
    // A separate key from `id` below; the two are filled independently.
    std::optional<std::string> _id;
    std::optional<Price> price;
    std::optional<std::string> formatExpiry;
    int category_type = 0;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> sku;
    std::optional<Images> images;
    // Takes a value of any kind without checks. A missing key leaves it null, and it is then
    // written as null, not left out.
    nlohmann::json expiry;  // any
    std::optional<std::string> gc_image;
    std::optional<std::string> amount;
    std::optional<std::string> gc;
    std::optional<std::string> id;
};
LUDO_RECORD(QuickSilverValues, _id, price, formatExpiry, category_type, name, description, sku, images, expiry,
            gc_image, amount, gc, id)

struct QuickSilverModel {
    bool status = false;
    std::optional<std::string> message;
    std::optional<std::string> errorcode;
    int user_GC = 0;
    std::optional<std::vector<QuickSilverValues>> response;
};
LUDO_RECORD(QuickSilverModel, status, message, errorcode, user_GC, response)

struct CreateVoucherValue {
    std::optional<std::string> status;
    std::optional<std::string> orderId;
    std::optional<std::string> refno;
    int updated_gamerCash = 0;
};
LUDO_RECORD(CreateVoucherValue, status, orderId, refno, updated_gamerCash)

struct CreateVoucherModel {
    bool status = false;
    // A reply may send the number 200 or the text "200"; both are held as "200".
    std::optional<std::string> response_code;  // compared as text: "200", "6200", "803"
    std::optional<std::string> message;
    std::optional<CreateVoucherValue> response;
};
LUDO_RECORD(CreateVoucherModel, status, response_code, message, response)
