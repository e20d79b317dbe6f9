// The voucher catalogue, orders paid in Dizud Eroz, and the brands' logos.
#include "core/Png.h"
#include "domain/Ledger.h"
#include "domain/Rules.h"
#include "domain/Vouchers.h"
#include "endpoints/Endpoints.h"
#include "http/ApiError.h"

#include <algorithm>

namespace DevBackend {

namespace {

// Needs at least one denomination, as front() and back() are undefined on an empty list, and
// ascending order for min and max to be right. Denominations of 100, 250 and 500 give "100" as
// price, min and gc, and "500" as max, all as strings.
nlohmann::json ProductRecord(const VoucherProduct& p, const std::string& logoUrl) {
  nlohmann::json denominations = nlohmann::json::array();
  for (int64_t d : p.denominations) denominations.push_back(std::to_string(d));
  return {
      {"_id", p.id},
      {"price",
       {{"currency", {{"code", "DZE"}, {"symbol", "DE"}, {"numericCode", "000"}}},
        {"denominations", denominations},
        {"price", std::to_string(p.denominations.front())},
        {"type", "SLAB"},
        {"min", std::to_string(p.denominations.front())},
        {"max", std::to_string(p.denominations.back())}}},
      {"formatExpiry", "12 months from purchase"},
      {"category_type", p.categoryType},
      {"name", p.name},
      {"description", p.description},
      {"sku", p.sku},
      {"images", {{"thumbnail", logoUrl}, {"mobile", logoUrl}, {"base", logoUrl}, {"small", logoUrl}}},
      {"expiry", nullptr},
      {"gc_image", logoUrl},
      {"amount", p.amount},
      {"gc", std::to_string(p.denominations.front())},
      {"id", p.id},
  };
}

Handler FetchProducts(std::string logoRoot) {
  // The root is captured by value because the handler runs long after registration has returned.
  return [logoRoot](Call& call) -> nlohmann::json {
    nlohmann::json products = nlohmann::json::array();
    for (const VoucherProduct& p : Vouchers::Catalogue(call.db))
      products.push_back(ProductRecord(p, logoRoot + p.logo + ".png"));
    return {{"status", true},
            {"message", "Products"},
            {"errorcode", ""},
            {"user_GC", call.User().gamerCash},
            {"response", products}};
  };
}

// Everything about the request is checked before the write opens: first the form of the fields,
// then the product, then the denomination. Only the balance is left to the order itself.
nlohmann::json CreateOrder(Call& call) {
  std::string email = call.Text("email", 254);
  std::string mobile = call.Text("mobile", 32);
  std::string sku = call.Text("sku", 64);
  int64_t price = call.Int("price", 1, 1'000'000);
  int64_t qty = call.Int("qty", 1, Rules::MaxVoucherQuantity);
  if (!Vouchers::IsValidEmail(email)) throw BadRequest("Please enter a valid e-mail address");
  if (!Vouchers::IsValidMobile(mobile)) throw BadRequest("Please enter a 10-digit mobile number");
  auto product = Vouchers::FindProduct(call.db, sku);
  if (!product) throw NotFound("No such voucher");
  const auto& offered = product->denominations;
  // The range given to call.Int is only a first bound; the price must equal an offered
  // denomination, so 250 is refused where 100 and 500 are offered.
  if (std::find(offered.begin(), offered.end(), price) == offered.end())
    throw BadRequest("This denomination is not offered for " + product->name);
  struct Outcome {
    VoucherOrder order;
    int64_t gamerCash;
  };
  Outcome outcome = call.db.Write([&] {
    // Throwing again from inside the lambda means that Write is still left by an exception, while
    // the player gets a readable refusal.
    try {
      VoucherOrder order = Vouchers::Place(call.db, call.User().key, *product, price, qty, email,
                                           mobile, call.now);
      // The balance is loaded after the order is placed, so the reply shows what remains.
      return Outcome{order, Accounts::Load(call.db, call.User().key).gamerCash};
    } catch (const InsufficientBalance&) {
      throw BadRequest("Insufficient Dizud Eroz for this order");
    }
  });
  // Only the exact state "Pending" selects the waiting message and code 6200. The codes are text
  // here, unlike the numeric ones of the reward replies.
  bool pending = outcome.order.state == "Pending";
  return {{"status", true},
          {"response_code", pending ? "6200" : "200"},
          {"message", pending ? "Your voucher request is being processed."
                              : "Voucher redeemed successfully and sent to your email."},
          {"response",
           {{"status", outcome.order.state},
            {"orderId", outcome.order.id},
            {"refno", outcome.order.refno},
            {"updated_gamerCash", outcome.gamerCash}}}};
}

}  // namespace

// The public URL must end with a slash, because the logo path is appended to it directly.
void RegisterVoucherEndpoints(Router& router, const std::string& publicUrl) {
  router.Add({Method::Get, Root::Main, "api/qwikcilver/fetch-products", Access::Required,
              ErrorShape::Envelope, FetchProducts(publicUrl + "static/logos/")});
  router.Add({Method::Post, Root::Main, "api/qwikcilver/createorder", Access::Required,
              ErrorShape::TextCode, CreateOrder});
  // Each logo is drawn once, at registration. A product's picture is found only if its logo field
  // equals one of these stems, as FetchProducts builds the same path from that field.
  for (const LogoColour& logo : LogoColours)
    router.AddAsset(std::string("static/logos/") + logo.stem + ".png", "image/png",
                    FramedSquarePng(128, logo.red, logo.green, logo.blue));
}

}  // namespace DevBackend
