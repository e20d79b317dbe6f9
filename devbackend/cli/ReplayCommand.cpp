// ludo-backend contest replay: the contest's match record as the backend keeps it, written
// where `ludo --replay DIR` reads it (DIR/record.jsonl), with the verdict the backend reached
// (DIR/verdict.json): its state, winner, how it was reached, the record's signer and the
// players' names (docs/replay.md).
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
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace DevBackend {

namespace {

namespace fs = std::filesystem;

struct ReplayOptions {
  std::string id;
  fs::path out;
};

// The room's record of the match: the last one in which somebody rolled the dice (a room made
// again after its players left holds only a lobby), else the last one.
const RoomRecords::Kept* MatchRecord(const std::vector<RoomRecords::Kept>& kept) {
  constexpr int DiceCode = 1;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    std::istringstream lines(it->body);
    for (std::string line; std::getline(lines, line);) {
      auto e = Ludo::Record::FromJsonLine(line);
      if (e && e->kind == Ludo::Record::EntryKind::Event && e->code == DiceCode) return &*it;
    }
  }
  return kept.empty() ? nullptr : &kept.back();
}

// Written whole or not at all, readable by the user only (the record names the players' ids).
void WriteFile(const fs::path& file, const std::string& text) {
  const fs::path temp = file.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw std::runtime_error("cannot write " + file.string());
    }
  }
  fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write);
  fs::rename(temp, file);
}

void Replay(const Settings& settings, const ReplayOptions& o) {
  RequireStorageSettings(settings);
  auto db = OpenStorage(settings);
  auto contest = Contests::Find(*db, o.id);
  if (!contest) throw CLI::ValidationError("contest replay", "no contest " + o.id);
  const auto kept = RoomRecords::Of(*db, contest->id);
  const RoomRecords::Kept* record = MatchRecord(kept);
  if (!record) throw std::runtime_error("no match record of room " + contest->roomName + " has come in");

  auto account = [&](int64_t key) { return Accounts::FindByKey(*db, key); };
  nlohmann::json players = nlohmann::json::array();
  for (int64_t key : {contest->playerA, contest->playerB})
    if (auto a = account(key)) players.push_back({{"userId", a->id}, {"name", a->name}});
  auto winner = contest->winner ? account(*contest->winner) : std::nullopt;
  nlohmann::json steps = nlohmann::json::array();
  std::istringstream note(contest->verdictNote);
  for (std::string line; std::getline(note, line);)
    if (!line.empty()) steps.push_back(line);
  const auto finding = Contests::Examine(*db, *contest, VerdictRulesFor(settings));
  static constexpr const char* kinds[] = {"cancel", "winner", "review"};
  const nlohmann::json verdict = {
      {"contestId", contest->id},
      {"roomName", contest->roomName},
      {"state", contest->state},
      {"winner", winner ? winner->id : ""},
      {"decidedBy", contest->decidedBy.value_or("")},
      {"steps", steps},
      {"fromRecords", {{"finding", kinds[static_cast<int>(finding.kind)]}, {"winner", finding.winner}, {"steps", finding.steps}}},
      {"entryFee", contest->entryFee},
      {"winningAmount", contest->winningAmount},
      {"players", players},
      {"record", {{"signer", record->signer}, {"entries", record->entries}, {"openedAt", IsoTime(record->openedAt)},
                  {"receivedAt", IsoTime(record->receivedAt)}, {"recordsKept", kept.size()}}}};

  std::error_code ec;
  fs::create_directories(o.out, ec);
  if (ec || !fs::is_directory(o.out)) throw std::runtime_error("cannot make the folder " + o.out.string());
  WriteFile(o.out / "record.jsonl", record->body);
  WriteFile(o.out / "verdict.json", verdict.dump(2) + "\n");
  std::cout << fmt::format("contest {}: {}{}; its room's record ({} entries, {} of {} kept) written to {}\n",
                           contest->id, contest->state, winner ? " for user " + winner->id : "", record->entries,
                           record - kept.data() + 1, kept.size(), o.out.string());
  std::cout << fmt::format("watch it with: ludo --replay {}\n", o.out.string());
}

}  // namespace

void AddReplayCommand(CLI::App& contest, const SettingsFlags& flags) {
  static ReplayOptions options;
  auto* replay = contest.add_subcommand("replay", "Write a contest's match record and verdict for `ludo --replay`");
  replay->add_option("id", options.id, "contest id")->required();
  replay->add_option("--out", options.out, "the folder to write record.jsonl and verdict.json into")->required();
  replay->callback([&flags] { Replay(flags.Resolve(), options); });
}

}  // namespace DevBackend
