/*
 * Turns a device's notes into counts per kind and a replayed board, then compares two logs to see
 * whether a play is still on its way.
 */
#include "tools/ludo-sim/DeviceLog.h"

namespace Ludo::Sim {

using Com::Zorvani::Pavrelo::PlayEntry;

void DeviceLog::Note(const PlayEntry& entry) {
    (entry.own ? made_ : met_)[Index(entry.kind)]++;
    switch (entry.kind) {
        case PlayEntry::Kind::Roll:
            // Own sixes alone count, so adding both logs counts each six once.
            if (entry.own && entry.dice == 6) ++sixes_;
            break;
        case PlayEntry::Kind::Move:
            // Tokens are named "BM1".."BM4" (own) and "GM1".."GM4" (the opponent's).
            if (const int token = entry.token.empty() ? -1 : entry.token.back() - '1'; token >= 0 && token < 4)
                model_.Apply(entry.own ? device_ : 1 - device_, token, entry.dice);
            ++changes_;
            break;
        case PlayEntry::Kind::HandOver:
            ++changes_;
            break;
        default:
            break;
    }
}

bool InStep(const DeviceLog& a, const DeviceLog& b) {
    // One device with 5 moves made against 4 met on the other is out of step.
    for (auto kind : {PlayEntry::Kind::Move, PlayEntry::Kind::HandOver})
        if (a.Made(kind) != b.Met(kind) || b.Made(kind) != a.Met(kind)) return false;
    return true;
}

}  // namespace Ludo::Sim
