// The voucher catalogue, orders paid in Dizud Eroz, and the brands' logos.
#include "core/LogoArt.h"
#include "core/Png.h"
#include "domain/Ledger.h"
#include "domain/Rules.h"
#include "domain/Vouchers.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

#include <algorithm>

namespace DevBackend {

namespace {

QuickSilverValues ProductRecord(const VoucherProduct& p, const std::string& logoUrl) {
  Price price;
  price.currency = ::Currency{"DZE", "DE", "000"};
  price.denominations.emplace();
  for (int64_t d : p.denominations) price.denominations->push_back(std::to_string(d));
  price.price = std::to_string(p.denominations.front());
  price.type = "SLAB";
  price.min = std::to_string(p.denominations.front());
  price.max = std::to_string(p.denominations.back());
  QuickSilverValues product;
  product._id = p.id;
  product.price = std::move(price);
  product.formatExpiry = "12 months from purchase";
  product.category_type = Records::Int(p.categoryType);
  product.name = p.name;
  product.description = p.description;
  product.sku = p.sku;
  product.images = Images{logoUrl, logoUrl, logoUrl, logoUrl};
  product.gc_image = logoUrl;
  product.amount = p.amount;
  product.gc = std::to_string(p.denominations.front());
  product.id = p.id;
  return product;
}

Handler FetchProducts(std::string logoRoot) {
  return [logoRoot](Call& call) -> nlohmann::json {
    QuickSilverModel reply;
    reply.status = true;
    reply.message = "Products";
    reply.errorcode = "";
    reply.user_GC = Records::Int(call.User().gamerCash);
    reply.response.emplace();
    for (const VoucherProduct& p : Vouchers::Catalogue(call.db))
      reply.response->push_back(ProductRecord(p, logoRoot + p.logo + ".png"));
    return Records::WriteRecord(reply);
  };
}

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
  if (std::find(offered.begin(), offered.end(), price) == offered.end())
    throw BadRequest("This denomination is not offered for " + product->name);
  struct Outcome {
    VoucherOrder order;
    int64_t gamerCash;
  };
  Outcome outcome = call.db.Write([&] {
    try {
      VoucherOrder order = Vouchers::Place(call.db, call.User().key, *product, price, qty, email,
                                           mobile, call.now);
      return Outcome{order, Accounts::Load(call.db, call.User().key).gamerCash};
    } catch (const InsufficientBalance&) {
      throw BadRequest("Insufficient Dizud Eroz for this order");
    }
  });
  bool pending = outcome.order.state == "Pending";
  CreateVoucherModel reply;
  reply.status = true;
  reply.response_code = pending ? "6200" : "200";
  reply.message = pending ? "Your voucher request is being processed."
                          : "Voucher redeemed successfully and sent to your email.";
  reply.response = CreateVoucherValue{outcome.order.state, outcome.order.id, outcome.order.refno,
                                      Records::Int(outcome.gamerCash)};
  return Records::WriteRecord(reply);
}

}  // namespace

void RegisterVoucherEndpoints(Router& router, const std::string& publicUrl) {
  router.Add({Method::Get, Root::Main, "api/qwikcilver/fetch-products", Access::Required,
              ErrorShape::Envelope, FetchProducts(publicUrl + "static/logos/")});
  router.Add({Method::Post, Root::Main, "api/qwikcilver/createorder", Access::Required,
              ErrorShape::TextCode, CreateOrder});
  for (const LogoColour& logo : LogoColours)
    router.AddAsset(std::string("static/logos/") + logo.stem + ".png", "image/png",
                    BrandLogoPng(logo.stem, logo.red, logo.green, logo.blue));
}

}  // namespace DevBackend
