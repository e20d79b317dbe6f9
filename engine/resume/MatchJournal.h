#pragma once
// What this device met of its match: every event that changed it (its own as it sent them,
// the other player's as they came), in the order met, under the room, the device's actor and
// the player who took the first turn. With a file (the app's data folder) each event is
// written as it comes, so that an app stopped in the middle of a match has it when it starts
// again and rejoins (engine/rules/MatchResume.h). It is also what the device answers a
// rejoined opponent with. One per device.
//
// The file is a line of text per event, readable by the user only: "journal 1 SELF FIRST ROOM"
// first, then "SENDER CODE CONTENT" (the room name and the contents in hex of their msgpack
// form). A line cut short by a stopped app ends what is read.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/RoomEvents.h"

namespace Com::Zorvani::Pavrelo {

class MatchJournal {
public:
    static MatchJournal& Device();

    MatchJournal() = default;
    ~MatchJournal();
    MatchJournal(const MatchJournal&) = delete;
    MatchJournal& operator=(const MatchJournal&) = delete;

    // From now on the journal is kept in `file` (empty: in memory only); what the file holds
    // is read now.
    void UseFile(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }
    // A new match in `room`, this device being actor `self`: the journal starts empty.
    void Begin(const std::string& room, std::int32_t self, std::int32_t firstActor);
    // The match as taken up again: the journal becomes these events.
    void Replace(const std::string& room, std::int32_t self, std::int32_t firstActor, std::vector<LoggedEvent> events);
    void Add(const LoggedEvent& e);
    // Nothing kept (the match was left).
    void Clear();

    // Whether the journal is of this device's seat in that room.
    bool Of(const std::string& room, std::int32_t self) const { return begun_ && room_ == room && self_ == self; }
    std::optional<std::int32_t> FirstActor() const { return begun_ ? std::optional(first_) : std::nullopt; }
    const std::vector<LoggedEvent>& Events() const { return events_; }

private:
    void Read();
    void Rewrite();
    void CloseFile();

    std::filesystem::path file_;
    int fd_ = -1;  // the file, open for appending
    bool begun_ = false;
    std::string room_;
    std::int32_t self_ = 0, first_ = 0;
    std::vector<LoggedEvent> events_;
};

}  // namespace Com::Zorvani::Pavrelo
