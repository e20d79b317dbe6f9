#pragma once
// The replies are the game's own wire records (wirerecords/): an endpoint fills the record
// the game reads and writes it, so the two sides cannot drift apart. Helpers for the
// records several endpoints share.
#include "core/Settings.h"
#include "domain/Accounts.h"
#include "wirerecords/Records.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace DevBackend::Records {

using Com::Zorvani::Pavrelo::DateTime;
using Com::Zorvani::Pavrelo::WriteRecord;

// A stored figure as the records' 32-bit int. One that does not fit is a server failure
// (std::overflow_error), never a wrapped number the game would believe.
int Int(int64_t value);
// A stored time (ms since the epoch, UTC).
DateTime Time(int64_t ms);

// `UserProfileModelData` of the profile fetch.
UserProfileModelData ProfileData(const Account& account, const Settings& settings, int64_t now);
// `UserProfileUpdateModelData` of the profile update.
UserProfileUpdateModelData ProfileUpdateData(const Account& account);
// `UserProfileData` of the test API root's replies.
::UserProfileData DirectProfileData(const Account& account);

// A success envelope: status true, response_code 200 and the message.
nlohmann::json Success(const std::string& message);
// The success envelope with the record written over it (its own status, code and message,
// when it has them, stand).
template <class R>
nlohmann::json Success(const std::string& message, const R& record) {
  nlohmann::json reply = Success(message);
  reply.update(WriteRecord(record));
  return reply;
}

}  // namespace DevBackend::Records
