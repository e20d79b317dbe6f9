/*
 * Pins down how JSON reply text is turned into typed records: which values are converted, which
 * are taken as absent and which make the whole read fail. The rules sit in one table of named
 * cases, and a single test runs them in turn. Read gives the record, or null for a body without
 * content, while Fails expects a RecordFormatError. Key matching ignores case unless
 * KeyMatch::Exact is passed.
 */
#include <gtest/gtest.h>

#include "backend/endpoints/AccountEndpoints.h"
#include "wirerecords/Records.h"

using namespace Com::Zorvani::Pavrelo;

namespace {

// One small reply text, read into a record, and what must come of it.
struct Case {
    const char* name;
    // A function rather than a pair of texts, because the cases read different record types and
    // check different fields.
    std::function<void()> run;
};

template <class R>
std::shared_ptr<R> Read(const char* text) {
    return ReadRecord<R>(text);
}

template <class R>
void Fails(const char* text) {
    EXPECT_THROW(ReadRecord<R>(text), RecordFormatError) << text;
}

DateTime Utc(int y, unsigned m, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    // The calendar date is turned into a point in time first and the clock time is added to it, so
    // no local time zone comes in.
    return DateTime{sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{mi} + seconds{s}, DateTime::Kind::Utc};
}

TEST(RecordReaderTest, ReadingRules) {
    const Case cases[] = {
        {"a boolean for a text becomes its text",
         [] {
             // The text form of a boolean is capitalised, unlike the JSON word it came from.
             EXPECT_EQ(Read<UserLoginModel>(R"({"isPreviousLogin":false})")->isPreviousLogin, "False");
             EXPECT_EQ(Read<UserLoginModel>(R"({"isPreviousLogin":true})")->isPreviousLogin, "True");
         }},
        {"a number for a text becomes its text",
         [] {
             EXPECT_EQ(Read<UserLoginModel>(R"({"numOfCoins":250})")->numOfCoins, "250");
             EXPECT_EQ(Read<UserLoginModel>(R"({"numOfCoins":2.5})")->numOfCoins, "2.5");
             EXPECT_EQ(Read<CreateVoucherModel>(R"({"response_code":"6200"})")->response_code, "6200");
         }},
        {"keys match ignoring case",
         [] {
             EXPECT_TRUE(Read<RAFModel>(R"({"status":true})")->Status);
             EXPECT_TRUE(Read<RAFModel>(R"({"Status":true})")->Status);
             EXPECT_EQ(Read<UserProfileModel>(R"({"RESPONSE_CODE":200})")->response_code, 200);
         }},
        {"two keys equal but for case are refused",
         [] {
             Fails<RAFModel>(R"({"status":true,"Status":false})");
             Fails<UserProfileModel>(R"({"data":{"name":"a","NAME":"b"}})");
             // The clash is refused even for keys that the record does not know, so duplicates are
             // looked for before unknown keys are dropped.
             Fails<UserProfileModel>(R"({"unknown":1,"UNKNOWN":2})");
         }},
        {"unknown keys are ignored, whatever they hold",
         [] { EXPECT_EQ(Read<UserProfileModel>(R"({"extra":[{"x":null}],"response_code":200})")->response_code, 200); }},
        {"a missing key keeps the default",
         [] {
             // `data` is present here but holds one key only, so the defaults are checked inside a
             // nested record as well as at the top.
             auto m = Read<UserProfileModel>(R"({"data":{"name":"Mira"}})");
             EXPECT_EQ(m->data->adsLeft, 0);
             EXPECT_FALSE(m->data->isBlock);
             EXPECT_FALSE(m->data->email.has_value());
             EXPECT_FALSE(m->message.has_value());
             EXPECT_EQ(m->data->createdAt, DateTime{});
         }},
        {"ints: whole 32-bit numbers only",
         [] {
             EXPECT_EQ(Read<UserProfileModel>(R"({"response_code":-1})")->response_code, -1);
             EXPECT_EQ(Read<UserProfileModel>(R"({"response_code":2147483647})")->response_code, 2147483647);
             // Written as a subtraction because 2147483648 does not fit an int, so negating it
             // would give a wider type.
             EXPECT_EQ(Read<UserProfileModel>(R"({"response_code":-2147483648})")->response_code, -2147483647 - 1);
             // 200.0 is accepted because its value is whole, while 3.7 below is refused and not
             // rounded.
             EXPECT_EQ(Read<UserProfileModel>(R"({"response_code":200.0})")->response_code, 200);
             EXPECT_EQ(Read<UserProfileModel>(R"({"response_code":"803"})")->response_code, 803);
             Fails<UserProfileModel>(R"({"response_code":2147483648})");
             // Cut down to 32 bits this value would turn into -1, so the range has to be checked
             // before the number is narrowed.
             Fails<UserProfileModel>(R"({"response_code":4294967295})");
             Fails<UserProfileModel>(R"({"response_code":-2147483649})");
             Fails<UserProfileModel>(R"({"response_code":3.7})");
             Fails<UserProfileModel>(R"({"response_code":true})");
             Fails<UserProfileModel>(R"({"response_code":"abc"})");
             // A plain int has no way to be absent, so null is an error here, unlike a missing
             // key.
             Fails<UserProfileModel>(R"({"response_code":null})");
             Fails<UserProfileModel>(R"({"response_code":[200]})");
         }},
        {"bools: true or false",
         [] {
             // The word in quotes is accepted, but numbers and other words are not.
             EXPECT_TRUE(Read<SpinWheelModel>(R"({"status":"true"})")->status);
             Fails<SpinWheelModel>(R"({"status":1})");
             Fails<SpinWheelModel>(R"({"status":"yes"})");
             Fails<SpinWheelModel>(R"({"status":null})");
         }},
        {"texts: an object or a list is the wrong kind, null is absent",
         [] {
             Fails<UserProfileModel>(R"({"message":{"text":"x"}})");
             Fails<UserProfileModel>(R"({"message":["x"]})");
             EXPECT_FALSE(Read<UserProfileModel>(R"({"message":null})")->message.has_value());
         }},
        {"optional int: a number or null",
         [] {
             // The three entries show null, a value and a missing key. Null and missing come out
             // the same for an optional field.
             auto m = Read<TransactionModel>(R"({"data":[{"spinCounter":null},{"spinCounter":4},{}]})");
             ASSERT_EQ(m->data->size(), 3u);
             EXPECT_FALSE((*m->data)[0].spinCounter.has_value());
             EXPECT_EQ((*m->data)[1].spinCounter, 4);
             EXPECT_FALSE((*m->data)[2].spinCounter.has_value());
             Fails<TransactionModel>(R"({"data":[{"spinCounter":"many"}]})");
         }},
        {"date-times: ISO 8601, a trailing Z is UTC",
         [] {
             auto m = Read<LeaderBoardModel>(
                 R"({"currentTime":"2024-03-01T10:00:00Z","todayEndTime":"2024-03-01T23:59:59.500+05:30"})");
             EXPECT_EQ(m->currentTime, Utc(2024, 3, 1, 10, 0, 0));
             // The offset is taken off: 23:59:59.500 at +05:30 is 18:29:59.500 in UTC. Only the
             // time is compared, not the kind.
             EXPECT_EQ(m->todayEndTime.time, Utc(2024, 3, 1, 18, 29, 59).time + std::chrono::milliseconds(500));
             auto local = Read<LeaderBoardModel>(R"({"currentTime":"2024-03-01T10:00:00"})")->currentTime;
             // Without a Z or an offset the zone is not guessed; the kind records that it is
             // unknown.
             EXPECT_EQ(local.kind, DateTime::Kind::Unspecified);
             Fails<LeaderBoardModel>(R"({"currentTime":"yesterday"})");
             // The text has the right shape but names a day that does not exist, so the calendar
             // is checked too.
             Fails<LeaderBoardModel>(R"({"currentTime":"2024-02-30T10:00:00Z"})");
             Fails<LeaderBoardModel>(R"({"currentTime":1709287200})");
             Fails<LeaderBoardModel>(R"({"currentTime":null})");
         }},
        {"lists: empty is not absent",
         [] {
             // An empty list and an absent one stay distinct, so a caller can tell "no entries"
             // from "not sent". Null counts as absent.
             auto empty = Read<LeaderBoardModel>(R"({"data":[]})");
             ASSERT_TRUE(empty->data.has_value());
             EXPECT_TRUE(empty->data->empty());
             EXPECT_FALSE(Read<LeaderBoardModel>(R"({})")->data.has_value());
             EXPECT_FALSE(Read<LeaderBoardModel>(R"({"data":null})")->data.has_value());
             Fails<LeaderBoardModel>(R"({"data":{"rank":1}})");
             // Null may stand for the whole list but not for an entry in it.
             Fails<LeaderBoardModel>(R"({"data":[null]})");
             // One bad entry fails the whole read; the good entry before it is not returned.
             Fails<LeaderBoardModel>(R"({"data":[{"rank":1},{"rank":"first"}]})");
             // The conversion of numbers to text holds inside lists as well: 500 becomes "500".
             auto texts = Read<QuickSilverModel>(R"({"response":[{"price":{"denominations":["100",500]}}]})");
             EXPECT_EQ(*(*texts->response)[0].price->denominations, (std::vector<std::string>{"100", "500"}));
         }},
        {"records: an object or null",
         [] {
             EXPECT_FALSE(Read<UserProfileModel>(R"({"data":null})")->data.has_value());
             Fails<UserProfileModel>(R"({"data":5})");
             Fails<UserProfileModel>(R"({"data":"x"})");
         }},
        {"any: kept as received",
         [] {
             auto m = Read<QuickSilverModel>(R"({"response":[{"expiry":{"days":[30,60]}}]})");
             // The value is kept as JSON with its structure, and nothing in it is converted.
             EXPECT_EQ((*m->response)[0].expiry, nlohmann::json::parse(R"({"days":[30,60]})"));
         }},
        {"an empty body gives no record; a body that is not an object fails",
         [] {
             EXPECT_EQ(Read<UserProfileModel>(""), nullptr);
             // White space alone counts as empty, and so does the bare word null on the next line.
             // An empty object is different: it gives a record with its defaults.
             EXPECT_EQ(Read<UserProfileModel>(" \r\n"), nullptr);
             EXPECT_EQ(Read<UserProfileModel>("null"), nullptr);
             EXPECT_NE(Read<ClientTimeOutModel>("{}"), nullptr);
             Fails<UserProfileModel>("<html></html>");
             Fails<UserProfileModel>("[1,2]");
             Fails<UserProfileModel>("42");
             // The closing brace is missing, so text that breaks off is refused even though its
             // one field was complete.
             Fails<UserProfileModel>(R"({"response_code":200)");
         }},
        {"rules text keeps the two characters /n and real line breaks",
         [] {
             // In the raw string the \n is a JSON escape that the parser turns into a line break,
             // while /n is two ordinary characters and must stay as it is.
             auto m = Read<LeaderRulesModel>(R"({"data":{"leaderboard_rules":"Play/nWin\nmore"}})");
             EXPECT_EQ(m->data->leaderboard_rules, "Play/nWin\nmore");
         }},
        {"a failure names where it happened",
         [] {
             try {
                 ReadRecord<LeaderBoardModel>(R"({"data":[{"rank":1},{"rank":true}]})");
                 // Reached only if nothing was thrown, which would otherwise let the case pass
                 // unnoticed.
                 ADD_FAILURE();
             } catch (const RecordFormatError& e) {
                 // The message gives the path from the outside in. Entries are counted from 0, so
                 // [1] is the second one.
                 EXPECT_STREQ(e.what(), "data: [1]: rank: expected an int, got a boolean");
             }
         }},
        {"the engine's reader matches keys exactly",
         [] {
             // Under exact matching USERNAME is just an unknown key. Matching that ignores case
             // would refuse this text as a clash.
             auto r = ReadRecord<UserProfileDataResponse>(R"({"data":{"userName":"A","USERNAME":"B"}})", KeyMatch::Exact);
             EXPECT_EQ(r->data->userName, "A");
             EXPECT_EQ(Com::Zorvani::Pavrelo::UserProfileData::CreateFromJSON(R"({"name":"N","photo":"4","userXp":9})")->userXp, 9);
             // CreateFromJSON reports a bad value through an empty optional and does not throw.
             EXPECT_FALSE(Com::Zorvani::Pavrelo::UserProfileData::CreateFromJSON(R"({"userXp":"lots"})").has_value());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a function of its own, so an ASSERT that fails ends only that case and the
        // others still run.
        c.run();
    }
}

}  // namespace
