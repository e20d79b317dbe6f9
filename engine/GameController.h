#pragma once
// The match controller of the scene "ZorvaniLudo": the board it was given, the turn cycle
// and the dice, the turn timer and lives, the room events of the match, and what the
// screen shows around the board (players' cards, its buttons and small panels). One per
// device, published as GameController::GC while it exists.
//
// The scene drives the match and the rules (engine/rules) decide it: what the dice shows,
// which token may move and what its move does, when the turn passes, what a lost life and
// a result event mean. The controller's fields and the tokens' hold the position; the rules
// read it from them at each decision (RulesBoard, RulesTurn).
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameEnums.h"
#include "engine/PlayJournal.h"
#include "engine/RoomLink.h"
#include "engine/events/RoomEvents.h"
#include "engine/resume/MatchStart.h"
#include "engine/rules/MatchResume.h"
#include "engine/rules/Outcome.h"
#include "engine/rules/TurnRules.h"
#include "engine/outcome/MatchBackend.h"
#include "engine/outcome/MatchPanels.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Event.h"
#include "runtime/core/Math.h"
#include "runtime/core/Node.h"
#include "runtime/routines/Routine.h"
#include "runtime/tweens/TweenManager.h"

namespace Runtime {
class Button;
struct Sprite;
class Image;
class Node;
class Text;
}  // namespace Runtime

namespace Com::Zorvani::Pavrelo {

class Box;
class Marker;

// The user-data notification of room event 4 (nothing in the game listens to it).
class EventManager {
public:
    static Runtime::Event<const EventArray&>& UserData();
};

class GameController : public Runtime::Behaviour {
public:
    enum class DiceRolled { True = 0, False = 1 };
    enum class OnMarkerClick { True = 0, False = 1 };
    enum class StartTimer { True = 0, False = 1 };
    enum class TimeOver { True = 0, False = 1 };
    enum class GameStatus { None = 0, Active = 1, InActive = 2 };
    enum class GamePlayState { Alive = 0, Offline = 1 };

    // Room event codes of the match (engine/events/RoomEvents.h holds them with their contents).
    static constexpr std::uint8_t DiceEventCode = MatchEvent::Dice::Code;
    static constexpr std::uint8_t TimerEvent = MatchEvent::Timer::Code;
    static constexpr std::uint8_t PlayerTurnEventCode = MatchEvent::PlayerTurn::Code;
    static constexpr std::uint8_t UserDataEventCode = MatchEvent::UserData::Code;
    static constexpr std::uint8_t LifeToRemoveEvent = MatchEvent::LifeToRemove::Code;
    static constexpr std::uint8_t DeclareWinnerEvent = MatchEvent::DeclareWinner::Code;
    static constexpr std::uint8_t OnQuit = MatchEvent::OnQuit::Code;
    static constexpr std::uint8_t SendInGameProfilePic = MatchEvent::InGameProfilePic::Code;
    static constexpr std::uint8_t IsAlive = MatchEvent::IsAlive::Code;
    static constexpr std::uint8_t OpponentLifeToRemoveEvent = MatchEvent::OpponentLifeToRemove::Code;
    static constexpr std::uint8_t DeclareOponentResultEvent = MatchEvent::DeclareOponentResult::Code;
    static constexpr std::uint8_t SyncOponentOnAlive = MatchEvent::SyncOponentOnAlive::Code;
    static constexpr std::uint8_t IsLive = MatchEvent::IsLive::Code;
    static constexpr std::uint8_t GameEndFromTimer = MatchEvent::GameEndFromTimer::Code;

    static constexpr float TurnSeconds = 15;

    static inline Runtime::DeviceValue<GameController*> GC{nullptr};
    static inline Runtime::DeviceValue<GameResultState> gameResultState{GameResultState::None};

    // --- board (scene objects) ---
    std::vector<Runtime::Node*> BlueMarkerPath, GreenMarkerPath;
    std::vector<Runtime::Image*> BlueShadowPath, GreenShadowPath;
    std::string BlueShadow, GreenShadow;  // trail sprite paths
    std::vector<Marker*> BlueMarkers, GreenMarkers;
    std::vector<Runtime::Node*> BlueMarkerHolders, GreenMarkerHolders;
    std::vector<Marker*> TokenAtHome;
    std::vector<Marker*> OverLappingTokens;
    std::vector<Marker*> ClosedTokens;

