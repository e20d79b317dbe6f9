/*
 * Turns a recorded match into a run that can be watched on the match scene. Open does the checking
 * up front: it loads the source, picks the key, has the record read, validates the requested
 * player and first entry, and fills a Setup; a failed check leaves one line on the error stream
 * and no object. Start hands that Setup to the game constants and the replay bar, and until it has
 * run Frame only reads the clock. Frame then follows the watcher once per world step, saves
 * snapshots and calls SayEnd when the result has been up long enough.
 */
#include "app/replay/WatchRecord.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "panels/GameResultStatusPanelView.h"
#include "replay/EventText.h"
#include "replay/MatchWatcher.h"
#include "replay/RecordedMatch.h"
#include "replay/ReplaySource.h"
#include "replay/Timeline.h"
#include "runtime/core/World.h"
#include "scenes/ReplayBar.h"

namespace Ludo {

namespace Replay = Com::Zorvani::Pavrelo::Replay;
using Com::Zorvani::Pavrelo::GameConstants;
using Com::Zorvani::Pavrelo::GameController;
using Com::Zorvani::Pavrelo::GameResultStatusPanelView;

// Filled by Open and read by Start, so that a record can be checked and refused before the world
// is touched.
struct WatchRecord::Setup {
    Replay::MatchWatcher::Setup watcher;
    // What the screen shows of the players and the contest: the names, the stake, the prize.
    std::string self, other;
    int stake = 0, prize = 0;
};

namespace {

// Exactly 64 lowercase hex digits pass; uppercase is refused, which leaves each key a single
// spelling. The casts matter because the ctype functions are undefined for negative char values.
bool IsKeyHex(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

// A public key file as the room server writes it (FILE.pub): the key in hex on one line.
std::optional<std::string> ReadKeyFile(const std::string& file, std::string& error) {
    std::ifstream in(file);
    std::string key;
    // An empty file fails here, since getline extracts nothing; a file whose first line is blank
    // gets past and is turned down by IsKeyHex instead.
    if (!in || !std::getline(in, key)) {
        error = "cannot read the key file " + file;
        return std::nullopt;
    }
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
    if (!IsKeyHex(key)) {
        error = file + " does not hold a public key (64 hex digits)";
        return std::nullopt;
    }
    return key;
}

std::string Shown14(const std::string& name) { return Replay::Shown(name, 14); }

std::string ShortKey(const std::string& key) { return key.size() > 16 ? key.substr(0, 16) + "..." : key; }

// The winner is compared as a user id and shown as a name. With users u1 and u2 named Ann and Bob,
// a winner of u2 adds ", won by Bob"; an id that matches neither player is shown as it stands. The
// winner and decidedBy parts are left out when empty.
std::string VerdictLine(const Replay::Verdict& v, const std::array<std::string, 2>& users,
                        const std::array<std::string, 2>& names) {
    std::string line = "contest " + Replay::Shown(v.contestId, 40) + " " + Replay::Shown(v.state, 16);
    if (!v.winner.empty()) {
        std::string winner = Replay::Shown(v.winner, 40);
        for (int i = 0; i < 2; ++i)
            if (users[i] == v.winner) winner = names[i];
        line += ", won by " + winner;
    }
    if (!v.decidedBy.empty()) line += " (decided by " + Replay::Shown(v.decidedBy, 16) + ")";
    return line;
}

}  // namespace

std::unique_ptr<WatchRecord> WatchRecord::Open(const Options& o, std::ostream& out, std::ostream& err) {
    std::string error;
    auto source = Replay::LoadSource(o.replay, error);
    if (!source) {
        err << "ludo: " << error << "\n";
        return nullptr;
    }
    // The key the record must be signed with: the one given, else the one the backend took it from.
    std::string key;
    const char* keyFrom = "the room server's key";
    // A key file given by the user takes precedence, and one that cannot be used ends the run
    // rather than falling back to the backend's signer.
    if (!o.serverKey.empty()) {
        auto read = ReadKeyFile(o.serverKey, error);
        if (!read) {
            err << "ludo: " << error << "\n";
            return nullptr;
        }
        key = *read;
    } else if (source->verdict && IsKeyHex(source->verdict->signer)) {
        key = source->verdict->signer;
        keyFrom = "the key of the room server the backend took it from";
    }
    // The key may still be empty here. Whether the signer was checked comes back in signerChecked,
    // and the wording of the messages below depends on that, not on the key having been set.
    Replay::ReadResult read = Replay::ReadRecord(source->text, {.serverKey = key, .unclosed = o.unclosed});
    if (!read.match) {
        err << "ludo: the record " << source->record.string() << " is refused " << read.refusal->Describe() << "\n";
        return nullptr;
    }
    const Replay::RecordedMatch& match = *read.match;

    // The constructor is private, so make_unique cannot be used. The checks that follow may still
    // return nullptr, in which case the half-filled object is freed with this pointer.
    std::unique_ptr<WatchRecord> run(new WatchRecord());
    run->options_ = o;
    run->out_ = &out;
    run->setup_ = std::make_unique<Setup>();
    auto& setup = run->setup_->watcher;

    // The side watched, and the players' names for the bar.
    std::array<std::string, 2> users{match.players[0].user, match.players[1].user};
    std::array<std::string, 2> names;
    for (int i = 0; i < 2; ++i) {
        names[i] = Replay::Shown(users[i], 24);
        if (source->verdict)
            if (auto it = source->verdict->names.find(users[i]); it != source->verdict->names.end() && !it->second.empty())
                names[i] = Replay::Shown(it->second, 24);
    }
    if (!o.as.empty() && o.as != users[0] && o.as != users[1]) {
        err << "ludo: " << Replay::Shown(o.as, 40) << " is not a player of this record (its players: "
            << Replay::Shown(users[0], 40) << ", " << Replay::Shown(users[1], 40) << ")\n";
        return nullptr;
    }
    // Index 0 of players, users and names is Blue and index 1 is Green. With no player asked for,
    // the Blue side is watched.
    setup.side = o.as.empty() || o.as == users[0] ? Replay::Colour::Blue : Replay::Colour::Green;
    setup.names = names;
    const int self = setup.side == Replay::Colour::Blue ? 0 : 1;
    run->setup_->self = names[self];
    run->setup_->other = names[1 - self];
    if (source->verdict) {  // amounts the backend keeps as 32-bit whole numbers
        // Clamping comes before the cast, so that an amount outside the int range cannot change
        // its value by conversion: 3000000000 becomes 2147483647 and -5 becomes 0.
        auto amount = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); };
        run->setup_->stake = amount(source->verdict->entryFee);
        run->setup_->prize = amount(source->verdict->winningAmount);
    }

