#pragma once
// The reading rules of every backend reply record, in one place (the writing rules, which the
// reference backend answers with, are in RecordWriter.h).
//
//  - A JSON key fills the field of the same name, ignoring letter case. An object with two
//    keys equal but for case is malformed. Keys without a field are ignored; a field whose
//    key is missing keeps its default (0, false, an absent text, record or list).
//  - int: a JSON number that is a whole 32-bit signed value (or a text holding one);
//    bool: true or false (or the text "true"/"false"); text: a string, and a number or a
//    boolean becomes its text (true gives "True"), null is an absent text; optional int:
//    a number or null; date-time: an ISO 8601 text (a trailing "Z" is UTC); list: an array
//    or null (absent), never holding nulls; record: an object or null (absent); any: the
//    JSON value kept as received.
//  - Anything else is a value of the wrong kind: the whole reading fails.
//  - An empty body (or "null") gives no record at all.
// The JSON library would convert silently (true to 1, 3.7 to 3, -1 to 4294967295), so each
// kind is checked here before a value is taken.
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "wirerecords/DateTime.h"
#include "wirerecords/ForEachField.h"

namespace Com::Zorvani::Pavrelo {

// A reply that cannot be read into its record.
class RecordFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Backend replies match keys ignoring case; the engine's own reader of the direct
// requests matches them exactly.
enum class KeyMatch { IgnoreCase, Exact };

template <class R>
struct RecordField {
    std::string_view key;
    void (*read)(const nlohmann::json& value, R& record, KeyMatch match);
    // Adds the field under `key` to `object` (or leaves it out, RecordWriter.h says when).
    void (*write)(const R& record, std::string_view key, nlohmann::json& object);
};

// Specialised for each record by LUDO_RECORD, listing its fields in declared order.
template <class R>
struct RecordLayout;

template <class R>
concept Record = requires { RecordLayout<R>::fields; };

namespace RecordReading {

[[noreturn]] void Fail(const std::string& what);
bool KeyEquals(std::string_view a, std::string_view b, KeyMatch match);
void CheckDistinctKeys(const nlohmann::json::object_t& object);
const char* KindName(const nlohmann::json& j);

void Read(const nlohmann::json& j, int& out, KeyMatch);
void Read(const nlohmann::json& j, bool& out, KeyMatch);
void Read(const nlohmann::json& j, std::string& out, KeyMatch);  // text inside a list
void Read(const nlohmann::json& j, std::optional<std::string>& out, KeyMatch);
void Read(const nlohmann::json& j, std::optional<int>& out, KeyMatch);
void Read(const nlohmann::json& j, DateTime& out, KeyMatch);
void Read(const nlohmann::json& j, nlohmann::json& out, KeyMatch);
template <Record R>
void Read(const nlohmann::json& j, R& out, KeyMatch match);
template <Record R>
void Read(const nlohmann::json& j, std::optional<R>& out, KeyMatch match);
template <class T>
void Read(const nlohmann::json& j, std::optional<std::vector<T>>& out, KeyMatch match);

template <Record R>
void Read(const nlohmann::json& j, R& out, KeyMatch match) {
    if (!j.is_object()) Fail(std::string("expected an object, got ") + KindName(j));
    const auto& object = j.get_ref<const nlohmann::json::object_t&>();
    if (match == KeyMatch::IgnoreCase) CheckDistinctKeys(object);
    for (const auto& [key, value] : object) {
        for (const auto& field : RecordLayout<R>::fields) {
            if (!KeyEquals(key, field.key, match)) continue;
            try {
                field.read(value, out, match);
            } catch (const RecordFormatError& e) {
                Fail(key + ": " + e.what());
            }
            break;
        }
    }
}

template <Record R>
void Read(const nlohmann::json& j, std::optional<R>& out, KeyMatch match) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    out.emplace();
    Read(j, *out, match);
}

template <class T>
void Read(const nlohmann::json& j, std::optional<std::vector<T>>& out, KeyMatch match) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_array()) Fail(std::string("expected a list, got ") + KindName(j));
    std::vector<T> items(j.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (j[i].is_null()) Fail("[" + std::to_string(i) + "]: a list holds no nulls");
        try {
            Read(j[i], items[i], match);
        } catch (const RecordFormatError& e) {
            Fail("[" + std::to_string(i) + "]: " + e.what());
        }
    }
    out = std::move(items);
}

bool IsBlank(std::string_view text);
nlohmann::json ParseReply(std::string_view text);  // throws RecordFormatError

}  // namespace RecordReading

template <auto Member>
struct MemberOf;
template <class C, class T, T C::*M>
struct MemberOf<M> {
    using Class = C;
};

template <auto Member>
void ReadMember(const nlohmann::json& j, typename MemberOf<Member>::Class& record, KeyMatch match) {
    RecordReading::Read(j, record.*Member, match);
}

// Defined in RecordWriter.h.
template <auto Member>
void WriteMember(const typename MemberOf<Member>::Class& record, std::string_view key, nlohmann::json& object);

// Reads a reply text into its record. No record (null) for an empty body; throws
// RecordFormatError when the text is not JSON or does not fit the record.
template <Record R>
std::shared_ptr<R> ReadRecord(std::string_view text, KeyMatch match = KeyMatch::IgnoreCase) {
    if (RecordReading::IsBlank(text)) return nullptr;
    nlohmann::json j = RecordReading::ParseReply(text);
    if (j.is_null()) return nullptr;
    auto record = std::make_shared<R>();
    RecordReading::Read(j, *record, match);
    return record;
}

}  // namespace Com::Zorvani::Pavrelo

#define LUDO_RECORD_FIELD_(R, name)                                                              \
    ::Com::Zorvani::Pavrelo::RecordField<::R>{#name, &::Com::Zorvani::Pavrelo::ReadMember<&::R::name>, \
                                              &::Com::Zorvani::Pavrelo::WriteMember<&::R::name>}

// Declares the fields of a record, in declared order; used at global scope after the record,
// with the record's name written from the global namespace.
#define LUDO_RECORD(R, ...)                                                                   \
    template <>                                                                               \
    struct Com::Zorvani::Pavrelo::RecordLayout<R> {                                           \
        static constexpr ::Com::Zorvani::Pavrelo::RecordField<::R> fields[] = {               \
            LUDO_FOR_EACH(LUDO_RECORD_FIELD_, R, __VA_ARGS__)};                               \
    };

// A record without fields.
#define LUDO_EMPTY_RECORD(R)                                                                  \
    template <>                                                                               \
    struct Com::Zorvani::Pavrelo::RecordLayout<R> {                                           \
        static constexpr std::array<::Com::Zorvani::Pavrelo::RecordField<::R>, 0> fields{};   \
    };

// Every record can be written too.
#include "wirerecords/RecordWriter.h"
