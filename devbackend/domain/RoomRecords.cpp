/*
 * Checks a room server's record, stores it under the contest that plays in its room, and reads the
 * stored ones back for a verdict. Verify's result goes to Keep together with the text it was made
 * from; the two must belong together, as Keep stores the text without checking it again.
 */
#include "domain/RoomRecords.h"

#include <algorithm>

namespace DevBackend::RoomRecords {

using Ludo::Record::EntryKind;

Verified Verify(std::string_view text, const std::vector<std::string>& trustedKeys) {
  Verified v{false, Ludo::Record::CheckRecord(text), ""};
  const auto& c = v.check;
  // The first test that fails gives the reason. The key comes last: a valid signature shows only
  // that the record's own key signed it, so that key must also be in the list.
  if (!c.chainIntact) v.why = "broken at entry " + std::to_string(c.firstBroken) + ": " + c.problem;
  else if (!c.closed) v.why = "the record was never closed";
  else if (!c.signatureValid) v.why = "the closing signature does not hold";
  else if (std::find(trustedKeys.begin(), trustedKeys.end(), c.publicKey) == trustedKeys.end())
    v.why = "signed by a key that is no trusted room server's (" + c.publicKey + ")";
  else v.whole = true;
  return v;
}

Acceptance Keep(Db& db, const Verified& record, std::string_view text, int64_t now) {
  if (!record.whole) return {Acceptance::Kind::Refused, "", record.why};
  const auto& opening = record.check.entries.front();
  auto q = db.Sql("SELECT id FROM contests WHERE room_name = ?");
  // The first entry's text is taken as the room's name, which ties the record to its contest.
  q.Bind(opening.text);
  if (!q.Next()) return {Acceptance::Kind::UnknownRoom, "", "no contest plays in room " + opening.text};
  const std::string contestId = q.Text(0);
  const std::string& closing = record.check.entries.back().hash;
  {
    // The last entry's hash identifies the record, so one sent again is reported as kept and adds
    // no second row.
    auto known = db.Sql("SELECT contest_id FROM room_records WHERE closing_hash = ?");
    known.Bind(closing);
    if (known.Next()) return {Acceptance::Kind::AlreadyKept, contestId, ""};
  }
  db.Sql("INSERT INTO room_records (contest_id, closing_hash, signer, opened_at, entries, body, received_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)")
      .Bind(contestId)
      .Bind(closing)
      .Bind(record.check.publicKey)
      .Bind(opening.timeMs)
      .Bind(static_cast<int64_t>(record.check.entries.size()))
      .Bind(text)
      .Bind(now)
      .Run();
  return {Acceptance::Kind::Kept, contestId, ""};
}

std::vector<Kept> Of(Db& db, const std::string& contestId) {
  // Oldest first, the order Evidence::Gather expects; seq settles equal opening times.
  auto q = db.Sql("SELECT seq, signer, opened_at, entries, received_at, body FROM room_records "
                  "WHERE contest_id = ? ORDER BY opened_at, seq");
  q.Bind(contestId);
  std::vector<Kept> kept;
  while (q.Next()) kept.push_back({q.Int(0), q.Text(1), q.Int(2), q.Int(3), q.Int(4), q.Text(5)});
  return kept;
}

size_t CountOf(Db& db, const std::string& contestId) {
  auto q = db.Sql("SELECT COUNT(*) FROM room_records WHERE contest_id = ?");
  q.Bind(contestId);
  return q.Next() ? static_cast<size_t>(q.Int(0)) : 0;
}

// Parses each stored body again but does not compare keys: Keep let in only records Verify found
// whole.
std::vector<Ludo::Record::Check> ChecksOf(Db& db, const std::string& contestId) {
  std::vector<Ludo::Record::Check> checks;
  for (const Kept& record : Of(db, contestId)) checks.push_back(Ludo::Record::CheckRecord(record.body));
  return checks;
}

}  // namespace DevBackend::RoomRecords
