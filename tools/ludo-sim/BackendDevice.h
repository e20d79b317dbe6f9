#pragma once
// A simulated device as the app sets it up for the real backend.
#include <string>

#include "engine/outcome/MatchBackend.h"

namespace Ludo::Sim {

struct BackendOptions {
    std::string apiRoot;    // ends in "/"
    std::string pin;        // hex of the backend certificate's public key
    std::string clientKey;  // a secret: never printed
};

// On the device's own thread: its deployment settings, its own settings store (the durable
// upload keeps unanswered results there) and the match outcome's reports over HTTPS.
// Returns the device's backend.
Com::Zorvani::Pavrelo::MatchBackend& ConnectDevice(const BackendOptions& options, const std::string& storeFile);

}  // namespace Ludo::Sim
