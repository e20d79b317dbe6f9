// ludo-backend user block|unblock|show, voucher settle, leaderboard award
#include "cli/Commands.h"
#include "core/Clock.h"
#include "domain/Accounts.h"
#include "domain/Leaderboards.h"
#include "domain/Vouchers.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>

namespace DevBackend {

namespace {

// Lets an operator block, unblock and print accounts, settle voucher orders and pay leaderboard
// prizes directly in the configured database. AddAdminCommands registers the subcommands, and
// CLI11 fills the static option variables while parsing, then runs the callback, which resolves
// the settings and calls a handler. Each handler checks the storage settings before it opens the
// database, and prints its result only once the work has returned. Wrong input leaves a handler as
// CLI::ValidationError, so it is reported like any other command-line mistake.
Account Existing(Db& db, const std::string& id) {
  auto account = Accounts::FindById(db, id);
  if (!account) throw CLI::ValidationError("user", "no account " + id);
  return *account;
}

void SetBlocked(const Settings& settings, const std::string& id, bool blocked) {
  RequireStorageSettings(settings);
  auto db = OpenStorage(settings);
  // The id is turned into the account's key inside the same write as the update. An unknown id
  // throws while the arguments are still being worked out, so SetBlocked is not called and no
  // result line is printed.
  db->Write([&] { Accounts::SetBlocked(*db, Existing(*db, id).key, blocked, NowMs()); });
  std::cout << "account " << id << (blocked ? " blocked" : " unblocked") << std::endl;
}

void ShowUser(const Settings& settings, const std::string& id) {
  RequireStorageSettings(settings);
  auto db = OpenStorage(settings);
  Account a = Existing(*db, id);
  std::cout << nlohmann::json{{"_id", a.id},           {"guestId", a.key},
                              {"name", a.name},        {"coins", a.coins},
                              {"gamerCash", a.gamerCash}, {"wins", a.wins},
                              {"losses", a.losses},    {"xp", a.xp},
                              {"referralCode", a.referralCode}, {"blocked", a.blocked}}
                   .dump(2)
            << std::endl;
}

void SettleOrder(const Settings& settings, const std::string& id, bool success, bool fail) {
  RequireStorageSettings(settings);
  // Equal flags mean that neither was given (false, false) or that both were (true, true). Past
  // this check `success` alone carries the choice.
  if (success == fail) throw CLI::ValidationError("voucher settle", "give --success or --fail");
  auto db = OpenStorage(settings);
  db->Write([&] {
    try {
      Vouchers::Settle(*db, id, success, NowMs());
    } catch (const std::invalid_argument& error) {
      // Only the reason text is kept. The exception still leaves the Write callback, so the line
      // that reports the order as settled is not reached.
      throw CLI::ValidationError("voucher settle", error.what());
    }
  });
  std::cout << "order " << id << (success ? " delivered" : " failed and refunded") << std::endl;
}

void Award(const Settings& settings, const std::string& filter, const std::string& at) {
  RequireStorageSettings(settings);
  auto period = ParsePeriod(filter);
  if (!period)
    throw CLI::ValidationError("leaderboard award", "the board must be daily, weekly, monthly or allTime");
  // Now, unless --at names another moment.
  int64_t when = NowMs();
  if (!at.empty()) {
    auto parsed = ParseIsoTime(at);
    if (!parsed) throw CLI::ValidationError("--at", "expected YYYY-MM-DDTHH:MM:SSZ");
    when = *parsed;
  }
  // `when` only selects the window. The check below and the award itself use the real clock, so a
  // future --at cannot get a board paid before it closes.
  Window window = PreviousWindow(*period, when, settings.dayOffsetMinutes);
  // A board still open has no final ranking: paying it would mark it paid for good.
  if (window.endMs > NowMs())
    throw CLI::ValidationError("--at", "the " + std::string(PeriodName(*period)) + " board before " + at +
                                           " closes at " + IsoTime(window.endMs) + ", later than now");
  auto db = OpenStorage(settings);
  // An empty result is printed as "already awarded", while a held count of 0 is printed as "0
  // prizes awarded".
  auto prizes = db->Write([&] { return Leaderboards::Award(*db, *period, window, NowMs()); });
  const std::string from = *period == Period::AllTime ? std::string("the beginning") : IsoTime(window.startMs);
  std::cout << PeriodName(*period) << " board from " << from << " to " << IsoTime(window.endMs)
            << ": " << (prizes ? std::to_string(*prizes) + " prizes awarded" : "already awarded")
            << std::endl;
}

}  // namespace

// `flags` is captured by reference in the callbacks, so the caller's object must live until
// parsing is over.
void AddAdminCommands(CLI::App& app, const SettingsFlags& flags) {
  auto* user = app.add_subcommand("user", "Accounts");
  user->require_subcommand(1);
  // Static because CLI11 keeps a reference and writes to it during parsing, after this function
  // has returned. The three user subcommands can share it since exactly one of them runs.
  static std::string userId;
  for (bool blocked : {true, false}) {
    auto* command = user->add_subcommand(blocked ? "block" : "unblock",
                                         blocked ? "Block an account" : "Unblock an account");
    command->add_option("id", userId, "account id")->required();
    // `blocked` is captured by value: the loop variable is gone by the time the callback runs.
    command->callback([&flags, blocked] { SetBlocked(flags.Resolve(), userId, blocked); });
  }
  auto* show = user->add_subcommand("show", "Print an account");
  show->add_option("id", userId, "account id")->required();
  show->callback([&flags] { ShowUser(flags.Resolve(), userId); });

  auto* voucher = app.add_subcommand("voucher", "Voucher orders");
  voucher->require_subcommand(1);
  static std::string orderId;
  static bool success = false, fail = false;
  auto* settle = voucher->add_subcommand("settle", "Complete a pending order");
  settle->add_option("id", orderId, "order id")->required();
  settle->add_flag("--success", success, "the voucher was delivered");
  settle->add_flag("--fail", fail, "the order failed: refund the Dizud Eroz");
  settle->callback([&flags] { SettleOrder(flags.Resolve(), orderId, success, fail); });

  auto* board = app.add_subcommand("leaderboard", "Leaderboards");
  board->require_subcommand(1);
  static std::string filter, at;
  auto* award = board->add_subcommand("award", "Pay the prizes of the last closed board");
  award->add_option("filter", filter, "daily, weekly, monthly or allTime")->required();
  award->add_option("--at", at, "judge 'last closed' at this time (UTC, ISO 8601)");
  award->callback([&flags] { Award(flags.Resolve(), filter, at); });
}

}  // namespace DevBackend