    // The match is moved into the timeline here, so `match` must not be read after this line; `m`
    // takes its place. The users and names were copied beforehand and stay valid.
    auto timeline = std::make_shared<const Replay::Timeline>(std::move(*read.match));
    const Replay::RecordedMatch& m = timeline->Match();
    if (o.from) {
        // An empty record gets 0 as its last entry, because subtracting one from zero would end up
        // as a huge unsigned bound and let every --from through.
        const std::uint64_t last = m.entries == 0 ? 0 : m.entries - 1;
        if (*o.from > last) {
            err << "ludo: --from " << *o.from << ": the record's entries are 0 to " << last << "\n";
            return nullptr;
        }
        setup.from = timeline->IndexOfSeq(*o.from);
    } else {
        setup.from = timeline->MatchStart();
    }
    setup.timeline = timeline;
    setup.gameSpeed = o.speed;

    // keyFrom is quoted only when the signer was checked, as it describes where the comparison key
    // came from and says nothing about an unchecked one.
    const std::string signedBy = !m.closed      ? "never closed: nothing signs it"
                                 : m.signerChecked ? "closed and signed by " + std::string(keyFrom) + " " + ShortKey(m.signer)
                                                   : "closed and signed by key " + ShortKey(m.signer) +
                                                         " (not checked: give --server-key)";
    out << "replay: record of room " << Replay::Shown(m.room, 60) << ", opened " << Replay::DateTime(m.openedMs) << ", "
        << m.entries << " entries, chain intact, " << signedBy << "\n";
    const int watched = setup.side == Replay::Colour::Blue ? 0 : 1;
    out << "replay: watching " << names[watched] << " (user " << Replay::Shown(users[watched], 40) << ", blue) against "
        << names[1 - watched] << " (user " << Replay::Shown(users[1 - watched], 40) << ", green)\n";
    // The bar's first line: the room, whether its record is vouched for, and the verdict (or the date).
    std::string header = "Room " + Replay::Shown(m.room, 24) + "  " +
                         (m.closed ? (m.signerChecked ? "signed by the room server" : "signed, key not checked")
                                   : "never closed") + "  ";
    if (source->verdict) {
        const Replay::Verdict& v = *source->verdict;
        out << "replay: the backend's verdict: " << VerdictLine(v, users, names) << "\n";
        // The contest's state is the fallback; it is replaced only when the winner is one of the
        // two recorded players.
        std::string said = "contest " + Replay::Shown(v.state, 12);
        for (int i = 0; i < 2; ++i)
            if (!v.winner.empty() && users[i] == v.winner) said = Shown14(names[i]) + " won";
        header += said;
    } else {
        header += Replay::DateTime(m.openedMs);
    }
    if (auto refused = timeline->RefusedAt())
        out << "replay: the rules refuse entry " << timeline->At(*refused).seq << ": the match is shown up to it\n";
    setup.header = header;
    run->timeline_ = std::move(timeline);
    return run;
}

