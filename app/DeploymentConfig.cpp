/*
 * Builds the settings in two layers: the defaults first, then the text values of a TOML file
 * written over them. A map of names leads from each accepted key to the member it fills, so one
 * structure serves both as the list of known settings and as the route for storing them. Reading
 * stops at the first problem, and since the work is done on a local copy, the caller never
 * receives half-read settings.
 */
#include "app/DeploymentConfig.h"

#include <map>
#include <toml++/toml.h>

namespace Ludo {

using Com::Zorvani::Pavrelo::DeploymentSettings;

DeploymentSettings DefaultDeploymentSettings() {
    DeploymentSettings s;
    s.apiRoot = "https://127.0.0.1:8443/";
    s.testApiRoot = "https://127.0.0.1:8443/test/";
    s.roomAppId = "ludo-quorra";
    s.roomAppVersion = "1.0";
    s.roomRegion = "local";
    s.roomServerAddress = "ws://127.0.0.1:9090";
    return s;
}

std::optional<DeploymentSettings> LoadDeploymentSettings(const std::string& file, std::string& error) {
    toml::table doc;
    try {
        doc = toml::parse_file(file);
    } catch (const toml::parse_error& e) {
        error = file + ": " + std::string(e.description()) + " (line " +
                std::to_string(e.source().begin.line) + ")";
        return std::nullopt;
    }
    DeploymentSettings s = DefaultDeploymentSettings();
    // The pointers lead into the local s, which must outlive this map. The table name is looked up
    // first because a key may appear in two tables: pinned_key under [backend] fills pinnedKey,
    // under [room] roomPinnedKey.
    const std::map<std::string, std::map<std::string, std::string*>> fields = {
        {"backend",
         {{"api_root", &s.apiRoot},
          {"test_api_root", &s.testApiRoot},
          {"client_key", &s.clientKey},
          {"pinned_key", &s.pinnedKey},
          {"secondary_pinned_key", &s.secondaryPinnedKey}}},
        {"room",
         {{"app_id", &s.roomAppId},
          {"app_version", &s.roomAppVersion},
          {"region", &s.roomRegion},
          {"server", &s.roomServerAddress},
          {"pinned_key", &s.roomPinnedKey}}},
        {"links",
         {{"store", &s.storeLink},
          {"support", &s.supportLink},
          {"terms", &s.termsLink},
          {"privacy", &s.privacyLink},
          {"referral_store", &s.referralStoreLink}}},
        {"signin", {{"google_web_client_id", &s.googleWebClientId}}},
        {"ads", {{"service", &s.rewardedAds}}},
    };
    for (auto& [tableName, node] : doc) {
        auto known = fields.find(std::string(tableName.str()));
        const toml::table* table = node.as_table();
        // A plain key outside any table also ends here: a line region = "eu" above the first
        // header is reported as unknown setting [region].
        if (known == fields.end() || !table) {
            error = file + ": unknown setting [" + std::string(tableName.str()) + "]";
            return std::nullopt;
        }
        for (auto& [key, value] : *table) {
            auto field = known->second.find(std::string(key.str()));
            if (field == known->second.end()) {
                error = file + ": unknown setting " + known->first + "." + std::string(key.str());
                return std::nullopt;
            }
            auto text = value.value<std::string>();
            // A number such as 8443 without quotes is refused, not converted; an empty text is
            // accepted and replaces the default.
            if (!value.is_string() || !text) {
                error = file + ": " + known->first + "." + field->first + " must be text";
                return std::nullopt;
            }
            *field->second = *text;
        }
    }
    if (!s.rewardedAds.empty() && s.rewardedAds != "stand-in") {
        error = file + ": ads.service must be \"stand-in\" or empty";
        return std::nullopt;
    }
    return s;
}

}  // namespace Ludo