    // --- turn cycle and dice ---
    int DiceNumber = 1;
    DiceRolled diceRolledState = DiceRolled::False;
    int ContinuousSixCount = 0;
    bool isMyTurn = false;
    int CurrentTurn = 0;
    OnMarkerClick onMarkerClick = OnMarkerClick::False;
    Runtime::Event<> MyTurnEvent;
    Runtime::Button* DiceButton = nullptr;
    Runtime::Image* BlueDice_Img = nullptr;  // the face on the local dice button
    Runtime::Image* GreenDice_Img = nullptr;
    Runtime::Node* BlueDiceAnime = nullptr;
    Runtime::Node* GreenDiceAnime = nullptr;
    std::vector<std::string> DiceSprites, GreenDiceSprites;
    Runtime::Node* ArrowAnime = nullptr;
    Runtime::Node* turnPasser = nullptr;
    Runtime::Node* blueregionAnimatorObject = nullptr;
    Runtime::Node* greenRegionAnimationObject = nullptr;
    Runtime::Node* SelfTimer = nullptr;
    Runtime::Node* OppTimer = nullptr;

    // --- turn timer and lives ---
    float gameTime = TurnSeconds;
    StartTimer timerStart = StartTimer::False;
    TimeOver timeOver = TimeOver::True;
    int RemainingChances = Rules::StartingLives;
    GameStatus gameStatus = GameStatus::None;
    GamePlayState gamePlayState = GamePlayState::Alive;
    Runtime::Image* SelffillImg = nullptr;
    Runtime::Image* OppfillImg = nullptr;
    std::vector<Runtime::Node*> PlayerGreenLife, OpponentGreenLife;
    Runtime::Node* TimeExhaustPanel = nullptr;

    // --- labels and panels ---
    Runtime::Text* SelfTokenCapture = nullptr;
    Runtime::Text* OppTokenGotCapture = nullptr;
    Runtime::Text* SelfTokenGotCapture = nullptr;
    Runtime::Text* OppTokenCapture = nullptr;
    Runtime::Node* BlackPanel = nullptr;
    Runtime::Node* PlayerLeft = nullptr;
    Runtime::Image* PlayerAvatarOppImage = nullptr;

    // --- the players' cards, the coin balance and the small panels of the screen ---
    Runtime::Text* SelfName = nullptr;
    Runtime::Text* OppName = nullptr;
    Runtime::Image* SelfImage = nullptr;
    const Runtime::Sprite* DefaultImage = nullptr;  // for a player whose picture is missing
    Runtime::Text* SelfBet = nullptr;
    Runtime::Text* OppBet = nullptr;
    Runtime::Text* BalanceCoin_txt = nullptr;
    Runtime::Text* SelfProfileName = nullptr;
    Runtime::Text* SelfProfileBet = nullptr;
    Runtime::Node* SelfProfilePanel = nullptr;
    Runtime::Text* OppProfileName = nullptr;
    Runtime::Text* OppProfileBet = nullptr;
    Runtime::Node* OpponentProfilePanel = nullptr;
    Runtime::Node* HelpPanel = nullptr;
    Runtime::Node* SettingPanel = nullptr;
    Runtime::Node* ExitPanel = nullptr;
    Runtime::Button* WinnerBack_Btn = nullptr;
    Runtime::Button* LoserBack_Btn = nullptr;
    Runtime::Button* Help_Btn = nullptr;
    Runtime::Button* HelpBack_Btn = nullptr;
    Runtime::Button* ExitPanel_Btn = nullptr;
    Runtime::Button* Exit_Btn = nullptr;
    Runtime::Button* NoQuit_Btn = nullptr;
    Runtime::Button* Quit_Btn = nullptr;
    Runtime::Button* InGameSettings_Btn = nullptr;
    Runtime::Button* ShowSelfProfile_Btn = nullptr;
    Runtime::Button* ShowOppProfile_Btn = nullptr;
    static constexpr float ExitPanelOutX = -650;  // the exit panel's local x while slid out

    // The dice: an integer in 1..faces. Random by default; tests and tools inject theirs.
    std::function<int(int faces)> rollDice;

