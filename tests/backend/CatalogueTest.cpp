/*
 * Runs a table of endpoint calls against the fixture's test server and compares each request with
 * the method, target and form body written beside it. A row starts its call on the fixture's
 * screen; the test then steps until the reply reaches the row's callback, which adds to a counter,
 * and only then looks at what the server received. Session token, contest id and captured tokens
 * are shared state, set before the first row, and appear in some of the expected strings. The rows
 * share one server, so its count of requests has to grow by one with each row.
 */
#include <gtest/gtest.h>

#include "backend/endpoints/Endpoints.h"
#include "backend/frame/WebServiceRequest.h"
#include "tests/backend/support/BackendFixture.h"

using namespace Com::Zorvani::Pavrelo;
using TestSupport::BackendTest;

namespace {

// Every endpoint: what goes over the wire, and that its reply reaches its action as its
// own record.
struct Row {
    const char* name;
    // Starts the request on the given behaviour and hands over a callback that adds to calls. The
    // reply may come after this has returned, so the counter has to outlive the call.
    std::function<void(Runtime::Behaviour&, int& calls)> call;
    const char* method;
    const char* target;
    // The form body; empty for GET rows and for the POSTs that send no fields.
    const char* body;
};

// 1 for a successful call with its record, 100 for anything else.
template <class Model>
std::function<void(BackendReply<Model>)> Count(int& calls) {
    // The condition is the whole of Succeeded() && record, as ?: binds more loosely than &&. One
    // good reply gives exactly 1, two give 2 and a failed one 100, so a single comparison with 1
    // finds failures, missing records and repeated callbacks that have arrived.
    return [&calls](BackendReply<Model> r) { calls += r.Succeeded() && r.record ? 1 : 100; };
}
// For actions that take more than the reply. The extra types C are named by the row, such as
// std::string for the leaderboard call, and their values are ignored.
template <class Model, class... C>
std::function<void(BackendReply<Model>, C...)> CountWith(int& calls) {
    return [&calls](BackendReply<Model> r, C...) { calls += r.Succeeded() && r.record ? 1 : 100; };
}

// Built on first use and kept for the whole run. The lambdas capture nothing, so what a row does
// depends only on its arguments and on the session.
const std::vector<Row>& Catalogue() {
    using B = Runtime::Behaviour;
    // Spaces show the two encodings in use: a form body writes "id tok" as id+tok, a query writes
    // "C 4" as C%204. Special characters are escaped too, @ as %40 in a form and & as %26 in a
    // query. The shared pointer made in a row is gone when its lambda returns, so nothing in the
    // table keeps the endpoint alive until the reply.
    static const std::vector<Row> rows = {
        {"guest sign-in posts an empty form",
         [](B& s, int& n) { std::make_shared<UserLoginAPI>()->FetchUserLoginInfo(s, "", Count<UserLoginModel>(n), UserLoginAPI::USER::GUEST, ""); },
         "POST", "/api/auth/guest", ""},
        {"gmail sign-in",
         [](B& s, int& n) { std::make_shared<UserLoginAPI>()->FetchUserLoginInfo(s, "id tok", Count<UserLoginModel>(n), UserLoginAPI::USER::GMAIL, "u1"); },
         "POST", "/api/auth/gmail", "idToken=id+tok&userId=u1"},
        {"facebook sign-in without user id",
         [](B& s, int& n) { std::make_shared<UserLoginAPI>()->FetchUserLoginInfo(s, "fb", Count<UserLoginModel>(n), UserLoginAPI::USER::FACEBOK, ""); },
         "POST", "/api/auth/fb", "idToken=fb"},
        {"version check", [](B& s, int& n) { std::make_shared<AppUpgardeAPI>()->GetAppUpgardeInfo(s, Count<AppUpgradeModel>(n)); },
         "GET", "/api/profile/getLatestConfiguration", ""},
        {"profile", [](B& s, int& n) { std::make_shared<UserProfileAPI>()->GetUserProfileInfo(s, Count<UserProfileModel>(n)); },
         "GET", "/api/profile/fetch", ""},
        {"spin wheel", [](B& s, int& n) { std::make_shared<SpinWheelAPI>()->FetchSpinWheelData(s, Count<SpinWheelModel>(n)); },
         "GET", "/api/auth/getSpinWheel", ""},
        {"profile update with name and photo",
         [](B& s, int& n) {
             Com::Zorvani::Pavrelo::UserProfileData d;
             d.name = "Asha";
             d.photo = "3";
             d.userXp = 40;
             std::make_shared<UserProfileUpdateAPI>()->UpdateUserProfileInfo(s, Count<UserProfileUpdateModel>(n), d);
         },
         "POST", "/api/profile/update", "name=Asha&photo=3&userXp=40"},
        {"profile update without a name",
         [](B& s, int& n) {
             // With the name left unset the field is left out of the form, not sent empty; userXp,
             // also unset, still goes out as 0.
             Com::Zorvani::Pavrelo::UserProfileData d;
             d.photo = "7";
             std::make_shared<UserProfileUpdateAPI>()->UpdateUserProfileInfo(s, Count<UserProfileUpdateModel>(n), d);
         },
         "POST", "/api/profile/update", "photo=7&userXp=0"},
        {"refer a friend", [](B& s, int& n) { std::make_shared<RAFAPI>()->OnReferAFriend(s, Count<RAFModel>(n), "REF 1"); },
         "POST", "/api/auth/verifyreferral", "referralCode=REF+1"},
        {"weekly leaderboard",
         [](B& s, int& n) { std::make_shared<LeaderBoardAPI>()->GetLeaderBoardInfo(s, CountWith<LeaderBoardModel, std::string>(n), "weekly", 0, 30); },
         "GET", "/api/reward/listLeaderboard?filter=weekly&page=0&limit=30", ""},
        {"win report sends twice the stake",
         [](B& s, int& n) { std::make_shared<GameWinAPI>()->UpdateGameWin(s, Count<GameWInModel>(n), 500, "ROOM", std::string("r1")); },
         "POST", "/api/reward/updateWins", "numOfCoins=1000&tokenCaptured=3&roomId=r1"},
        {"loss report sends the stake",
         [](B& s, int& n) { std::make_shared<GameLossAPI>()->FetchGameDetails(s, CountWith<GameLossModel, bool>(n), 500, "ROOM", std::string("r1"), true); },
         "POST", "/api/reward/updateLoss", "numOfCoins=500&tokenCaptured=3&roomId=r1"},
        {"coin conversion", [](B& s, int& n) { std::make_shared<CoinConversionAPI>()->ConvertCoins(s, Count<CoinConversionModel>(n), "250"); },
         "POST", "/api/reward/changeCoinIntoGamerCash", "numOfCoins=250"},
        {"spin credit", [](B& s, int& n) { std::make_shared<UpdateSpinWheelAPI>()->OnUpdateSpin(s, Count<UpdateSpinWheelModel>(n), 20, "true", "false"); },
         "POST", "/api/reward/updateSpinCoins", "numOfCoins=20&isAds=true&isSeenAds=false"},
        {"prizes won", [](B& s, int& n) { std::make_shared<RewardsAPI>()->GetRewardsInfo(s, Count<RewardsModel>(n)); },
         "GET", "/api/reward/getRewards", ""},
        {"prize claim", [](B& s, int& n) { std::make_shared<ClaimRewardsAPI>()->ClaimReward(s, Count<ClaimRewardsModel>(n), "p9"); },
         "POST", "/api/reward/claimRewards", "rewardId=p9"},
        {"prizes claimed", [](B& s, int& n) { std::make_shared<ClaimedRewardsAPI>()->GetClaimedReward(s, Count<CliamedRewardsModel>(n)); },
         "GET", "/api/reward/getClaimedReward", ""},
        {"spin-wheel transactions page 2",
         [](B& s, int& n) { std::make_shared<TransactionAPI>()->FetchTransHistoryData(s, Count<TransactionModel>(n), "spinWheel", 2, 20); },
         "GET", "/api/game/listTransactions?filter=spinWheel&page=2&limit=20", ""},
        {"voucher catalogue", [](B& s, int& n) { std::make_shared<QuickSilverAPI>()->FetchQuickSilverData(s, Count<QuickSilverModel>(n)); },
         "GET", "/api/qwikcilver/fetch-products", ""},
        {"voucher order",
         [](B& s, int& n) { std::make_shared<CreateVoucherAPI>()->SendCreateVoucher(s, Count<CreateVoucherModel>(n), "a@b.c", "98765", "SKU-1", "500", "1"); },
         "POST", "/api/qwikcilver/createorder", "email=a%40b.c&mobile=98765&sku=SKU-1&price=500&qty=1"},
        {"gift advertisement posts an empty body",
         [](B& s, int& n) { std::make_shared<GiftsAdsAPI>()->FetchGiftAdsLeft(s, Count<GiftAdsModel>(n)); },
         "POST", "/api/reward/updateAdsCoins", ""},
        {"prize pool",
         [](B& s, int& n) { std::make_shared<LeaderRewardAPI>()->GetLeaderRewards(s, CountWith<LeaderRewardsModel, std::string>(n), "daily"); },
         "GET", "/api/profile/getPrizePool?filter=daily", ""},
        {"leaderboard rules", [](B& s, int& n) { std::make_shared<LeaderRulesAPI>()->GetLeaderRules(s, Count<LeaderRulesModel>(n)); },
         "GET", "/api/profile/getLeaderboardRules", ""},
        {"game status carries the bearer text with the space as %20",
         [](B& s, int& n) { std::make_shared<GameStatusAPI>()->GetGameStatus(s, CountWith<GameStatusModel, bool, std::string>(n), std::string("C42"), true, "3"); },
         "GET", "/api/auth/checkGameStatusOfZV?contestId=C42&userToken=Bearer%20tok.en", ""},
        {"player's rank",
         [](B& s, int& n) { std::make_shared<UserRankAPI>()->GetUserRankInfo(s, CountWith<UserRankModel, std::string>(n), "allTime"); },
         "GET", "/api/profile/myRank?filter=allTime", ""},
        {"hosted verification", [](B& s, int& n) { std::make_shared<VerifyUserAPI>()->VerifyUser(s, Count<VerifyUserModel>(n)); },
         "POST", "/api/auth/verifyZVUser", "userToken=Bearer+tok.en&contestId=C42"},
        {"hosted upload with a reason",
         [](B& s, int& n) { std::make_shared<GameResultZVAPI>()->OnGameResult(s, Count<GameResultZVModel>(n), "C42", "1", "3"); },
         "POST", "/api/auth/uploadZVResult", "userToken=Bearer+tok.en&contestId=C42&result=1&reason=3"},
        {"hosted upload without a reason sends three fields",
         [](B& s, int& n) { std::make_shared<GameResultZVAPI>()->OnGameResult(s, Count<GameResultZVModel>(n), "C42", "2", ""); },
         "POST", "/api/auth/uploadZVResult", "userToken=Bearer+tok.en&contestId=C42&result=2"},
        {"game details", [](B& s, int& n) { std::make_shared<GameDetailsAPI>()->FetchGameDetails(s, Count<GameDetailsModel>(n), 500, "RM1"); },
         "POST", "/api/game/gameDetails", "perPersonAmount=500&roomCode=RM1"},
        // Values from outside are percent-encoded: none adds, cuts or ends a parameter.
        {"game status of a contest id holding query characters",
         [](B& s, int& n) { std::make_shared<GameStatusAPI>()->GetGameStatus(s, CountWith<GameStatusModel, bool, std::string>(n), std::string("C 4&userToken=x#f+g"), false, ""); },
         "GET", "/api/auth/checkGameStatusOfZV?contestId=C%204%26userToken%3Dx%23f%2Bg&userToken=Bearer%20tok.en", ""},
        {"leaderboard filter holding another parameter",
         [](B& s, int& n) { std::make_shared<LeaderBoardAPI>()->GetLeaderBoardInfo(s, CountWith<LeaderBoardModel, std::string>(n), "daily&limit=999", 1, 30); },
         "GET", "/api/reward/listLeaderboard?filter=daily%26limit%3D999&page=1&limit=30", ""},
        {"transactions filter with a space and a plus",
         [](B& s, int& n) { std::make_shared<TransactionAPI>()->FetchTransHistoryData(s, Count<TransactionModel>(n), "spin wheel+", 0, 10); },
         "GET", "/api/game/listTransactions?filter=spin%20wheel%2B&page=0&limit=10", ""},
        {"prize pool filter", [](B& s, int& n) { std::make_shared<LeaderRewardAPI>()->GetLeaderRewards(s, CountWith<LeaderRewardsModel, std::string>(n), "#x"); },
         "GET", "/api/profile/getPrizePool?filter=%23x", ""},
        {"rank filter", [](B& s, int& n) { std::make_shared<UserRankAPI>()->GetUserRankInfo(s, CountWith<UserRankModel, std::string>(n), "all time"); },
         "GET", "/api/profile/myRank?filter=all%20time", ""},
    };
    return rows;
}

class CatalogueTest : public BackendTest {};

TEST_F(CatalogueTest, EveryEndpointSendsItsMethodUrlAndFormAndReadsItsRecord) {
    auto& session = BackendSession::Current();
    // The space in the token tells its three forms apart: unchanged in the authorization header,
    // Bearer+tok.en in a form and Bearer%20tok.en in a query. It has to be set before the first
    // row, as even the sign-in rows are expected to send the header.
    Runtime::SessionToken() = "Bearer tok.en";
    // The hosted verification row passes no contest id and expects this one in its form; the
    // upload rows pass the same id as an argument.
    session.contestId = "C42";
    // Read by the win and loss reports, which pass no count of their own but expect
    // tokenCaptured=3. The win row passes a stake of 500 and expects twice that, 1000.
    session.tokenCaptured = 3;
    std::size_t seen = 0;
    for (const auto& row : Catalogue()) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        row.call(*screen, calls);
        // Stops at any reply, good or bad, since both raise the counter; the next check tells them
        // apart.
        ASSERT_TRUE(StepUntil([&] { return calls > 0; })) << "no reply reached the action";
        EXPECT_EQ(calls, 1) << "the action got no record";
        auto requests = server.Requests();
        // The server's list runs on from row to row: after the third row it must hold 3 requests.
        // An extra or repeated request fails here, and a list with the right count is not empty,
        // so back() below is valid.
        ASSERT_EQ(requests.size(), ++seen);
        const auto& r = requests.back();
        EXPECT_EQ(r.method, row.method);
        EXPECT_EQ(r.target, row.target);
        EXPECT_EQ(r.body, row.body);
        EXPECT_EQ(r.Header("authorization"), "Bearer tok.en");
        EXPECT_EQ(r.Header("secureKey"), TestSupport::kClientKey);
        // The method is a char pointer; making a string of it compares the text instead of the
        // address.
        if (std::string(row.method) == "POST") {
            EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
            // Also holds for the POSTs with an empty body, guest sign-in and gift advertisement,
            // which must send a length of 0.
            EXPECT_EQ(r.Header("Content-Length"), std::to_string(r.body.size()));
        }
    }
}

}  // namespace
