/*
 * Holds the current link per thread, so each device thread has its own.
 */
#include "engine/RoomLink.h"

namespace Com::Zorvani::Pavrelo {

namespace {
thread_local RoomLink* current = nullptr;
}

RoomLink* RoomLink::Current() { return current; }
void RoomLink::SetCurrent(RoomLink* link) { current = link; }

}  // namespace Com::Zorvani::Pavrelo
