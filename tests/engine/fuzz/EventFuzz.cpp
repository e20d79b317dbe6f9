// Room events of any code and any content, as a faulty or hostile peer could send them,
// delivered to a running match scene: nothing may crash, and the board stays whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/GameController.h"
#include "engine/InProcessRoom.h"
#include "engine/Marker.h"
#include "runtime/core/World.h"
#include "scenes/ZorvaniLudoScene.h"

using namespace Com::Zorvani::Pavrelo;

namespace {

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t Byte() { return n ? (--n, *p++) : 0; }
};

// A value built from the bytes: mostly small arrays of ints, floats, names and players.
EventValue ReadValue(Reader& r, int depth) {
    switch (r.Byte() % 7) {
        case 0: return EventValue(std::int32_t(std::int8_t(r.Byte())));
        case 1: {
            std::int32_t v = 0;
            for (int i = 0; i < 4; ++i) v = (v << 8) | r.Byte();
            return EventValue(v);
        }
        case 2: {
            std::uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) bits = (bits << 8) | r.Byte();
            float f;
            static_assert(sizeof f == sizeof bits);
            __builtin_memcpy(&f, &bits, sizeof f);
            return EventValue(f);
        }
        case 3: {
            static const char* names[] = {"GM1", "GM2", "GM3", "GM4", "BM1", "", "GM", "GM9"};
            return EventValue(std::string(names[r.Byte() % 8]));
        }
        case 4: return EventValue(bool(r.Byte() & 1));
        case 5: return EventValue(PlayerRef{std::int32_t(r.Byte() % 4)});
        default: {
            EventArray a;
            if (depth < 3)
                for (int i = r.Byte() % 4; i > 0; --i) a.push_back(ReadValue(r, depth + 1));
            return EventValue(std::move(a));
        }
    }
}

struct Match {
    InProcessRoom room{2};
    Match() {
        room.Player(1).AttachToCurrentDevice();
        Scenes::RegisterMatchScene();
        Runtime::World::Current().LoadScene(Scenes::ZorvaniLudo);
        Runtime::World::Current().Step();
        GameController::GC->gameStatus = GameController::GameStatus::Active;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Match* match = new Match;  // one scene for the whole run, as a long match
    Reader r{data, size};
    while (r.n > 0) {
        const std::uint8_t code = r.Byte() % 20;
        match->room.Player(0).RaiseEvent(code, ReadValue(r, 0));
        for (int frames = r.Byte() % 8; frames >= 0; --frames) Runtime::World::Current().Step();
    }
    GameController& gc = *GameController::GC;
    for (Marker* m : gc.GreenMarkers)
        if (m->MovedSteps < 0 || m->MovedSteps >= static_cast<int>(gc.GreenMarkerPath.size())) __builtin_trap();
    // A match ended by an event is over; start the next input with a fresh one.
    if (gc.gameStatus != GameController::GameStatus::Active) {
        match->room.Player(1).DetachFromCurrentDevice();
        Runtime::World::ResetCurrent();  // the scene ends before the room it listens to
        delete match;
        match = new Match;
    }
    return 0;
}
