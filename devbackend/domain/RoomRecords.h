#pragma once
// The room server's match records, kept with the contest of their room (docs/fair-play.md).
// A record counts only whole: its chain intact, closed, and the closing entry signed by one of
// the room servers the backend trusts.
#include "roomprotocol/record/RecordFormat.h"
#include "storage/Db.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DevBackend::RoomRecords {

struct Acceptance {
  enum class Kind { Kept, AlreadyKept, Refused, UnknownRoom } kind = Kind::Refused;
  std::string contestId;
  std::string why;  // for the log, when not kept
};

// Whether `text` is a whole record signed by one of `trustedKeys`: the check, or the reason not.
struct Verified {
  bool whole = false;
  Ludo::Record::Check check;
  std::string why;
};
Verified Verify(std::string_view text, const std::vector<std::string>& trustedKeys);

// Keeps a verified record with the contest of its room (inside a write).
Acceptance Keep(Db& db, const Verified& record, std::string_view text, int64_t now);

struct Kept {
  int64_t seq = 0;
  std::string signer;
  int64_t openedAt = 0;
  int64_t entries = 0;
  int64_t receivedAt = 0;
  std::string body;
};
// The contest's records, oldest room first.
std::vector<Kept> Of(Db& db, const std::string& contestId);
size_t CountOf(Db& db, const std::string& contestId);
// The same, checked again (they were whole when kept).
std::vector<Ludo::Record::Check> ChecksOf(Db& db, const std::string& contestId);

}  // namespace DevBackend::RoomRecords
