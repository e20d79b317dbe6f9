#pragma once
#include <string>

namespace Com::Zorvani::Pavrelo {

// What a deployment sets and code never holds: backend roots, the client key, the pinned
// server keys, the realtime service's application settings and the links the screens open.
// The app fills it at start-up from its settings file. Device-scoped.
struct DeploymentSettings {
    std::string apiRoot;             // absolute HTTPS URL ending in "/" (SERVER_API_URL)
    std::string testApiRoot;         // root of the direct score and profile requests
    std::string clientKey;           // sent as "secureKey" on every request
    std::string pinnedKey;           // hex of the backend certificate's public key
    std::string secondaryPinnedKey;  // the key of the second handler, which no request attaches
    std::string roomAppId;
    std::string roomAppVersion;
    std::string roomRegion;
    std::string roomServerAddress;   // wss://host:port, or ws:// on loopback
    std::string roomPinnedKey;       // hex of the room server certificate's public key; empty: CA check
    std::string storeLink;           // the update-now button
    std::string supportLink;
    std::string termsLink;
    std::string privacyLink;
    std::string referralStoreLink;
    std::string rewardedAds;         // the advertisement service: "stand-in" (the desktop's own panel) or none
    std::string googleWebClientId;   // the Google sign-in service's client id (no provider reads it yet)
    std::string persistentDataPath;  // the app's data folder (downloads)

    static DeploymentSettings& Current();
};

// The API root under its name in the game's code.
struct ServerConstants {
    static const std::string& SERVER_API_URL() { return DeploymentSettings::Current().apiRoot; }
};

}  // namespace Com::Zorvani::Pavrelo
