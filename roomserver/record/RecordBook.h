#pragma once
// One worker's match records: per room, the chain of what the room server relayed, kept in
// memory as the room runs and appended to the room's file in batches (on the worker's tick)
// and when the room closes, which adds the signed closing entry. Rooms still open when the
// server stops are closed the same way. A room in which nothing was relayed leaves no file.
// Records older than the kept time are removed.
#include "record/RecordSigner.h"
#include "roomprotocol/record/RecordFormat.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ludo::Record {

class RecordBook {
public:
    // Told of each closed record once its file holds all of it (the record of `room`).
    using Written = std::function<void(const std::filesystem::path& file, const std::string& room)>;
    RecordBook(std::filesystem::path folder, const RecordSigner& signer, int worker, std::int64_t keepMs,
               Written written = {});

    // `byTicket`: the room admits only ticket holders (its joins name the backend's user ids).
    void Opened(const std::string& room, std::int64_t nowMs, bool byTicket = false);
    void Joined(const std::string& room, std::int32_t actor, const std::string& userId, std::int64_t nowMs);
    void Relayed(const std::string& room, std::int32_t actor, std::uint8_t code, std::string_view content,
                 std::int64_t nowMs);
    void Closed(const std::string& room, std::int64_t nowMs);
    // Writes what every open record gathered since the last call.
    void Flush();
    void CloseAll(std::int64_t nowMs);
    // Removes the folder's record files last written longer ago than the kept time, and the
    // delivery marks (FILE.sent, FILE.refused) of records no longer there.
    void Prune();

private:
    struct Open {
        std::filesystem::path file;
        std::string room;
        std::uint64_t next = 0;
        std::string lastHash;
        std::string pending;  // JSON lines not yet written
        bool relayed = false;  // an event went through: the record is worth a file
    };
    void Append(Open& record, Entry entry);
    bool Write(Open& record);

    std::filesystem::path folder_;
    const RecordSigner& signer_;
    int worker_;
    std::int64_t keepMs_;
    Written written_;
    std::unordered_map<std::string, Open> open_;
    std::vector<Open> unwritten_;  // closed, but their last batch is still to be written
};

}  // namespace Ludo::Record
