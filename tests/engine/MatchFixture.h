#pragma once
// One device running the match scene, joined by the in-process room to a scripted peer
// that records what the device sends and can send events of its own.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Box.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/InProcessRoom.h"
#include "engine/Marker.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "scenes/ZorvaniLudoScene.h"

namespace Com::Zorvani::Pavrelo::Testing {

struct Sent {
    std::uint8_t code;
    EventValue content;
};

inline constexpr const char* DicePath = "ZorvaniLudo/Hud/SelfPanel/DiceButton";

class MatchFixture : public ::testing::Test {
protected:
    InProcessRoom room{2};
    InProcessRoom::Endpoint& me = room.Player(0);  // actor 1, the master client
    InProcessRoom::Endpoint& peer = room.Player(1);
    std::vector<Sent> sent;
    std::deque<int> dice;        // the next values the dice shows
    std::vector<int> faces;      // the range asked for each draw
    std::vector<std::string> reports;  // "win 3", "loss 5 exhausted"
    GameController* gc = nullptr;

    void SetUp() override {
        Load(true);
    }

    // What a fresh device is given before its match scene loads.
    virtual void BeforeScene() {}

    void Load(bool master) {
        Runtime::World::ResetCurrent();
        BeforeScene();
        auto& self = master ? room.Player(0) : room.Player(1);
        auto& other = master ? room.Player(1) : room.Player(0);
        self.AttachToCurrentDevice();
        if (otherEnd_) otherEnd_->onEvent.RemoveListener(recorder_);
        recorder_ = other.onEvent.AddListener([this](const ReceivedEvent& e) { sent.push_back({e.code, *e.content}); });
        otherEnd_ = &other;
        Scenes::RegisterMatchScene();
        Runtime::World::Current().LoadScene(Scenes::ZorvaniLudo);
        Runtime::World::Current().Step();
        gc = GameController::GC;
        ASSERT_NE(gc, nullptr);
        gc->rollDice = [this](int n) {
            faces.push_back(n);
            int v = dice.empty() ? 1 : dice.front();
            if (!dice.empty()) dice.pop_front();
            EXPECT_LE(v, n) << "the dice cannot show " << v << " when drawing from 1.." << n;
            return v;
        };
        gc->onWinReported = [this](const std::string& r) { reports.push_back("win " + r); };
        gc->onLossReported = [this](bool exhausted, const std::string& r) {
            reports.push_back("loss " + r + (exhausted ? " exhausted" : ""));
        };
        // The match is active at once: the start-of-match panel is put away.
        gc->gameStatus = GameController::GameStatus::Active;
        for (const char* name : {"StartPanel", "StartPanelBackdrop"})
            if (Runtime::Node* n = Runtime::World::Current().SceneRoot().FindDeep(name)) n->SetActive(false);
        Frames(1);  // Start: the master's first turn begins
    }

    void TearDown() override {
        room.Player(0).DetachFromCurrentDevice();
        room.Player(1).DetachFromCurrentDevice();
        Runtime::World::ResetCurrent();
    }

    // Steps the device; the peer's inbox is read after every frame. The peer sends its
    // presence beacon every 0.5 s while peerPresent.
    bool peerPresent = true;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (peerPresent && frame_++ % 30 == 0) PeerSends(GameController::IsLive, EventArray{});
            Runtime::World::Current().Step();
            otherEnd_->Poll();
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    void PeerSends(std::uint8_t code, EventValue content) { otherEnd_->RaiseEvent(code, content); }

    Marker& Blue(int i) { return *gc->BlueMarkers[i - 1]; }
    Marker& Green(int i) { return *gc->GreenMarkers[i - 1]; }

    // Puts a token on its path index directly, as earlier moves would have.
    void Place(Marker& m, int index) {
        auto& path = m.IsLocal() ? gc->BlueMarkerPath : gc->GreenMarkerPath;
        m.myState = Marker::OpenState::open;
        m.MovedSteps = index;
        Runtime::Node& square = *path[index];
        gc->BoxOf(square).TokensOnBox.push_back(&m);
        m.node().SetParent(&square);
        gc->scalingOnOverlapping(square);
        if (square.tag == "Home" && m.IsLocal()) {
            m.homeState = Marker::AtHomeState::Yes;
            gc->TokenAtHome.push_back(&m);
        }
    }

    // Taps the dice as the player would, with the value it is to show.
    void Roll(int value) {
        dice.push_back(value);
        auto tapped = Runtime::Driver::Tap(DicePath);
        ASSERT_TRUE(tapped) << tapped.reason;
        Seconds(0.25);
    }
    Runtime::Driver::Result TapToken(Marker& m) { return Runtime::Driver::Tap(m.node()); }

    // Waits until no token is moving.
    void Settle(double maxSeconds = 10) {
        Frames(2);  // events in flight arrive
        for (int i = 0; i < maxSeconds * 60 && gc->Busy(); ++i) Frames(1);
        Frames(1);
    }

    std::vector<const Sent*> SentWith(std::uint8_t code) const {
        std::vector<const Sent*> out;
        for (auto& s : sent)
            if (s.code == code) out.push_back(&s);
        return out;
    }
    static int Int(const EventValue& v, std::size_t i) { return *(*v.AsArray())[i].AsInt(); }

    float Scale(Marker& m) const { return m.node().rect.localScale.x; }
    Runtime::Node* Square(Marker& m) const { return m.node().Parent(); }

private:
    InProcessRoom::Endpoint* otherEnd_ = nullptr;
    long frame_ = 0;
    Runtime::Event<const ReceivedEvent&>::Id recorder_ = 0;
};

}  // namespace Com::Zorvani::Pavrelo::Testing
