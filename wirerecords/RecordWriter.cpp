/*
 * Converts single values to JSON for the header's templates, where Put decides whether a key
 * appears.
 */
#include "wirerecords/RecordWriter.h"

namespace Com::Zorvani::Pavrelo::RecordWriting {

nlohmann::json Value(int value) { return value; }
nlohmann::json Value(bool value) { return value; }
nlohmann::json Value(const std::string& value) { return value; }
nlohmann::json Value(const std::optional<int>& value) { return value ? nlohmann::json(*value) : nlohmann::json(); }
nlohmann::json Value(const DateTime& value) { return value.ToIso8601(); }
nlohmann::json Value(const nlohmann::json& value) { return value; }

void Put(nlohmann::json& object, std::string_view key, const std::optional<std::string>& value) {
    if (value) object[std::string(key)] = *value;
}

// A date equal to the default counts as never set. Its key must be left out, because the reader
// refuses null for a date.
void Put(nlohmann::json& object, std::string_view key, const DateTime& value) {
    if (value != DateTime{}) object[std::string(key)] = value.ToIso8601();
}

}  // namespace Com::Zorvani::Pavrelo::RecordWriting