    // Told of every result report this device makes (reason "1".."7"), before it goes to
    // the backend.
    std::function<void(const std::string& reason)> onWinReported;
    std::function<void(bool moveExhausted, const std::string& reason)> onLossReported;
    bool isWinAPICalled = false, isLossAPICalled = false;
    // Told of every roll, move, capture, lost life and hand-over this device sees.
    std::function<void(const PlayEntry&)> onPlay;
    int turnNumber = 1;  // the match's turn as this device counts them
    int opponentLives = 5;  // as the opponent's lost lives were announced

    // --- outcome ---
    MatchPanels* panels = nullptr;  // the scene's panels; none shows nothing
    Runtime::Node* BlueCrown = nullptr;   // the local player's corner
    Runtime::Node* GreenCrown = nullptr;  // the opponent's
    // The controller's own winner and loser lines (the result panel shows its own).
    std::string winnerName, loserName;
    const Runtime::Sprite* winnerPhoto = nullptr;
    const Runtime::Sprite* loserPhoto = nullptr;
    int winnerAmount = 0;
    bool isLosePanelShown = false, isWinPanelShown = false;
    bool isCancelReported = false;
    // The hosted upload has not been answered for a while: the panel shows what this device
    // knows, with the still-sending line, until the verdict replaces it.
    bool resultStillSending = false;

    // --- presence of the opponent ---
    static constexpr float AbsenceAllowance = 60;  // s, for the whole match
    float playerDiedTimer = AbsenceAllowance;      // what is left of the allowance
    bool syncNow = false;
    bool isOponentAlive = true;
    double lastTime = -1e9;  // when the last beacon came; never yet
    bool AbsenceWaitRunning() const { return playerDeadTimer_ != 0; }
    void OnApplicationPause(bool paused) override;

    // --- a match taken up again after this device's app stopped in it (resume/GameResume.cpp) ---
    // Game seconds to wait for the other device's answer, and between asks; an answer is
    // given at most once in AnswerEverySeconds (it is the largest message of a match).
    static constexpr float ResumeAnswerSeconds = 20;
    static constexpr float ResumeAskSeconds = 2;
    static constexpr float AnswerEverySeconds = 5;
    // Waiting for the other device's answer: the board waits, and nothing of the match is
    // acted on or journaled until the answer is taken (every event before it is in it).
    bool Resuming() const { return resuming_; }
    // The match went on from the other device's answer (at that turn).
    bool Resumed() const { return resumed_; }

    // --- a recorded match watched again (watch/GameWatch.cpp) ---
    // The screen shows a match it does not play: both players' events as the record holds
    // them, the watched player's as this screen's own (blue). Nothing is sent or reported, and
    // no turn, timer, beacon or presence check of its own runs.
    bool Watching() const { return startKind_ == MatchStart::Kind::Watched; }
    // Its Start has run: it takes the position and the events.
    bool WatchReady() const { return watchReady_; }
    // One event of the match, `own` when the watched player sent it; `after` is the match as
    // the rules have it once the event is read, seen from the watched player (blue).
    void WatchEvent(bool own, const MatchEvent::Any& event, const Rules::MatchState& after);
    // The position at once, on a scene just loaded: tokens, lives, captures, the turn, the dice.
    void WatchPosition(const Rules::MatchState& s);
    // The result panel the watched player's device ended with (`o` seen from that player).
    void WatchResult(const Rules::Outcome& o);

    // The board, lives and captures as this screen shows them, on one line:
    // "BM1@56 BM2(yard) ... GM4@3; lives 5 2; took 1 lost 3".
    std::string DescribeBoard() const;

    // --- turn cycle (own turns) ---
    void MyTurn();
    void RoolTheDice();
    void TransferTurnToNextPlayer();
    void TokenInteractableSwitch(bool value);
    void AllLocalMarkerSpikeRollingAnimation(bool on);

    // --- eligibility, for the dice value d ---
    bool IsOpenMovable(const Marker& t, int d) const;
    bool isAnyMarkerOpen() const;
    bool isAnyMarkerClosed() const;
    bool isAnyMarkerMovementPossible(int d) const;
    std::vector<Marker*> MarkersWhereMovementIsPossible(int d) const;
    bool Overlaps(const Marker& t, int d) const;
    bool isOverlappingExist(int d) const;
    // Whether a tap may move this local token with d (barred tokens wait out the turn).
    bool MayMove(const Marker& t, int d) const;

