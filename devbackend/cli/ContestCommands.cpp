// ludo-backend contest create | list | show | settle (dispute: DisputeCommand.cpp, replay: ReplayCommand.cpp)
#include "auth/Tokens.h"
#include "cli/Commands.h"
#include "core/Clock.h"
#include "domain/Accounts.h"
#include "domain/Contests.h"
#include "domain/RoomRecords.h"
#include "domain/RoomTickets.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <iostream>

namespace DevBackend {

namespace {

// Creates, lists, shows and settles contests from the command line. AddContestCommands binds the
// options to static variables and registers callbacks that resolve the settings and call a
// handler; it also places the dispute and replay commands under the same `contest`. Every handler
// checks the storage settings before opening the database, and changes are made inside db->Write.
// Create goes on to sign a token for each player once the contest is stored, since the host
// message needs the contest's id. Wrong input is thrown as CLI::ValidationError.
struct CreateOptions {
  int64_t entryFee = 0;
  int64_t winningAmount = 0;
  int64_t lockSeconds = 0;
  std::vector<std::string> users;
  int count = 1;
  bool json = false;
};

Account ExistingAccount(Db& db, const std::string& id) {
  auto account = Accounts::FindById(db, id);
  if (!account) throw CLI::ValidationError("--users", "no account " + id);
  return *account;
}

void Create(const Settings& settings, const CreateOptions& o) {
  RequireStorageSettings(settings);
  // A fee, prize or lock of 0 is allowed, but a count of 0 is refused together with the negative
  // values.
  if (o.entryFee < 0 || o.winningAmount < 0 || o.lockSeconds < 0 || o.count < 1)
    throw CLI::ValidationError("contest create", "amounts and seconds may not be negative");
  // The game shows twice the entry fee (the pot) and the winning amount as 32-bit whole numbers.
  if (o.entryFee > INT32_MAX / 2 || o.winningAmount > INT32_MAX)
    throw CLI::ValidationError("contest create", "the entry fee may be at most 1073741823 (twice it must fit 32 bits) "
                                                 "and the winning amount at most 2147483647");
  // An empty list is valid and means two new guests. Otherwise exactly two entries are needed, so
  // "A", "A,B,C" and "A,A" are all refused before the database is opened.
  if (!o.users.empty() && (o.users.size() != 2 || o.users[0] == o.users[1]))
    throw CLI::ValidationError("--users", "name two different accounts: --users A,B");
  auto db = OpenStorage(settings);
  TokenService tokens(settings.tokenSecret, settings.tokenTtlSeconds);
  // May come back empty, in which case the seats below carry no "ticket" field.
  auto ticketKey = RoomTickets::LoadKey(settings);
  // Each contest has its own write. With --count 3 and no --users this makes six guests, two per
  // contest; with --users the same two accounts are looked up in every round.
  for (int n = 0; n < o.count; ++n) {
    // One clock reading serves the guests, the contest, the tokens and the tickets of this round,
    // so their times agree.
    int64_t now = NowMs();
    // Accounts and contest are made in one write, and an unknown id in --users throws before
    // Contests::Create is reached. Both branches name std::array because the conditional needs a
    // single type.
    auto [contest, players] = db->Write([&] {
      std::array<Account, 2> players =
          o.users.empty()
              ? std::array<Account, 2>{Accounts::CreateGuest(*db, now), Accounts::CreateGuest(*db, now)}
              : std::array<Account, 2>{ExistingAccount(*db, o.users[0]), ExistingAccount(*db, o.users[1])};
      // The contest refers to its players by account key, while the tokens and the printed record
      // carry the account id.
      Contest contest = Contests::Create(*db, o.entryFee, o.winningAmount, o.lockSeconds,
                                         players[0].key, players[1].key, now);
      return std::make_pair(contest, players);
    });
    nlohmann::json record = {{"contestId", contest.id},
                             {"roomName", contest.roomName},
                             {"entryFee", contest.entryFee},
                             {"winningAmount", contest.winningAmount},
                             {"lockSeconds", contest.lockSeconds},
                             {"players", nlohmann::json::array()}};
    // Tokens count in seconds and NowMs in milliseconds, hence the division: 1500 ms becomes
    // second 1. The ticket call takes the milliseconds unchanged.
    for (const Account& player : players) {
      // What the host app hands the game: the bearer token, a colon, the contest id.
      std::string hostMessage = "Bearer " + tokens.Issue(player.id, now / 1000) + ":" + contest.id;
      // Without --json the output is just these messages, two lines per contest, the first
      // player's line first.
      if (!o.json) std::cout << hostMessage << "\n";
      nlohmann::json seat = {{"userId", player.id}, {"name", player.name}, {"hostMessage", hostMessage}};
      // The ticket a verification would give now, for tools that seat players without one.
      if (ticketKey)
        seat["ticket"] = RoomTickets::Issue(*ticketKey, contest.roomName, player.id, now, settings.ticketTtlSeconds);
      record["players"].push_back(seat);
    }
    // An unindented dump keeps each record on one line, so the output of --count can be read line
    // by line.
    if (o.json) std::cout << record.dump() << "\n";
  }
  std::cout.flush();
}

// Puts an upload's numeric result into words for Show's text output. An unknown number gives "?"
// instead of an error, so the rest of the contest still prints.
std::string ResultName(int result) {
  switch (result) {
    case ResultWon: return "won";
    case ResultLost: return "lost";
    case ResultCancelled: return "cancelled";
  }
  return "?";
}

// Collects everything in one JSON record first. --json prints that record as it is, and the text
// form reads the players and their uploads back from it, so a change to those field names must be
// made in both places.
void Show(const Settings& settings, const std::string& id, bool json) {
  RequireStorageSettings(settings);
  auto db = OpenStorage(settings);
  auto contest = Contests::Find(*db, id);
  if (!contest) throw CLI::ValidationError("contest show", "no contest " + id);
  auto uploads = Contests::Uploads(*db, id);
  // A wait that is over leaves the contest to an admin, whether or not anything has asked since.
  const bool awaiting = contest->AwaitingEvidence() && NowMs() <= *contest->evidenceUntil;
  // Turns an account key into the account id. No key, or a key without an account, gives an empty
  // string, so an undecided contest can be shown too.
  auto idOf = [&](std::optional<int64_t> key) -> std::string {
    if (!key) return "";
    auto account = Accounts::FindByKey(*db, *key);
    return account ? account->id : "";
  };
  nlohmann::json record = {{"contestId", contest->id},
                           {"roomName", contest->roomName},
                           {"state", contest->state},
                           {"winner", idOf(contest->winner)},
                           {"decidedBy", contest->decidedBy.value_or("")},
                           {"entryFee", contest->entryFee},
                           {"winningAmount", contest->winningAmount},
                           {"lockSeconds", contest->lockSeconds},
                           {"createdAt", IsoTime(contest->createdAt)},
                           {"awaitingRecordUntil", awaiting ? IsoTime(*contest->evidenceUntil) : ""},
                           {"verdictNote", contest->verdictNote},
                           {"records", RoomRecords::CountOf(*db, contest->id)},
                           {"stakesHeld", contest->stakesHeld},
                           {"paidAt", contest->paidAt ? IsoTime(*contest->paidAt) : ""},
                           {"players", nlohmann::json::array()}};
  // Player A comes first. "upload" stays null when no upload carries the player's key, which the
  // text output below tests for.
  for (int64_t key : {contest->playerA, contest->playerB}) {
    nlohmann::json player = {{"userId", idOf(key)}, {"upload", nullptr}};
    // The reply is stored as JSON text and parsed here, so that it nests as JSON instead of
    // appearing as an escaped string. Text that does not parse throws and ends the command.
    for (const ContestUpload& u : uploads)
      if (u.userKey == key)
        player["upload"] = {{"result", u.result},
                            {"reason", u.reason},
                            {"at", IsoTime(u.createdAt)},
                            {"reply", nlohmann::json::parse(u.reply)}};
    record["players"].push_back(player);
  }
  if (json) {
    std::cout << record.dump(2) << std::endl;
    return;
  }
  std::cout << fmt::format("contest {}  room {}  state {}", contest->id, contest->roomName,
                           contest->state);
  if (contest->winner) std::cout << fmt::format("  winner {} ({})", idOf(contest->winner), *contest->decidedBy);
  std::cout << fmt::format("\nentry fee {}  winning amount {}  lock {} s  created {}  room records {}\n",
                           contest->entryFee, contest->winningAmount, contest->lockSeconds,
                           IsoTime(contest->createdAt), record["records"].get<size_t>());
  if (contest->stakesHeld > 0)
    std::cout << fmt::format("stakes held {}: {}\n", contest->stakesHeld,
                             contest->paidAt ? "paid out " + IsoTime(*contest->paidAt) : std::string("not paid out yet"));
  if (awaiting)
    std::cout << "waiting for the room's record until " << IsoTime(*contest->evidenceUntil) << "\n";
  for (const auto& player : record["players"]) {
    std::cout << "player " << player["userId"].get<std::string>() << ": ";
    if (player["upload"].is_null()) {
      std::cout << "no upload\n";
      continue;
    }
    const auto& u = player["upload"];
    // An empty reason is shown as "-", so that the brackets are not left blank.
    std::cout << fmt::format("uploaded {} (reason {}) at {}, answered {}\n",
                             ResultName(u["result"].get<int>()),
                             u["reason"].get<std::string>().empty() ? "-" : u["reason"].get<std::string>(),
                             u["at"].get<std::string>(), u["reply"].dump());
  }
}

// Decides a contest for one player or cancels it.
void Settle(const Settings& settings, const std::string& id, const std::string& winner, bool cancel) {
  RequireStorageSettings(settings);
  // True when both were given (true == true) or neither was (false == false). With --winner alone
  // it compares false with true and passes.
  if (cancel == !winner.empty())
    throw CLI::ValidationError("contest settle", "give either --winner USER or --cancel");
  auto db = OpenStorage(settings);
  db->Write([&] {
    // Stays empty for --cancel, and that empty key is how Contests::Settle is told that there is
    // no winner.
    std::optional<int64_t> key;
    if (!cancel) key = ExistingAccount(*db, winner).key;
    try {
      Contests::Settle(*db, id, key, NowMs());
    } catch (const std::invalid_argument& error) {
      // Only std::invalid_argument is turned into a command-line error; other exceptions pass
      // through unchanged. Either way the success line below is skipped.
      throw CLI::ValidationError("contest settle", error.what());
    }
  });
  std::cout << "contest " << id << (cancel ? " cancelled" : " decided for " + winner) << std::endl;
}

// The latest contests, newest first, one line each: hosts' and matched ones alike (a matched
// contest holds its stakes).
void List(const Settings& settings, int last) {
  RequireStorageSettings(settings);
  if (last < 1) throw CLI::ValidationError("--last", "at least 1");
  auto db = OpenStorage(settings);
  // The id as second sort key gives contests created at the same moment a fixed order. The columns
  // are read by position below, so the list and the indexes 0 to 5 must change together.
  auto q = db->Sql("SELECT id, room_name, state, entry_fee, stakes_held, created_at FROM contests "
                   "ORDER BY created_at DESC, id LIMIT ?");
  q.Bind(static_cast<int64_t>(last));
  while (q.Next())
    std::cout << fmt::format("{}  room {}  {}  entry fee {}  stakes held {}  created {}\n", q.Text(0), q.Text(1),
                             q.Text(2), q.Int(3), q.Int(4), IsoTime(q.Int(5)));
}

}  // namespace

void AddContestCommands(CLI::App& app, const SettingsFlags& flags) {
  auto* contest = app.add_subcommand("contest", "Hosted contests");
  // Exactly one subcommand must follow, counting the two that are added at the end.
  contest->require_subcommand(1);

  // Static because CLI11 stores references to these fields and fills them after this function has
  // returned. An option that is not given keeps the value from the struct, such as a count of 1.
  static CreateOptions create;
  auto* add = contest->add_subcommand("create", "Create a contest and print each player's host message");
  add->add_option("--entry-fee", create.entryFee, "entry fee")->required();
  add->add_option("--winning-amount", create.winningAmount, "winning amount")->required();
  add->add_option("--lock-seconds", create.lockSeconds, "seconds the exit button stays locked")
      ->required();
  // The delimiter splits one argument "A,B" into two entries, which Create then counts.
  add->add_option("--users", create.users, "two account ids A,B (default: two new guests)")
      ->delimiter(',');
  add->add_option("--count", create.count, "how many contests to create");
  add->add_flag("--json", create.json, "one JSON record per contest");
  add->callback([&flags] { Create(flags.Resolve(), create); });

  // The default; the help text below repeats the number, so change both.
  static int listLast = 10;
  auto* list = contest->add_subcommand("list", "Print the latest contests, newest first");
  list->add_option("--last", listLast, "how many (10)");
  list->callback([&flags] { List(flags.Resolve(), listLast); });

  static std::string showId;
  static bool showJson = false;
  auto* show = contest->add_subcommand("show", "Print a contest with both uploads");
  show->add_option("id", showId, "contest id")->required();
  show->add_flag("--json", showJson, "as JSON");
  show->callback([&flags] { Show(flags.Resolve(), showId, showJson); });

  // Neither --winner nor --cancel is required here, because the rule that exactly one must be
  // given is checked in Settle.
  static std::string settleId, winner;
  static bool cancel = false;
  auto* settle = contest->add_subcommand("settle", "Decide an open or disputed contest");
  settle->add_option("id", settleId, "contest id")->required();
  settle->add_option("--winner", winner, "account id of the winner");
  settle->add_flag("--cancel", cancel, "cancel the contest instead");
  settle->callback([&flags] { Settle(flags.Resolve(), settleId, winner, cancel); });

  // Both attach to the same `contest` command, and their code lives in their own files.
  AddDisputeCommand(*contest, flags);
  AddReplayCommand(*contest, flags);
}

}  // namespace DevBackend
