#pragma once
// One request as an endpoint sees it: its fields, the signed-in account, the
// thread's database connection and the server's settings.
#include "auth/Tokens.h"
#include "core/Form.h"
#include "core/Settings.h"
#include "domain/Accounts.h"
#include "storage/Db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Ludo::Record {
class Ed25519Key;
}

namespace DevBackend {

class Call {
 public:
  Call(const Form& fields, Db& db, const Settings& settings, const TokenService& tokens,
       int64_t now)
      : db(db), settings(settings), tokens(tokens), now(now), fields(fields) {}

  Db& db;
  const Settings& settings;
  const TokenService& tokens;
  const int64_t now;  // milliseconds since the epoch, fixed for the whole request
  std::optional<Account> user;
  std::string remoteAddress;  // the client's address (limits per address)
  std::string_view body;      // the raw body, for the room server's records
  const Ludo::Record::Ed25519Key* ticketKey = nullptr;  // signs room tickets; null: none issued

  // The signed-in account (the route demands one).
  const Account& User() const;

  // Field readers: a missing or malformed value is refused with a clear message.
  std::string Text(std::string_view name, size_t maxLength) const;
  std::optional<std::string> OptionalText(std::string_view name, size_t maxLength) const;
  int64_t Int(std::string_view name, int64_t min, int64_t max) const;
  std::optional<int64_t> OptionalInt(std::string_view name, int64_t min, int64_t max) const;
  bool Flag(std::string_view name) const;  // "true" or "false"
  bool Has(std::string_view name) const { return fields.Find(name) != nullptr; }

 private:
  const Form& fields;
};

}  // namespace DevBackend
