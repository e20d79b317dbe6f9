// The room server's root: the match records of contest rooms, delivered once each room closes.
#include "domain/Contests.h"
#include "domain/MatchReplay.h"
#include "domain/RoomRecords.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

#include <spdlog/spdlog.h>

namespace DevBackend {

namespace {

nlohmann::json DeliverRecord(Call& call) {
  using Kind = RoomRecords::Acceptance::Kind;
  // The chain is checked before the write: a large record holds no other writer up meanwhile.
  const auto verified = RoomRecords::Verify(call.body, call.settings.roomServerRecordKeys);
  auto accepted = call.db.Write([&] { return RoomRecords::Keep(call.db, verified, call.body, call.now); });
  if (accepted.kind == Kind::Kept)
    Contests::SettleFromEvidence(call.db, accepted.contestId, call.now, VerdictRulesFor(call.settings));
  switch (accepted.kind) {
    case Kind::Kept:
      spdlog::info("room record of contest {} kept ({} bytes)", accepted.contestId, call.body.size());
      return Records::Success("The record is kept");
    case Kind::AlreadyKept:
      return Records::Success("The record was kept before");
    case Kind::UnknownRoom:
      spdlog::warn("room record refused from {}: {}", call.remoteAddress, accepted.why);
      throw NotFound("No contest plays in this room");
    case Kind::Refused:
      break;
  }
  spdlog::error("room record refused from {}: {}", call.remoteAddress, accepted.why);
  throw BadRequest("The record does not hold: " + accepted.why);
}

}  // namespace

void RegisterRecordEndpoints(Router& router) {
  router.Add({Method::Post, Root::RoomServer, "record", Access::None, ErrorShape::Envelope, DeliverRecord});
}

}  // namespace DevBackend
