// The transaction history: newest first, by filter, page by page.
#include "domain/Ledger.h"
#include "domain/Rules.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

namespace DevBackend {

namespace {

// The two numbers are compared one by one, not as a range, so a type lying between them is not
// listed. A filter for a single type repeats it.
struct TypeFilter {
  const char* name;
  int first, second;  // the transaction types it lists; -1 lists all
};

constexpr TypeFilter Filters[] = {
    {"all", -1, -1},
    {"spinWheel", static_cast<int>(RewardType::SPIN_WHEEL), static_cast<int>(RewardType::SPIN_WHEEL)},
    {"leaderboardReward", static_cast<int>(RewardType::LEADERBOARD_REWARD),
     static_cast<int>(RewardType::LEADERBOARD_REWARD)},
    {"Redeem", static_cast<int>(RewardType::REDEEM), static_cast<int>(RewardType::VOUCHER_REFUND)},
};

nlohmann::json ListTransactions(Call& call) {
  std::string filterName = call.Text("filter", 32);
  const TypeFilter* filter = nullptr;
  for (const TypeFilter& f : Filters)
    if (filterName == f.name) filter = &f;
  if (!filter) throw BadRequest("filter must be all, spinWheel, leaderboardReward or Redeem");
  int64_t page = call.Int("page", 0, 1'000'000);
  int64_t limit = call.Int("limit", 1, Rules::MaxPageSize);

  auto q = call.db.Sql("SELECT type, created_at, amount, coin_type, id, spin_counter, status "
                       "FROM transactions WHERE user_key = ?1 AND (?2 = -1 OR type IN (?2, ?3)) "
                       "ORDER BY seq DESC LIMIT ?4 OFFSET ?5");
  q.Bind(call.User().key).Bind(filter->first).Bind(filter->second).Bind(limit).Bind(page * limit);
  TransactionModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.data.emplace();
  int64_t serial = page * limit;
  while (q.Next()) {
    TransactionValues entry;
    entry.transactionType = Records::Int(q.Int(0));
    entry.transactionDate = Records::Time(q.Int(1));
    entry.ammount = Records::Int(q.Int(2));
    entry.cointType = Records::Int(q.Int(3));
    entry.transactionId = q.Text(4);
    entry.SNo = Records::Int(++serial);
    if (!q.IsNull(5)) entry.spinCounter = Records::Int(q.Int(5));
    entry.status = q.Text(6);
    reply.data->push_back(std::move(entry));
  }
  reply.message = "Transactions";
  return Records::WriteRecord(reply);
}

}  // namespace

void RegisterTransactionEndpoints(Router& router) {
  router.Add({Method::Get, Root::Main, "api/game/listTransactions", Access::Required,
              ErrorShape::Envelope, ListTransactions});
}

}  // namespace DevBackend