    // --- the position as the rules read it (GameRules.cpp) ---
    // The tokens where the scene has them, each square's in its arrival order.
    Rules::BoardState RulesBoard() const;
    // The local player's turn: its six count and the tokens barred by the re-roll rule.
    Rules::Turn RulesTurn() const;
    Rules::TokenRef RefOf(const Marker& m) const;
    Marker* TokenOf(Rules::TokenRef t) const;

    // --- board mechanics ---
    void scalingOnOverlapping(Runtime::Node& square);
    void Revertscaling(Marker& token, Runtime::Node& square);
    Box& BoxOf(Runtime::Node& square) const;
    const std::vector<Runtime::Node*>& PathOf(const Marker& m) const;
    void PlayTrail(bool blue, int index, bool animate);
    Runtime::Node* YardSlotOf(const Marker& m) const;
    void ShowCaptureCounts();

    // --- timer and lives ---
    void TimerReset();
    void DeductionOfLife(int chance);
    // A timed-out turn's life: the icon, the event and the count.
    void LoseLife();
    void TimeExhaustFunc();
    static void ApplyRingColour(Runtime::Image& ring, float fill);

    // --- outcome: deciding, reporting and the replies ---
    void GameWinnerDeclare(const std::string& reason);
    void OnClickQuit();
    void SendGameWinAPI(const std::string& reason);
    void SendGameLossAPI(bool isMoveExhausted, const std::string& reason);
    void OnZVGameResultResponse(const HostedVerdict& r, bool isMoveExhausted, const std::string& reason);
    void OnGameWinResponse(const StoreResultReply& r);
    void OnGameLossResponse(const StoreResultReply& r, bool isMoveExhausted);
    void OnGameStatusResponse(const GameStatusReply& r, bool fromTimerEnd, const std::string& reason);
    void GameStatusWinner(const std::string& reason);
    void GameStatusLoser();
    void UpdateLostPanel();
    void CheckGameStatusAfterTimeCompletion(const std::string& reason);
    // Seconds the status query after the spent allowance (and then the win report) may go
    // unanswered before the device acts on what it knows.
    static constexpr float StatusReplySeconds = 10;
    void CancelCurrentGame();
    void CancelGame();
    // Leaves the match for the home scene.
    void BackBtn_Function();
    // Raised when the match is abandoned: the active match screen leaves the match.
    static Runtime::Event<>& onGameAbandoned();

    // --- presentation ---
    // The controller's pop animation: 1 pops the panel in behind BlackPanel, 0 pops it out
    // and leaves it visible at scale 0. Start it on the controller.
    Runtime::Routine Animate_Func(Runtime::Node* panel, int mode);
    // "self" or "Opp": fills that player's profile pop-up and pops it in.
    void showProfile(const std::string& player);
    // Slides the exit panel out when it is shown, in when it is hidden.
    void SlideExitPanel();
    void OpenExitPanel();

