/*
 * Keeps the unanswered results as one JSON array under a single key of the device's settings
 * store. Nothing is cached: each query parses the whole text through Read, and Add and Remove read
 * the list, change it and hand it to Write, which replaces the text and saves it.
 */
#include "backend/upload/PendingUploads.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "runtime/platform/Log.h"
#include "runtime/platform/SettingsStore.h"

namespace Com::Zorvani::Pavrelo {

namespace {

std::vector<PendingUploads::Entry> Read() {
    std::vector<PendingUploads::Entry> entries;
    std::string text = Runtime::SettingsStore::Device().GetString(PendingUploads::StoreKey);
    if (text.empty()) return entries;
    // With exceptions turned off, broken text gives a discarded value. That is not an array, so it
    // ends in the branch below.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array()) {
        Runtime::Log::Error("PendingUploads :: the stored uploads cannot be read; they are dropped");
        return entries;
    }
    for (auto& item : doc) {
        if (!item.is_object()) continue;
        PendingUploads::Entry e;
        e.id = item.value("id", 0);
        e.upload.contestId = item.value("contestId", "");
        e.upload.result = item.value("result", "");
        e.upload.isMoveExhausted = item.value("isMoveExhausted", false);
        e.upload.reason = item.value("reason", "");
        // A missing id reads as 0 and a missing result as empty, and either drops the item. Add
        // numbers from 1, so its own ids pass this test.
        if (e.id > 0 && !e.upload.result.empty()) entries.push_back(std::move(e));
    }
    return entries;
}

void Write(const std::vector<PendingUploads::Entry>& entries) {
    auto& store = Runtime::SettingsStore::Device();
    // An empty list removes the key instead of storing an empty array.
    if (entries.empty()) {
        store.DeleteKey(PendingUploads::StoreKey);
    } else {
        nlohmann::json doc = nlohmann::json::array();
        for (auto& e : entries)
            doc.push_back({{"id", e.id},
                           {"contestId", e.upload.contestId},
                           {"result", e.upload.result},
                           {"isMoveExhausted", e.upload.isMoveExhausted},
                           {"reason", e.upload.reason}});
        store.SetString(PendingUploads::StoreKey, doc.dump());
    }
    // Saved at once whatever the store's autoSave says: the point is to outlive the app.
    if (!store.File().empty() && !store.Save())
        Runtime::Log::Error("PendingUploads :: the pending results could not be saved");
}

}  // namespace

int PendingUploads::Add(const HostedResult& upload) {
    auto entries = Read();
    int id = 1;
    // One above the highest stored id: with 2 and 5 stored the new one is 6, and an empty list
    // gives 1. Once the highest entry is removed its number can be given out again, so an id names
    // an upload only while that upload is stored.
    for (auto& e : entries) id = std::max(id, e.id + 1);
    entries.push_back(Entry{id, upload});
    Write(entries);
    return id;
}

void PendingUploads::Remove(int id) {
    auto entries = Read();
    auto gone = std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    // When no entry had this id, the store is neither rewritten nor saved.
    if (gone) Write(entries);
}

std::vector<PendingUploads::Entry> PendingUploads::All() { return Read(); }

bool PendingUploads::Contains(int id) {
    auto entries = Read();
    return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
}

bool PendingUploads::HasContest(const std::string& contestId) {
    auto entries = Read();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.upload.contestId == contestId; });
}

}  // namespace Com::Zorvani::Pavrelo
