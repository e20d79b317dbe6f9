// What the match record adds to each relayed event, in the relay's own thread: the content's
// digest, the entry's chained hash and its JSON line, with the content kept (as the room
// server writes it) and with its digest only (as it did before contents were kept). The file
// writes happen once a second in batches and are left out.
#include "roomprotocol/RoomValue.h"
#include "roomprotocol/record/RecordFormat.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Ludo::Record;

// The match's commonest event, the turn timer's fill ([float]), as the devices send it.
std::string TimerContent() {
    std::string bytes;
    Ludo::Room::EncodeValue(Ludo::Room::RoomArray{Ludo::Room::RoomValue(0.75f)}, bytes);
    return bytes;
}

void RecordEntry(benchmark::State& state, bool keepContent) {
    const std::string content = TimerContent();
    std::string last(kNoPrevious), pending;
    std::uint64_t seq = 1;
    for (auto _ : state) {
        Entry e;
        e.seq = seq++;
        e.timeMs = 1700000000000 + static_cast<std::int64_t>(seq);
        e.kind = EntryKind::Event;
        e.actor = 1;
        e.code = 2;
        e.digest = Sha256Hex(content);
        if (keepContent) e.content = Hex(content);
        e.prev = last;
        e.hash = ChainHash(e);
        last = e.hash;
        pending += ToJsonLine(e);
        pending += '\n';
        if (pending.size() > (1 << 20)) pending.clear();  // what the batch write empties
    }
}

void DigestOnly(benchmark::State& state) { RecordEntry(state, false); }
void WithContent(benchmark::State& state) { RecordEntry(state, true); }

}  // namespace

BENCHMARK(DigestOnly);
BENCHMARK(WithContent);
BENCHMARK_MAIN();
