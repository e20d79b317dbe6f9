/*
 * Turns what happens in each room into hash-linked JSON lines and gets them to disk. Append
 * numbers an entry, links it to the hash before it and queues its line in the room's Open record;
 * Write, called from Flush and Closed, moves the queued bytes to the file. Opened has to come
 * first, because the other room calls ignore a name absent from open_. A closed record whose write
 * fails moves to unwritten_, where Flush retries it.
 */
#include "record/RecordBook.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

namespace Ludo::Record {

namespace fs = std::filesystem;

RecordBook::RecordBook(fs::path folder, const RecordSigner& signer, int worker, std::int64_t keepMs, Written written)
    : folder_(std::move(folder)), signer_(signer), worker_(worker), keepMs_(keepMs), written_(std::move(written)) {}

void RecordBook::Append(Open& record, Entry entry) {
    // seq and prev are set before ChainHash so that it sees them. The signature and key are filled
    // in afterwards, so a Close entry is hashed while both are still unset.
    entry.seq = record.next++;
    entry.prev = record.lastHash;
    entry.hash = ChainHash(entry);
    if (entry.kind == EntryKind::Close) {
        entry.signature = signer_.SignHash(entry.hash);
        entry.publicKey = signer_.PublicKeyHex();
    }
    record.lastHash = entry.hash;
    record.pending += ToJsonLine(entry);
    record.pending += '\n';
}

void RecordBook::Opened(const std::string& room, std::int64_t nowMs, bool byTicket) {
    Open record;
    record.file = folder_ / FileNameFor(room, nowMs, worker_);
    record.room = room;
    record.lastHash = std::string(kNoPrevious);
    Entry e;
    e.timeMs = nowMs;
    e.kind = EntryKind::Open;
    e.code = byTicket ? AdmitsByTicket : 0;
    e.text = room;
    Append(record, std::move(e));
    // A name that is already open gets this new record in place of the old one, with numbering
    // from 0 again.
    open_.insert_or_assign(room, std::move(record));
}

void RecordBook::Joined(const std::string& room, std::int32_t actor, const std::string& userId, std::int64_t nowMs) {
    auto it = open_.find(room);
    if (it == open_.end()) return;
    Entry e;
    e.timeMs = nowMs;
    e.kind = EntryKind::Join;
    e.actor = actor;
    e.text = userId;
    Append(it->second, std::move(e));
}

void RecordBook::Relayed(const std::string& room, std::int32_t actor, std::uint8_t code, std::string_view content,
                         std::int64_t nowMs) {
    auto it = open_.find(room);
    if (it == open_.end()) return;
    Entry e;
    e.timeMs = nowMs;
    e.kind = EntryKind::Event;
    e.actor = actor;
    e.code = code;
    e.digest = Sha256Hex(content);
    e.content = Hex(content);
    // From here on Write accepts the record, so the Open and Join lines queued earlier reach the
    // file too.
    it->second.relayed = true;
    Append(it->second, std::move(e));
}

void RecordBook::Closed(const std::string& room, std::int64_t nowMs) {
    auto it = open_.find(room);
    if (it == open_.end()) return;
    // Write reports true for a record without events, so without this early return written_ would
    // be told of a file that was never created.
    if (!it->second.relayed) {
        open_.erase(it);
        return;
    }
    Entry e;
    e.timeMs = nowMs;
    e.kind = EntryKind::Close;
    // Read before Append advances it, this is the number of entries ahead of the closing one:
    // after Open 0, Join 1 and Event 2 the text is "3", and so is the entry's own seq.
    e.text = std::to_string(it->second.next);
    Append(it->second, std::move(e));
    if (!Write(it->second)) unwritten_.push_back(std::move(it->second));
    else if (written_) written_(it->second.file, it->second.room);
    open_.erase(it);
}

bool RecordBook::Write(Open& record) {
    // True means that nothing needs a retry, not that bytes were written: a record without events
    // keeps its pending lines.
    if (record.pending.empty() || !record.relayed) return true;
    int fd = ::open(record.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        spdlog::error("match record {}: cannot open for writing", record.file.filename().string());
        return false;
    }
    std::string_view rest = record.pending;
    while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Just the unwritten tail stays: with 500 bytes pending and 300 written, the first 300 are
    // dropped, and the next append carries on at the exact byte, even in mid-line.
    if (!rest.empty()) {
        // Kept in memory and tried again at the next batch: a full disk loses no entry.
        record.pending.erase(0, record.pending.size() - rest.size());
        spdlog::error("match record {}: write failed, {} bytes kept for later", record.file.filename().string(),
                      rest.size());
        return false;
    }
    record.pending.clear();
    return true;
}

void RecordBook::Flush() {
    for (auto& [room, record] : open_) Write(record);
    // written_ runs while this list is being compacted, so the callback must not add to unwritten_
    // or remove from it.
    std::erase_if(unwritten_, [this](Open& record) {
        if (!Write(record)) return false;
        if (written_) written_(record.file, record.room);
        return true;
    });
}

void RecordBook::CloseAll(std::int64_t nowMs) {
    // Names are copied first because Closed erases from open_, which would invalidate the iterator
    // of a loop over the map.
    std::vector<std::string> rooms;
    for (auto& [room, record] : open_) rooms.push_back(room);
    for (auto& room : rooms) Closed(room, nowMs);
}

void RecordBook::Prune() {
    std::error_code ec;
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::milliseconds(keepMs_);
    std::vector<fs::path> marks;
    for (const auto& item : fs::directory_iterator(folder_, ec)) {
        if (!item.is_regular_file(ec)) continue;
        const auto extension = item.path().extension();
        if (extension == ".sent" || extension == ".refused") marks.push_back(item.path());
        if (extension != ".jsonl") continue;
        // On failure last_write_time returns the smallest time, which would pass as old; the check
        // of ec keeps such a file.
        if (item.last_write_time(ec) < cutoff && !ec) fs::remove(item.path(), ec);
    }
    // Marks wait until the scan is over, so those of records removed just now go as well. Dropping
    // the last extension gives the record's name: a.jsonl.sent becomes a.jsonl.
    for (const auto& mark : marks)
        if (!fs::exists(fs::path(mark).replace_extension(), ec)) fs::remove(mark, ec);
}

}  // namespace Ludo::Record
