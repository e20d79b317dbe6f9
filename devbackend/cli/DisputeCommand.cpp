// ludo-backend contest dispute: how the contest's verdict was reached, and the room server's
// match records of its room (those the backend keeps, or a record folder's) entry by entry, with
// whether each record's chain and closing signature hold (docs/fair-play.md).
#include "cli/Commands.h"
#include "core/Clock.h"
#include "domain/Accounts.h"
#include "domain/Contests.h"
#include "domain/MatchReplay.h"
#include "domain/RoomRecords.h"
#include "roomprotocol/record/RecordFormat.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace DevBackend {

namespace {

namespace fs = std::filesystem;
using Ludo::Record::EntryKind;

// Shows how a contest's verdict was reached and whether the match records of its room hold.
// Dispute finds the contest, takes the records from a named folder or from the database, and has
// PrintVerdict set the stored verdict beside a fresh examination. Each record's text then goes
// through CheckRecord, Verdict puts the outcome into a sentence, and the entries are collected in
// the JSON document `out`. With --json only that document is printed, at the very end; otherwise
// the text is printed along the way.
struct DisputeOptions {
  std::string id;
  fs::path records;
  fs::path serverKey;
  bool json = false;
};

// A file that cannot be opened gives an empty string, not an error. For a key file the length
// check in ReadServerKey then refuses it. Binary mode keeps the bytes as they are on every
// platform.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The room server's public key as it writes it (FILE.pub: hex on one line).
std::string ReadServerKey(const fs::path& file) {
  std::string text = Slurp(file);
  // Drops the line end and any spaces, which would otherwise spoil both the length check and the
  // later comparison.
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == ' '; }),
             text.end());
  // The key must be 64 hex digits, that is 32 bytes. It is returned as hex text, since Verdict
  // compares it with the record's key as a string.
  if (!Ludo::Record::Unhex(text) || text.size() != 64)
    throw CLI::ValidationError("--server-key", file.string() + " does not hold a room server's public key");
  return text;
}

std::vector<fs::path> RecordsOf(const fs::path& folder, const std::string& roomName) {
  std::error_code ec;
  // With an error code, a missing folder simply counts as no directory, and the user gets an
  // option error instead of a filesystem exception.
  if (!fs::is_directory(folder, ec)) throw CLI::ValidationError("--records", "no folder " + folder.string());
  const std::string prefix = Ludo::Record::FilePrefixFor(roomName);
  std::vector<fs::path> found;
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    const std::string name = item.path().filename().string();
    // Only regular files with the room's prefix and the .jsonl ending count, so other rooms'
    // records and other files in the folder are passed over.
    if (item.is_regular_file(ec) && name.starts_with(prefix) && name.ends_with(".jsonl")) found.push_back(item.path());
  }
  // A directory is listed in no fixed order; sorting makes the output the same on every run.
  std::sort(found.begin(), found.end());
  return found;
}

// The tests run from the most basic failure on, so a broken chain is reported before a missing
// close, and that before a bad signature. The wording matters: Dispute counts a record as intact
// when the sentence starts with "intact, closed", which "intact so far, but never closed" does
// not.
std::string Verdict(const Ludo::Record::Check& c, const std::string& serverKey) {
  if (!c.chainIntact) return fmt::format("BROKEN at entry {}: {}", c.firstBroken, c.problem);
  if (!c.closed) return "intact so far, but never closed (the room server stopped before the room ended)";
  if (!c.signatureValid) return "BROKEN: the closing signature does not hold";
  // Without a key to compare, the record's own key is printed so that the user can check it by
  // hand.
  if (serverKey.empty()) return "intact, closed and signed (key " + c.publicKey + "; give --server-key to check it)";
  if (c.publicKey != serverKey) return "BROKEN: signed with a key that is not the room server's (" + c.publicKey + ")";
  return "intact, closed and signed by the room server's key";
}

