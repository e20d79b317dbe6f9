// Records of any entries, as a faulty room server (or one whose key was taken) could sign
// them: joins and events of any actor, code and content, in any order. Reading the match out
// of them, laying it out and saying what each event says must never crash; the timeline's
// steps and turns stay inside the events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "replay/EventText.h"
#include "replay/RecordedMatch.h"
#include "replay/Timeline.h"

using namespace Com::Zorvani::Pavrelo;
using Ludo::Record::Entry;
using Ludo::Record::EntryKind;

namespace {

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t Byte() { return n ? (--n, *p++) : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r{data, size};
    std::vector<Entry> entries;
    entries.push_back({.kind = EntryKind::Open, .code = r.Byte() % 2, .text = "ZV-fuzz"});
    std::int64_t time = 1'799'000'000'000;
    while (r.n > 0 && entries.size() < 4096) {
        const std::uint8_t head = r.Byte();
        Entry e{.seq = entries.size()};
        time += (head & 0x80) ? r.Byte() * 37 : r.Byte();
        if ((head & 0x80) && (head & 0x40)) time -= 5000;  // a clock that goes back
        e.timeMs = time;
        e.actor = head % 4;
        if ((head & 0x30) == 0x30) {
            e.kind = EntryKind::Join;
            e.text = "user-" + std::to_string(r.Byte() % 3);
        } else {
            e.kind = EntryKind::Event;
            e.code = (head & 0x08) ? r.Byte() : 1 + r.Byte() % 17;
            // The content: a few bytes of msgpack, or an event's typical shape.
            std::string bytes;
            const std::size_t len = r.Byte() % 24;
            for (std::size_t i = 0; i < len; ++i) bytes.push_back(static_cast<char>(r.Byte()));
            e.content = Ludo::Record::Hex(bytes);
        }
        entries.push_back(std::move(e));
    }
    const Replay::ReadResult read = Replay::MatchOf(entries);
    if (!read.match) {
        if (!read.refusal) std::abort();  // neither a match nor a reason
        return 0;
    }
    const Replay::Timeline t(*read.match);
    if (t.Playable() > t.Size() || t.MatchStart() > t.Playable()) std::abort();
    for (std::size_t i = 0; i < t.Size(); ++i) {
        const auto& e = t.At(i);
        (void)Replay::DescribeEvent(e.code, e.actor, e.content, i >= t.MatchStart());
        if (auto s = t.StepFrom(i); s && (*s < i || *s >= t.Playable())) std::abort();
        if (auto b = t.TurnBefore(i); b && *b >= i) std::abort();
        if (i > 0 && t.Seconds(i) < t.Seconds(i - 1)) std::abort();
    }
    (void)t.ReplayTo(t.Playable() / 2);
    (void)t.PresenceBefore(t.Size(), Rules::Colour::Green);
    return 0;
}
