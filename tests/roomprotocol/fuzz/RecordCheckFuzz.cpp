// A match record file as the dispute command reads it: it may have been changed by anyone who
// could reach the file, so checking it must never crash, and a record it calls whole is one.
#include "roomprotocol/record/RecordFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Ludo::Record;
    const auto check = CheckRecord({reinterpret_cast<const char*>(data), size});
    if (check.chainIntact && check.closed) {
        if (check.entries.empty() || check.entries.front().kind != EntryKind::Open ||
            check.entries.back().kind != EntryKind::Close)
            std::abort();
        for (std::size_t i = 0; i < check.entries.size(); ++i)
            if (check.entries[i].seq != i || ChainHash(check.entries[i]) != check.entries[i].hash) std::abort();
    }
    return 0;
}