// The verdict as it stands and how it was reached; then what the records kept say now.
void PrintVerdict(Db& db, const Settings& settings, const Contest& contest, bool json, nlohmann::json& out) {
  auto idOf = [&](std::optional<int64_t> key) {
    auto account = key ? Accounts::FindByKey(db, *key) : std::nullopt;
    return account ? account->id : std::string();
  };
  // Examined afresh under the present settings, and therefore shown apart from the verdict stored
  // with the contest.
  const auto finding = Contests::Examine(db, contest, VerdictRulesFor(settings));
  // Indexed by the numeric value of finding.kind, so the names must stay in the order of that
  // enum, and a new kind needs a name here.
  static constexpr const char* kinds[] = {"cancel", "winner", "review"};
  out["verdict"] = {{"state", contest.state},
                    {"winner", idOf(contest.winner)},
                    {"decidedBy", contest.decidedBy.value_or("")},
                    {"note", contest.verdictNote},
                    {"fromRecords", {{"finding", kinds[static_cast<int>(finding.kind)]},
                                     {"winner", finding.winner},
                                     {"steps", finding.steps}}}};
  // Everything is in `out` by now; printing text as well would spoil the JSON on standard output.
  if (json) return;
  std::cout << "verdict: " << contest.state;
  if (contest.winner) std::cout << " for user " << idOf(contest.winner);
  if (contest.decidedBy) std::cout << " (by " << *contest.decidedBy << ")";
  std::cout << "\n";
  if (!contest.verdictNote.empty()) {
    std::cout << "how it was reached:\n";
    // The note holds one step per line, and each is printed as its own item.
    std::istringstream lines(contest.verdictNote);
    for (std::string line; std::getline(lines, line);) std::cout << "  - " << line << "\n";
  }
  std::cout << "what the room's records say now: " << kinds[static_cast<int>(finding.kind)]
            << (finding.winner.empty() ? "" : " for user " + finding.winner) << "\n";
  for (const auto& step : finding.steps) std::cout << "  - " << step << "\n";
}

