#pragma once
// The writing rules of every reply record: what the reference backend answers with, so that
// a record written and read again (RecordReader.h) is the record it was.
//
//  - Each field is written under its declared name, in any order (JSON objects have none).
//  - int, bool and text as themselves; optional int: the number, or null when absent;
//    date-time: the ISO 8601 text ("2023-12-17T22:15:00.000Z"); any: the value as held.
//  - An absent text, record or list, and a date-time never set, are left out: the reader
//    gives a missing key its default.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wirerecords/RecordReader.h"

namespace Com::Zorvani::Pavrelo {

namespace RecordWriting {

nlohmann::json Value(int value);
nlohmann::json Value(bool value);
nlohmann::json Value(const std::string& value);
nlohmann::json Value(const std::optional<int>& value);
nlohmann::json Value(const DateTime& value);
nlohmann::json Value(const nlohmann::json& value);
template <Record R>
nlohmann::json Value(const R& record);

template <class T>
void Put(nlohmann::json& object, std::string_view key, const T& value) {
    object[std::string(key)] = Value(value);
}
void Put(nlohmann::json& object, std::string_view key, const std::optional<std::string>& value);
void Put(nlohmann::json& object, std::string_view key, const DateTime& value);

template <Record R>
void Put(nlohmann::json& object, std::string_view key, const std::optional<R>& value) {
    if (value) object[std::string(key)] = Value(*value);
}

template <class T>
void Put(nlohmann::json& object, std::string_view key, const std::optional<std::vector<T>>& value) {
    if (!value) return;
    nlohmann::json list = nlohmann::json::array();
    for (const T& item : *value) list.push_back(Value(item));
    object[std::string(key)] = std::move(list);
}

template <Record R>
nlohmann::json Value(const R& record) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& field : RecordLayout<R>::fields) field.write(record, field.key, object);
    return object;
}

}  // namespace RecordWriting

template <auto Member>
void WriteMember(const typename MemberOf<Member>::Class& record, std::string_view key, nlohmann::json& object) {
    RecordWriting::Put(object, key, record.*Member);
}

// The record as the JSON object of a reply.
template <Record R>
nlohmann::json WriteRecord(const R& record) {
    return RecordWriting::Value(record);
}

}  // namespace Com::Zorvani::Pavrelo
