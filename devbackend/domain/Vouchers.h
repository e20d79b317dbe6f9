#pragma once
// The voucher catalogue and orders paid in Dizud Eroz (one per unit of a denomination).
#include "storage/Db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DevBackend {

struct VoucherProduct {
  std::string id;
  std::string sku;
  std::string name;
  std::string description;
  std::string amount;
  std::vector<int64_t> denominations;
  std::string logo;  // file stem of the logo served under static/logos/
  int64_t categoryType = 0;
  bool manual = false;
};

struct VoucherOrder {
  std::string id;
  std::string refno;
  int64_t userKey = 0;
  std::string sku;
  int64_t price = 0;
  int64_t qty = 0;
  int64_t total = 0;
  std::string state;  // Success, Pending, Failed
  std::string transactionId;
};

struct LogoColour {
  const char* stem;
  uint8_t red, green, blue;
};
// The brands' logo colours (the catalogue's logos are drawn, not shipped).
extern const LogoColour LogoColours[4];

namespace Vouchers {

std::vector<VoucherProduct> Catalogue(Db& db);
std::optional<VoucherProduct> FindProduct(Db& db, const std::string& sku);

// Debits price x qty Dizud Eroz and records the order (inside a write). Products
// fulfilled by hand leave the order Pending. Throws InsufficientBalance.
VoucherOrder Place(Db& db, int64_t userKey, const VoucherProduct& product, int64_t price,
                   int64_t qty, const std::string& email, const std::string& mobile, int64_t now);

std::optional<VoucherOrder> FindOrder(Db& db, const std::string& id);

// Completes a pending order; a failed one refunds its Dizud Eroz (inside a write).
void Settle(Db& db, const std::string& orderId, bool success, int64_t now);

bool IsValidEmail(const std::string& email);
bool IsValidMobile(const std::string& mobile);

}  // namespace Vouchers
}  // namespace DevBackend