void Dispute(const Settings& settings, const DisputeOptions& o) {
  RequireStorageSettings(settings);
  auto db = OpenStorage(settings);
  auto contest = Contests::Find(*db, o.id);
  if (!contest) throw CLI::ValidationError("contest dispute", "no contest " + o.id);
  // Read before anything is printed, so a bad key file stops the command with no partial output.
  const std::string serverKey = o.serverKey.empty() ? "" : ReadServerKey(o.serverKey);
  // The records: a folder's when one is named, else those the room server delivered.
  std::vector<std::pair<std::string, std::string>> records;  // name, text
  if (!o.records.empty()) {
    // A folder is searched by room name, whereas the kept records below are looked up by contest
    // id.
    for (const auto& file : RecordsOf(o.records, contest->roomName)) records.emplace_back(file.filename().string(), Slurp(file));
  } else {
    for (const auto& kept : RoomRecords::Of(*db, contest->id))
      records.emplace_back(fmt::format("kept #{} (received {})", kept.seq, IsoTime(kept.receivedAt)), kept.body);
  }

  nlohmann::json out = {{"contestId", contest->id}, {"roomName", contest->roomName}, {"state", contest->state},
                        {"records", nlohmann::json::array()}};
  if (!o.json)
    std::cout << fmt::format("contest {}  room {}  state {}  records {}\n", contest->id, contest->roomName,
                             contest->state, records.size());
  PrintVerdict(*db, settings, *contest, o.json, out);
  // Starts false when there are no records, so "intact" is not reported for a contest where
  // nothing was checked.
  bool allIntact = !records.empty();
  for (const auto& [name, text] : records) {
    const auto check = Ludo::Record::CheckRecord(text);
    const std::string verdict = Verdict(check, serverKey);
    const bool intact = verdict.starts_with("intact, closed");
    allIntact = allIntact && intact;
    // Filled while the entries are read and used only afterwards, so a join is found wherever it
    // stands. If an actor number joins twice, the later user id is kept.
    std::map<std::int32_t, std::string> users;  // actor -> user id, from the joins
    nlohmann::json entries = nlohmann::json::array();
    // Ordered maps, so the summary is sorted by actor and then by code. Three events of code 1 and
    // one of code 4 print as "code 1 x3 code 4 x1".
    std::map<std::int32_t, std::map<std::int32_t, int>> counts;  // actor -> code -> events
    for (const auto& e : check.entries) {
      if (e.kind == EntryKind::Join) users[e.actor] = e.text;
      if (e.kind == EntryKind::Event) ++counts[e.actor][e.code];
      entries.push_back({{"seq", e.seq}, {"time", IsoTime(e.timeMs)}, {"kind", Ludo::Record::ToString(e.kind)},
                         {"actor", e.actor}, {"code", e.code}, {"digest", e.digest}, {"content", e.content},
                         {"text", e.text}});
    }
    out["records"].push_back({{"file", name}, {"intact", intact}, {"verdict", verdict}, {"entries", entries}});
    // The record is already in `out`; the rest of the loop only prints text.
    if (o.json) continue;
    std::cout << fmt::format("\nrecord {}: {} entries, chain {}\n", name, check.entries.size(), verdict);
    for (const auto& [actor, codes] : counts) {
      // The count is checked first because operator[] would add an empty name. An actor who sent
      // events without a join entry shows as "?".
      std::cout << fmt::format("  actor {} (user {}):", actor, users.count(actor) ? users[actor] : "?");
      for (const auto& [code, n] : codes) std::cout << fmt::format(" code {} x{}", code, n);
      std::cout << "\n";
    }
    for (const auto& e : check.entries) {
      std::string what;
      switch (e.kind) {
        case EntryKind::Open:
          what = e.code == Ludo::Record::AdmitsByTicket ? "room opened (ticket holders only)" : "room opened";
          break;
        case EntryKind::Join: what = fmt::format("actor {} joined as user {}", e.actor, e.text); break;
        case EntryKind::Event:
          // An event shows its content when the record holds it, and otherwise the digest.
          what = fmt::format("actor {} sent code {} ({} {})", e.actor, e.code, e.content.empty() ? "digest" : "content",
                             e.content.empty() ? e.digest : e.content);
          break;
        case EntryKind::Close: what = fmt::format("room closed after {} entries", e.text); break;
      }
      // Sequence numbers are right-aligned in five columns, so they line up as far as 99999.
      std::cout << fmt::format("  {:>5}  {}  {}\n", e.seq, IsoTime(e.timeMs), what);
    }
  }
  // Set after the loop, since a single failing record makes the whole result false.
  out["intact"] = allIntact;
  if (o.json) std::cout << out.dump(2) << "\n";
  else if (records.empty())
    std::cout << (o.records.empty() ? std::string("no match record of this room has come in")
                                    : "no match record of this room in " + o.records.string())
              << "\n";
  std::cout.flush();
}

}  // namespace

void AddDisputeCommand(CLI::App& contest, const SettingsFlags& flags) {
  // Static for CLI11, which fills the fields during parsing. A path that is not given stays empty,
  // and Dispute reads that as "use the kept records" or "no key to compare".
  static DisputeOptions options;
  auto* dispute = contest.add_subcommand("dispute", "Show how a contest's verdict was reached, with its room's match records");
  dispute->add_option("id", options.id, "contest id")->required();
  dispute->add_option("--records", options.records, "a room server's record folder (default: the records delivered to the backend)");
  dispute->add_option("--server-key", options.serverKey, "the room server's public key (its record key's .pub file)");
  dispute->add_flag("--json", options.json, "as JSON");
  dispute->callback([&flags] { Dispute(flags.Resolve(), options); });
}

}  // namespace DevBackend
