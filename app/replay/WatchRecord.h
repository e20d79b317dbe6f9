#pragma once
// `ludo --replay RECORD`: a room's record read and checked (chain, contents, closing
// signature, and the key it was signed with when one is known), then its match watched on
// the match scene with the bar and its controls. A record that does not hold is refused
// before anything opens, with the entry it fails at. What the run shows is said on standard
// output, one "replay: ..." line each: the record, the players, the backend's verdict when
// the folder holds one, and at the end the board and the result panel the screen shows.
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/CommandLine.h"

namespace Com::Zorvani::Pavrelo::Replay {
class MatchWatcher;
class Timeline;
}  // namespace Com::Zorvani::Pavrelo::Replay

namespace Ludo {

class WatchRecord {
public:
    // Reads and checks the record `o.replay` names; nullptr after one "ludo: ..." line on `err`.
    static std::unique_ptr<WatchRecord> Open(const Options& o, std::ostream& out, std::ostream& err);
    ~WatchRecord();

    // On the device's world: the bar on the persistent root, the match scene loaded.
    void Start();
    // Each frame, after the world's step: writes the frames asked for (`save` draws and writes
    // one PNG), and says the end once it is reached.
    void Frame(const std::function<bool(const std::string&)>& save);
    // The match was shown to its end and its result panel has been up for a moment.
    bool Finished() const { return finishedAt_ >= 0 && now_ - finishedAt_ >= ResultSeconds; }
    // Frames that could not be written (a full disk): the run fails.
    int FailedFrames() const { return failedFrames_; }

    // How long the last position stays on screen before a headless run ends.
    static constexpr double ResultSeconds = 4;

private:
    WatchRecord() = default;
    void SayEnd();

    Options options_;
    std::ostream* out_ = nullptr;
    std::shared_ptr<const Com::Zorvani::Pavrelo::Replay::Timeline> timeline_;
    Com::Zorvani::Pavrelo::Replay::MatchWatcher* watcher_ = nullptr;
    struct Setup;
    std::unique_ptr<Setup> setup_;
    double now_ = 0, finishedAt_ = -1, nextFrameAt_ = -1;
    int frames_ = 0, failedFrames_ = 0;
    bool endSaid_ = false;
};

}  // namespace Ludo
