#pragma once
// What `ludo --replay` reads: a record file as the room server writes it, or the folder
// `ludo-backend contest replay ID --out DIR` fills: DIR/record.jsonl, the record the backend
// keeps for the contest, and DIR/verdict.json, what the backend made of it (docs/replay.md).
// Both are outside input: read only when they are plain files of a sensible size, and every
// field taken only when it has the type it should.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Com::Zorvani::Pavrelo::Replay {

inline constexpr const char* RecordFileName = "record.jsonl";
inline constexpr const char* VerdictFileName = "verdict.json";

// The backend's verdict on the contest, as `contest replay` wrote it.
struct Verdict {
    std::string contestId;
    std::string state;      // "decided", "cancelled", "review", "open"
    std::string winner;     // user id, when decided for a player
    std::string decidedBy;  // "both", "record", "settle" ...
    std::vector<std::string> steps;  // how it was reached
    std::string signer;     // the key of the room server whose record the backend took (hex)
    std::map<std::string, std::string> names;  // user id -> the player's name
    std::int64_t entryFee = 0, winningAmount = 0;
};

struct Source {
    std::filesystem::path record;
    std::string text;
    std::optional<Verdict> verdict;
};

// Reads the record (and the verdict beside it, in a folder); nullopt with `error` for people.
std::optional<Source> LoadSource(const std::filesystem::path& path, std::string& error);
// The verdict file's text read; nullopt with `error` when it is not one.
std::optional<Verdict> ParseVerdict(const std::string& text, std::string& error);

}  // namespace Com::Zorvani::Pavrelo::Replay