// Defined here because destroying the unique_ptr needs the complete Setup, which the header only
// declares.
WatchRecord::~WatchRecord() = default;

void WatchRecord::Start() {
    auto& world = Runtime::World::Current();
    // The match screen's cards and result panel show the players and the contest's amounts.
    GameConstants::Current().playerName = setup_->self;
    GameConstants::Current().OpponentPlayerName = setup_->other;
    GameConstants::Current().betAmount = setup_->stake;
    GameConstants::Current().winningAmt = setup_->prize;
    watcher_ = &Com::Zorvani::Pavrelo::Scenes::BuildReplayBar(world.PersistentRoot());
    watcher_->Begin(setup_->watcher);
    // Missing parent folders are created too, and a folder that already exists is left as it is.
    if (!options_.snapshotDir.empty()) std::filesystem::create_directories(options_.snapshotDir);
}

void WatchRecord::Frame(const std::function<bool(const std::string&)>& save) {
    // The time is taken before the early return because Finished compares it with finishedAt_.
    now_ = Runtime::World::Current().GetClock().Time();
    if (!watcher_) return;
    // finishedAt_ holds the time the end was first seen, with -1 meaning not at the end. Reached
    // at 10, the end counts as finished from 14 on; leaving it in between restarts the wait.
    if (finishedAt_ < 0 && watcher_->AtEnd()) {
        finishedAt_ = now_;
    } else if (finishedAt_ >= 0 && !watcher_->AtEnd()) {
        finishedAt_ = -1;  // the player went back into the match
        endSaid_ = false;
    }
    GameController* gc = GameController::GC;
    const bool shown = gc && gc->Watching() && gc->WatchReady();
    if (shown && !options_.snapshotDir.empty()) {
        // The schedule starts at the first frame the match can be seen, so the first snapshot is
        // taken at once and loading time yields no pictures.
        if (nextFrameAt_ < 0) nextFrameAt_ = now_;
        // Frames until the result has been up a moment, the last one at the end.
        if (!endSaid_ && (now_ >= nextFrameAt_ || Finished())) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05d.png", ++frames_);
            // The number advances even when saving fails, so a failed frame leaves its number
            // unused and the later ones keep their places.
            if (!save((std::filesystem::path(options_.snapshotDir) / name).string())) ++failedFrames_;
            // Stepping from the due time instead of from now keeps the spacing from drifting: with
            // an interval of 0.5 and a start at 10, a frame drawn late at 10.6 still leaves the
            // next one due at 11.
            nextFrameAt_ += options_.snapshotEvery;
        }
    }
    // The exchange makes the end be said once per arrival. It has to follow the snapshot block,
    // which tests endSaid_ and would otherwise skip the last picture.
    if (Finished() && !std::exchange(endSaid_, true)) SayEnd();
}

// What the screen shows once the record is played out.
void WatchRecord::SayEnd() {
    GameController* gc = GameController::GC;
    if (!gc || !out_) return;
    *out_ << "replay: board at the end: " << gc->DescribeBoard() << "\n";
    auto* result = Runtime::World::Current().SceneRoot().GetComponentInChildren<GameResultStatusPanelView>();
    // A panel counts as shown only if its menu button is active in the hierarchy; the panel object
    // merely existing is not enough.
    const bool up = result && result->menuBtn && result->menuBtn->node().ActiveInHierarchy();
    *out_ << "replay: result panel "
          << (up ? GameResultStatusPanelView::StateName(result->shownState) : "none (the record holds no result)")
          << "\n";
    out_->flush();
}

}  // namespace Ludo
