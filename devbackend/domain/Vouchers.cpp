/*
 * Reads voucher products from the database and carries an order from purchase to settlement.
 * Placing an order posts a GamerCash debit to the ledger and stores that entry's id in the order
 * row, which is how settlement later finds the entry to update. A manual product starts as Pending
 * and is settled once, either to Success or to Failed with a refund; other products are Success
 * from the start. Order and ledger must change together, so placing and settling belong inside the
 * caller's write.
 */
#include "domain/Vouchers.h"

#include "core/Random.h"
#include "domain/Ledger.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <stdexcept>

namespace DevBackend {

// The length 4 is also fixed in the header's declaration, so adding an entry means changing both.
const LogoColour LogoColours[4] = {
    {"quillmart", 0x2e, 0x86, 0xc1},
    {"bookhaven", 0x8e, 0x44, 0xad},
    {"tunebox", 0x27, 0xae, 0x60},
    {"fuelplus", 0xe6, 0x7e, 0x22},
};

namespace Vouchers {

namespace {

// Columns are read by position, so the indices 0 to 8 must follow the order in PRODUCT_COLUMNS.
VoucherProduct ReadProduct(const Query& q) {
  VoucherProduct p;
  p.id = q.Text(0);
  p.sku = q.Text(1);
  p.name = q.Text(2);
  p.description = q.Text(3);
  p.amount = q.Text(4);
  // Denominations are stored as a JSON array of strings, such as ["50","100"]. A bare number in
  // the array, or text that does not begin with a number, makes the read throw.
  for (const auto& value : nlohmann::json::parse(q.Text(5)))
    p.denominations.push_back(std::stoll(value.get<std::string>()));
  p.logo = q.Text(6);
  p.categoryType = q.Int(7);
  p.manual = q.Int(8) != 0;
  return p;
}

#define PRODUCT_COLUMNS \
  "id, sku, name, description, amount, denominations, logo, category_type, manual"

}  // namespace

std::vector<VoucherProduct> Catalogue(Db& db) {
  auto q = db.Sql("SELECT " PRODUCT_COLUMNS " FROM voucher_products ORDER BY position");
  std::vector<VoucherProduct> products;
  while (q.Next()) products.push_back(ReadProduct(q));
  return products;
}

std::optional<VoucherProduct> FindProduct(Db& db, const std::string& sku) {
  auto q = db.Sql("SELECT " PRODUCT_COLUMNS " FROM voucher_products WHERE sku = ?");
  q.Bind(sku);
  if (!q.Next()) return std::nullopt;
  return ReadProduct(q);
}

VoucherOrder Place(Db& db, int64_t userKey, const VoucherProduct& product, int64_t price,
                   int64_t qty, const std::string& email, const std::string& mobile, int64_t now) {
  VoucherOrder order;
  order.id = "ORD" + RandomHex(8);
  order.refno = "REF" + RandomHex(6);
  order.userKey = userKey;
  order.sku = product.sku;
  order.price = price;
  order.qty = qty;
  order.total = price * qty;
  order.state = product.manual ? "Pending" : "Success";
  // The debit comes first: if the balance is too low it throws before an order row exists, and its
  // id is needed for that row. A price of 50 and a quantity of 3 posts -150, with the same status
  // as the order.
  order.transactionId = Ledger::Post(
      db, userKey, {RewardType::REDEEM, Currency::GamerCash, -order.total, order.state}, now);
  db.Sql("INSERT INTO voucher_orders (id, refno, user_key, sku, price, qty, total, email, mobile, "
         "state, transaction_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(order.id)
      .Bind(order.refno)
      .Bind(userKey)
      .Bind(order.sku)
      .Bind(price)
      .Bind(qty)
      .Bind(order.total)
      .Bind(email)
      .Bind(mobile)
      .Bind(order.state)
      .Bind(order.transactionId)
      .Bind(now)
      .Run();
  return order;
}

std::optional<VoucherOrder> FindOrder(Db& db, const std::string& id) {
  auto q = db.Sql("SELECT id, refno, user_key, sku, price, qty, total, state, transaction_id "
                  "FROM voucher_orders WHERE id = ?");
  q.Bind(id);
  if (!q.Next()) return std::nullopt;
  // Aggregate initialisation goes by member order, so the SELECT list must match the fields of
  // VoucherOrder one for one.
  return VoucherOrder{q.Text(0), q.Text(1), q.Int(2), q.Text(3), q.Int(4),
                      q.Int(5),  q.Int(6),  q.Text(7), q.Text(8)};
}

void Settle(Db& db, const std::string& orderId, bool success, int64_t now) {
  auto order = FindOrder(db, orderId);
  if (!order) throw std::invalid_argument("no order " + orderId);
  // Accepting only Pending orders keeps a second call from refunding the same order again.
  if (order->state != "Pending")
    throw std::invalid_argument("order " + orderId + " is already " + order->state);
  std::string state = success ? "Success" : "Failed";
  db.Sql("UPDATE voucher_orders SET state = ?, settled_at = ? WHERE id = ?")
      .Bind(state)
      .Bind(now)
      .Bind(orderId)
      .Run();
  // The original debit entry takes the order's new state; a refund is posted as a separate entry
  // with the positive total.
  Ledger::SetStatus(db, order->transactionId, state);
  if (!success)
    Ledger::Post(db, order->userKey,
                 {RewardType::VOUCHER_REFUND, Currency::GamerCash, order->total}, now);
}

bool IsValidEmail(const std::string& email) {
  // The client's rule, in ASCII: a local part, dotted domain labels, a 2-4 letter
  // (or 1-3 digit) last label.
  static const std::regex pattern(R"(^[A-Za-z0-9_.\-]+@([A-Za-z0-9_\-]+\.)+([A-Za-z]{2,4}|[0-9]{1,3})$)");
  return email.size() <= 254 && std::regex_match(email, pattern);
}

bool IsValidMobile(const std::string& mobile) {
  // Exactly ten ASCII digits: a leading +, spaces or an empty string are refused.
  return mobile.size() == 10 && mobile.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace Vouchers
}  // namespace DevBackend
