#pragma once
#include "storage/Db.h"

namespace DevBackend {

// Brings the database to the newest schema (PRAGMA user_version counts the steps
// applied) and seeds the catalogue, prize bands and rules on first creation.
void MigrateSchema(Db& db);

constexpr int SchemaVersion = 4;

}  // namespace DevBackend
