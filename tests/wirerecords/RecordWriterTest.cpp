/*
 * Checks how records become JSON and that the reader takes back what the writer made. One test
 * pins the written form of single fields: absent values, dates, enums and lists. The other fills
 * larger records, sends them through text and compares the JSON before and after, so the record
 * types need no equality operator of their own.
 */
#include <gtest/gtest.h>

#include "wirerecords/Records.h"

using namespace Com::Zorvani::Pavrelo;

namespace {

// What the reader makes of what the writer wrote, written again: a record that survives the
// trip unchanged is one both sides read alike.
template <class R>
nlohmann::json RoundTrip(const R& record) {
    // The record goes through real text, not just a JSON value, and keys must match exactly. When
    // the reader refuses it the result is a JSON null, which equals no written object, so the
    // failure shows up as a mismatch in the caller.
    auto read = ReadRecord<R>(WriteRecord(record).dump(), KeyMatch::Exact);
    return read ? WriteRecord(*read) : nlohmann::json();
}

DateTime At(std::int64_t ms) { return DateTime::FromUnixMilliseconds(ms); }

}  // namespace

// Absent fields are not all treated alike: an optional int stays as null, while a text, date or
// list that was never set loses its key.
TEST(RecordWriterTest, WritingRules) {
    TransactionValues entry;
    entry.transactionType = int(RewardType::REDEEM);
    // The last three digits, 123, are milliseconds and must come out as the .123 of the written
    // UTC time.
    entry.transactionDate = At(1702851300123);
    entry.transactionId = "TX1";
    const nlohmann::json written = WriteRecord(entry);
    EXPECT_EQ(written["transactionDate"], "2023-12-17T22:15:00.123Z");
    // An enum value held in an int field is written as its number, not its name.
    EXPECT_EQ(written["transactionType"], 11);
    EXPECT_TRUE(written["spinCounter"].is_null()) << "an absent optional int is written as null";
    EXPECT_FALSE(written.contains("status")) << "an absent text is left out";

    // In a record nobody filled in, the plain number is still written, as 0, while the unset date
    // and name have no key.
    const nlohmann::json profile = WriteRecord(UserProfileModelData{});
    EXPECT_FALSE(profile.contains("spinDate")) << "a date-time never set is left out";
    EXPECT_FALSE(profile.contains("name"));
    EXPECT_EQ(profile["numOfCoins"], 0);

    RAFModel raf;
    raf.Status = true;
    EXPECT_EQ(WriteRecord(raf)["Status"], true) << "the declared name, as the game reads it";

    // The two differ only in whether the optional list exists: none never creates it, empty
    // creates it with no entries.
    TransactionModel none, empty;
    empty.data.emplace();
    EXPECT_FALSE(WriteRecord(none).contains("data")) << "an absent list is left out";
    EXPECT_EQ(WriteRecord(empty)["data"], nlohmann::json::array()) << "an empty one is an empty list";
    // With nothing set the writer still gives an object, not null.
    EXPECT_EQ(WriteRecord(ClientTimeOutModel{}), nlohmann::json::object());
}

TEST(RecordWriterTest, RecordsSurviveTheTripThroughTheWire) {
    SpinWheelModel spin;
    spin.status = true;
    spin.response_code = 200;
    spin.response.emplace();
    spin.response->spin = std::vector<int>{10, 25, 50};
    spin.response->winningNumber = 3;
    spin.response->currentTime = At(0);

    QuickSilverModel catalogue;
    catalogue.response.emplace();
    QuickSilverValues product;
    product.price.emplace();
    product.price->denominations = std::vector<std::string>{"100", "500"};
    product.expiry = nlohmann::json();  // any: kept as received, null included
    catalogue.response->push_back(product);

    TransactionModel history;
    history.data.emplace();
    TransactionValues withCounter;
    withCounter.spinCounter = 4;
    withCounter.transactionDate = At(1702851300000);
    history.data->push_back(withCounter);

    CreateVoucherModel order;
    // The response code is text in this record but a number in the spin wheel's, so both forms
    // make the trip.
    order.response_code = "6200";
    order.response = CreateVoucherValue{"Pending", "OR1", "R1", 40};

    const std::pair<const char*, nlohmann::json> cases[] = {
        {"spin wheel", WriteRecord(spin)},
        {"voucher catalogue", WriteRecord(catalogue)},
        {"transactions", WriteRecord(history)},
        {"voucher order", WriteRecord(order)},
    };
    // The loop pairs the two arrays by index, so a record added to one must take the same place in
    // the other.
    const nlohmann::json trips[] = {RoundTrip(spin), RoundTrip(catalogue), RoundTrip(history), RoundTrip(order)};
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(trips[i], cases[i].second) << cases[i].first;
}
