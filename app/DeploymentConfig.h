#pragma once
#include <optional>
#include <string>

#include "backend/DeploymentSettings.h"

namespace Ludo {

// The deployment settings built into the app: the local stack on loopback. Nothing secret:
// the client key and the pinned server key have no built-in value (an empty pin refuses
// every connection), so a real deployment must give them in its settings file.
Com::Zorvani::Pavrelo::DeploymentSettings DefaultDeploymentSettings();

// Reads a TOML settings file over the defaults:
//   [backend] api_root, test_api_root, client_key, pinned_key, secondary_pinned_key
//   [room]    app_id, app_version, region, server, pinned_key
//   [links]   store, support, terms, privacy, referral_store
//   [signin]  google_web_client_id
//   [ads]     service ("stand-in": the desktop's own advertisement panel; default none)
// Unknown tables or keys and values that are not text are errors, so a typo cannot pass
// unnoticed. On error returns nullopt and sets `error` to one line.
std::optional<Com::Zorvani::Pavrelo::DeploymentSettings> LoadDeploymentSettings(const std::string& file,
                                                                                std::string& error);

}  // namespace Ludo