    // --- room events ---
    void Raise(std::uint8_t code, const EventValue& content);
    template <class E>
    void Raise(const E& event) {
        Raise(E::Code, Content(event));
    }
    void OnRoomEvent(const ReceivedEvent& e);
    // Keeps an event that changes the match in the device's journal (engine/resume/MatchJournal.h).
    void Journal(std::int32_t sender, std::uint8_t code, const EventValue& content);
    // Opponent moves are replayed one after the other, and an own turn that arrives while
    // one is still playing starts when it is done, so both boards see moves in one order.
    void QueueReplay(Marker& m, int dice);
    bool ReplayBusy() const { return replayRunning_ || !replays_.empty(); }
    bool AnyMoveInProgress() const;
    // Something of the turn still to happen by itself: a roll showing, a move, a replay,
    // an automatic tap or hand-over waiting. False while the game waits for a player.
    bool Busy() const;

protected:
    std::vector<Runtime::WiredField> DeclaredFields() const override;  // GameControllerFields.cpp
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Marker;
    Runtime::Routine RollRoutine();
    Runtime::Routine AutoMoveAfterTimeOut();
    Runtime::Routine TimeExhaustRoutine();
    Runtime::Routine ShowOpponentDice(int d);
    Runtime::Routine RunReplays();
    Runtime::Routine StartTurnAfterReplays();
    Runtime::Routine TrailRoutine(Runtime::Image* trail);
    Runtime::Routine ExitPanelSlide();
    void ShowPlayers();
    void WireButtons();
    void TapLater(Marker* m, float seconds);
    void PassLater(float seconds);
    void TimerTick();
    void ShowDiceFace(int d);
    void SlideTurnIndicator(float x);
    void AnimateLifeIcon(Runtime::Node* icon);
    void OnMarkerMoveFinished(Marker& m, const Rules::MoveResult& move);
    // After the own roll of d has shown: the tokens offered, a move made by itself, or the pass.
    void OfferMoveAfterRoll(int d);
    void ReceivedResult(const Rules::Outcome& outcome, std::uint8_t code);
    void Note(PlayEntry entry);
    void ShowResult(GameResultState state, const std::string& reason);
    void ShowLost(bool isMoveExhausted, const std::string& reason);
    void ShowWon();
    void ShowAbandoned();
    void ShowUnderReview(bool isMoveExhausted, const std::string& message);
    void ReportCancellation();
    void ShowStillSending();
    void EndOfWaitUnanswered(const std::string& reason);
    int statusQueries_ = 0, endOfWaitQuery_ = 0;
    void OnBeacon();
    void CheckOpponentPresence();
    void StopAbsenceWait();
    Runtime::Routine AbsenceWait();
    Runtime::RoutineId playerDeadTimer_ = 0;

    // Taking the match up again.
    void BeginResume();
    void OnSync(const MatchEvent::SyncOponentOnAlive& sync);
    void AnswerAsk();
    void TakeUp();
    // Puts the tokens, lives and counters where the resumed match has them; false when the
    // board the scene then holds is not the one the rules reached.
    bool PlaceResumed(const Rules::ResumedMatch& r);
    // The same for a position seen from this device (its tokens blue), on a board whose
    // tokens are all in their yards: resumed, or watched.
    bool PlacePosition(const Rules::BoardState& view, const Rules::PlayerRecord& own, const Rules::PlayerRecord& theirs,
                       int turn);
    void GoOnResumed(const Rules::ResumedMatch& r, const LoggedEvent* deciding);
    void ShowTurnOf(bool local);
    void GiveUpResume(const std::string& why);
    MatchStart::Kind startKind_ = MatchStart::Kind::Fresh;
    // Watching: set up; and the rolls of the watched player shown, so that a roll's
    // markings come only while it is still the last one.
    bool watchReady_ = false;
    int watchedRolls_ = 0;
    Runtime::Routine ShowOwnDice(int d, bool offer);
    void ShowWatchedTurn(const Rules::MatchState& s);
    std::string startWhy_;
    bool resuming_ = false, resumed_ = false;
    std::vector<LoggedEvent> answer_;
    int answerParts_ = 0, nextPart_ = 0;
    std::int32_t answerFirst_ = 0;
    double answeredAt_ = -1e9;

    struct PendingReplay {
        Marker* marker;
        int dice;
    };
    std::deque<PendingReplay> replays_;
    bool replayRunning_ = false;
    bool turnWaiting_ = false;
    bool rolling_ = false;
    bool autoMovePending_ = false;
    int ownTurns_ = 0;  // own turns begun, so a late automatic step knows its turn is over
    RoomLink* listening_ = nullptr;
    Runtime::Event<const ReceivedEvent&>::Id listener_ = 0;
    Runtime::Handle<Runtime::Node> playerLeft_, blueCrown_, greenCrown_;
    Runtime::RoutineId exitSlide_ = 0;
    Runtime::TweenRef exitMove_;
    Runtime::Event<>::Id myTurnListener_ = 0;
    Runtime::Event<>::Id abandonedListener_ = 0;
    EventValue timerValue_ = Content(MatchEvent::Timer{0});  // reused every frame of the own turn
    const EventValue& timerValue() const { return timerValue_; }
    EventValue beaconValue_;  // the presence beacon's content, the same every time
};

}  // namespace Com::Zorvani::Pavrelo
