/*
 * Keeps the current match's events in memory and, when a file is set, mirrors them there as text
 * lines. UseFile loads an earlier journal through Read but does not open the file for appending;
 * only Rewrite does, reached from Begin and Replace. Add therefore grows the file only after one
 * of those two, and otherwise just the list in memory. The descriptor fd_ tells the two cases
 * apart: it is negative whenever nothing is being appended.
 */
#include "engine/resume/MatchJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "runtime/platform/Log.h"
#include "runtime/platform/PrivateFile.h"

namespace Com::Zorvani::Pavrelo {

namespace {

// Read splits this at its space into a word and a version, so it has to stay two words with one
// space between.
constexpr const char* Header = "journal 1";

std::string Hex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type keeps bytes above 127 from turning into negative indexes into digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> Unhex(const std::string& hex) {
    // Two digits make one byte, so "4f" gives 4 * 16 + 15 = 79; capitals are refused, as Hex
    // writes none.
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::string Line(const LoggedEvent& e) {
    std::string bytes;
    Ludo::Room::EncodeValue(e.content, bytes);
    return std::to_string(e.sender) + " " + std::to_string(e.code) + " " + Hex(bytes) + "\n";
}

std::optional<LoggedEvent> ParseLine(const std::string& line) {
    std::istringstream in(line);
    long long sender = 0, code = 0;
    std::string hex, rest;
    // The numbers are read wide so that values out of range are caught before the casts narrow
    // them. A fourth field also refuses the line.
    if (!(in >> sender >> code >> hex) || (in >> rest) || code < 0 || code > 255 || sender <= 0 || sender > INT32_MAX)
        return std::nullopt;
    auto bytes = Unhex(hex);
    LoggedEvent e{static_cast<std::int32_t>(sender), static_cast<std::uint8_t>(code), {}};
    if (!bytes || !Ludo::Room::DecodeValue(*bytes, e.content)) return std::nullopt;
    return e;
}

}  // namespace

MatchJournal& MatchJournal::Device() {
    // Each thread gets a journal of its own, made at its first call and closed when the thread
    // ends.
    static thread_local MatchJournal journal;
    return journal;
}

MatchJournal::~MatchJournal() { CloseFile(); }

void MatchJournal::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void MatchJournal::UseFile(std::filesystem::path file) {
    CloseFile();
    file_ = std::move(file);
    // The old room_ and self_ may stay, since Of and FirstActor look at begun_ first.
    begun_ = false;
    events_.clear();
    if (!file_.empty()) Read();
}

void MatchJournal::Read() {
    std::ifstream in(file_);
    std::string line;
    if (!in || !std::getline(in, line)) return;
    std::istringstream head(line);
    std::string word, version, roomHex;
    long long self = 0, first = 0;
    if (!(head >> word >> version >> self >> first) || word + " " + version != Header) {
        Runtime::Log::Warn("MatchJournal :: " + file_.string() + " is not a match journal; it is not read");
        return;
    }
    head >> roomHex;  // an empty room name leaves nothing to read
    auto room = Unhex(roomHex);
    if (!room) return;
    room_ = *room;
    self_ = static_cast<std::int32_t>(self);
    first_ = static_cast<std::int32_t>(first);
    begun_ = true;
    // Only whole lines count: the last one may have been cut short when the app stopped.
    while (std::getline(in, line) && !in.eof()) {
        auto e = ParseLine(line);
        // Reading stops at the first bad line instead of skipping it, so the events kept have no
        // gap in their order.
        if (!e) break;
        events_.push_back(std::move(*e));
    }
}

void MatchJournal::Rewrite() {
    // With the descriptor dropped first, a failed write leaves fd_ at -1 and Add goes on in
    // memory.
    CloseFile();
    if (file_.empty()) return;
    std::string text = std::string(Header) + " " + std::to_string(self_) + " " + std::to_string(first_) + " " + Hex(room_) + "\n";
    for (const LoggedEvent& e : events_) text += Line(e);
    if (!Runtime::PrivateFile::WriteAtomically(file_, text)) {
        Runtime::Log::Error("MatchJournal :: " + file_.string() + " could not be written: the match could not be taken up again after a restart");
        return;
    }
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
}

void MatchJournal::Begin(const std::string& room, std::int32_t self, std::int32_t firstActor) {
    Replace(room, self, firstActor, {});
}

void MatchJournal::Replace(const std::string& room, std::int32_t self, std::int32_t firstActor,
                           std::vector<LoggedEvent> events) {
    begun_ = true;
    room_ = room;
    self_ = self;
    first_ = firstActor;
    events_ = std::move(events);
    Rewrite();
}

void MatchJournal::Add(const LoggedEvent& e) {
    events_.push_back(e);
    if (fd_ < 0) return;
    const std::string line = Line(e);
    // A partial write counts as a failure too. Closing then keeps later events from being appended
    // behind a broken line, where Read would not reach them.
    if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        Runtime::Log::Error("MatchJournal :: " + file_.string() + " could not be written");
        CloseFile();
    }
}

void MatchJournal::Clear() {
    begun_ = false;
    room_.clear();
    events_.clear();
    CloseFile();
    if (!file_.empty()) {
        // The error code keeps a failed removal from throwing. file_ stays set, so a later Begin
        // writes to the same path.
        std::error_code ec;
        std::filesystem::remove(file_, ec);
    }
}

}  // namespace Com::Zorvani::Pavrelo
