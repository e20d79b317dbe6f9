#pragma once
// Small files only the user may read (settings, secrets): read as one JSON object, written
// whole and atomically (temporary file, sync, rename) with mode 0600.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Runtime::PrivateFile {

enum class ReadState { Missing, Unreadable, Read };

struct JsonObject {
    ReadState state = ReadState::Missing;
    nlohmann::json doc;  // an object when state is Read
};

JsonObject ReadJsonObject(const std::filesystem::path& file);

// Replaces the file with the text; false (the old file untouched) when it could not.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text);

// Called after each file written, on the writer's thread: the browser edition keeps its
// data folder in the page's storage and saves it there at once. Process-wide; none by default.
void SetWriteListener(std::function<void(const std::filesystem::path&)> listener);

}  // namespace Runtime::PrivateFile
