/*
 * Loads the input of a replay from disk: a lone record file, or a folder with a record and perhaps
 * a verdict. LoadSource reads the files through one size-limited reader and gives the verdict's
 * text to ParseVerdict. The record's text is passed on unparsed, while the verdict is taken field
 * by field, with unusable fields left at their defaults.
 */
#include "replay/ReplaySource.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "replay/RecordedMatch.h"

namespace Com::Zorvani::Pavrelo::Replay {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t MaxVerdictBytes = 1u << 20;

std::optional<std::string> ReadPlainFile(const fs::path& file, std::uintmax_t maxBytes, std::string& error) {
    std::error_code ec;
    // A pipe or device could block or never end, so only regular files are opened, and the size is
    // checked before reading.
    if (!fs::is_regular_file(file, ec)) {
        error = file.string() + " is not a file";
        return std::nullopt;
    }
    if (fs::file_size(file, ec) > maxBytes || ec) {
        error = file.string() + " is larger than " + std::to_string(maxBytes >> 20) + " MB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened ends up here too, since the stream is then already in a
    // failed state.
    if (!in && !in.eof()) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    return text.str();
}

// A missing field and one of another type both read as empty, so one odd field doesn't spoil the
// verdict.
std::string TextField(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only JSON integers count: 5 is taken, while 5.0 and "5" give 0.
std::int64_t WholeField(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

}  // namespace

std::optional<Verdict> ParseVerdict(const std::string& text, std::string& error) {
    // With exceptions off, malformed text yields a discarded value, which is no object either, so
    // the one test below covers both cases.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "it is not a JSON object";
        return std::nullopt;
    }
    Verdict v;
    v.contestId = TextField(j, "contestId");
    v.state = TextField(j, "state");
    v.winner = TextField(j, "winner");
    v.decidedBy = TextField(j, "decidedBy");
    v.entryFee = WholeField(j, "entryFee");
    v.winningAmount = WholeField(j, "winningAmount");
    if (auto record = j.find("record"); record != j.end() && record->is_object()) v.signer = TextField(*record, "signer");
    if (auto steps = j.find("steps"); steps != j.end() && steps->is_array())
        for (const auto& step : *steps)
            if (step.is_string()) v.steps.push_back(step.get<std::string>());
    // Players without a user id are skipped; if an id appears twice, the later name stays.
    if (auto players = j.find("players"); players != j.end() && players->is_array())
        for (const auto& p : *players)
            if (p.is_object() && !TextField(p, "userId").empty()) v.names[TextField(p, "userId")] = TextField(p, "name");
    return v;
}

std::optional<Source> LoadSource(const fs::path& path, std::string& error) {
    std::error_code ec;
    Source source;
    const bool folder = fs::is_directory(path, ec);
    source.record = folder ? path / RecordFileName : path;
    auto text = ReadPlainFile(source.record, MaxRecordBytes, error);
    if (!text) return std::nullopt;
    source.text = std::move(*text);
    // A folder without a verdict is accepted, but one whose verdict can't be read fails as a
    // whole. For a lone record file, no verdict is looked for.
    if (folder && fs::exists(path / VerdictFileName, ec)) {
        auto verdictText = ReadPlainFile(path / VerdictFileName, MaxVerdictBytes, error);
        if (!verdictText) return std::nullopt;
        std::string why;
        source.verdict = ParseVerdict(*verdictText, why);
        if (!source.verdict) {
            error = (path / VerdictFileName).string() + ": " + why;
            return std::nullopt;
        }
    }
    return source;
}

}  // namespace Com::Zorvani::Pavrelo::Replay
