#include "scenes/MatchHud.h"

#include <string>
#include <vector>

#include "engine/FlipBook.h"
#include "engine/GameController.h"
#include "engine/UIGameScreen.h"
#include "runtime/tweens/TweenManager.h"
#include "kit/Kit.h"
#include "scenes/LudoArt.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Color;
using Runtime::Image;
using Runtime::Node;
using Runtime::Text;
using Runtime::Vector2;
namespace Art = LudoArt;

namespace {

// A card is 1040 x 260: the picture at one end, the dice near the other, the lines between.
constexpr Vector2 CardSize{1040, 260};
constexpr float CardY = 680;        // the own card below the board, the opponent's above
constexpr float PictureX = 400;     // towards the card's own end
constexpr float DiceX = 280;        // towards the other end
constexpr float InfoWidth = 480;    // the column of name, stake, lives and captures

// Bobs a node up and back every 0.25 s for as long as it lives (shown or not).
class Bobbing : public Runtime::Behaviour {
public:
    Runtime::Vector3 offset{-5, 20, 0};

protected:
    void Awake() override {
        Runtime::Tween::LocalMove(node(), node().LocalPosition() + offset, 0.25f)
            .SetEase(Runtime::Ease::InOutSine)
            .SetLoops(-1, Runtime::LoopType::Yoyo);
    }
};

Text& Line(Node& parent, const std::string& name, float left, float y, float width, const std::string& text,
           int fontSize, Color color) {
    Text& t = Kit::Text(parent, name, text, {{left + width / 2, y}, {width, fontSize * 1.4f}}, {fontSize, false, color}).text;
    t.alignment = Text::Align::MiddleLeft;
    t.wrap = false;
    return t;
}

void LifeRow(Node& parent, Vector2 pos, std::vector<Node*>& icons) {
    Node& row = Kit::Group(parent, "Lives", {pos, {260, 44}});
    for (int i = 0; i < 5; ++i) {
        Node& icon = Kit::Group(row, "Life" + std::to_string(i + 1), {{-104.f + 52.f * i, 0}, {40, 40}});
        Kit::Face(icon, Art::Disc, {Art::Green});
        icons.push_back(&icon);
    }
}

// A small token of a colour beside a capture count.
void TokenMark(Node& parent, const std::string& name, Vector2 pos, Color colour) {
    Node& mark = Kit::Group(parent, name, {pos, {30, 30}});
    Kit::Face(mark, Art::Token, {colour});
}

struct Card {
    Node* root;
    Node* timer;
    Image* ring;
};

// One player's card. The own card shows the blue tokens' side, the opponent's the green.
Card PlayerCard(Node& hud, bool self, GameController& gc) {
    Node& card = Kit::Group(hud, self ? "SelfPanel" : "OppPanel", {{0, self ? -CardY : CardY}, CardSize});
    Kit::Face(Kit::Group(card, "Card", {{}, CardSize}), Art::Card, {Art::CardColour});
    const float end = self ? -1 : 1;  // the side of the card the picture sits on
    const Color own = self ? Art::Blue : Art::Green, other = self ? Art::Green : Art::Blue;

    Node& picture = Kit::Group(card, "Picture", {{end * PictureX, 0}, {150, 150}});
    (self ? gc.SelfImage : gc.PlayerAvatarOppImage) = &Kit::Face(picture, Art::DefaultPicture, {Color::White(), true});
    (self ? gc.ShowSelfProfile_Btn : gc.ShowOppProfile_Btn) = &picture.AddComponent<Runtime::Button>();
    Node& timer = Kit::Group(card, self ? "SelfTimer" : "OppTimer", {{end * PictureX, 0}, {190, 190}});
    auto& ring = Kit::Face(timer, Art::Ring, {{0, 1, 0, 1}});
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    Node& crown = Kit::Group(card, self ? "BlueCrown" : "GreenCrown", {{end * PictureX, 112}, {90, 90}});
    Kit::Face(crown, Art::Crown, {Color::White()});
    crown.SetActive(false);
    (self ? gc.BlueCrown : gc.GreenCrown) = &crown;

    // The lines: name; stake (and the own coin balance); lives; captures.
    const float left = self ? -290 : -190;
    Text& name = Line(card, "Name", left, 84, InfoWidth, "", 40, Color::White());
    name.bold = true;
    (self ? gc.SelfName : gc.OppName) = &name;
    Line(card, "StakeCaption", left, 30, 100, "Stake", 28, Art::Caption);
    Kit::Face(Kit::Group(card, "StakeCoin", {{left + 120, 30}, {32, 32}}), Art::Coin, {Color::White()});
    (self ? gc.SelfBet : gc.OppBet) = &Line(card, "Bet", left + 145, 30, 115, "0", 32, Art::Yellow);
    if (self) {
        Line(card, "CoinsCaption", left + 265, 30, 95, "Coins", 28, Art::Caption);
        gc.BalanceCoin_txt = &Line(card, "Balance", left + 360, 30, 125, "0", 32, Color::White());
    }
    LifeRow(card, {left + 124, -24}, self ? gc.PlayerGreenLife : gc.OpponentGreenLife);
    Line(card, "CapturesCaption", left, -78, 130, "Captures", 28, Art::Caption);
    TokenMark(card, "CapturedMark", {left + 150, -78}, other);
    Text& captured = Line(card, "Captured", left + 172, -78, 60, "0", 32, Color::White());
    TokenMark(card, "GotCapturedMark", {left + 250, -78}, own);
    Text& gotCaptured = Line(card, "GotCaptured", left + 272, -78, 60, "0", 32, Art::Red);
    (self ? gc.SelfTokenCapture : gc.OppTokenCapture) = &captured;
    (self ? gc.SelfTokenGotCapture : gc.OppTokenGotCapture) = &gotCaptured;
    return {&card, &timer, &ring};
}

void Dice(Node& selfCard, Node& oppCard, GameController& gc) {
    for (int v = 1; v <= 6; ++v) {
        gc.DiceSprites.push_back(Art::DiceFace(true, v));
        gc.GreenDiceSprites.push_back(Art::DiceFace(false, v));
    }
    std::vector<std::string> blur;
    for (int f = 1; f <= Art::DiceBlurFrames; ++f) blur.push_back(Art::DiceBlur(f));
    auto rolling = [&blur](Node& dice) -> Node& {
        Node& roll = Kit::Group(dice, "Rolling", {{}, {150, 150}});
        Kit::Face(roll, blur[0], {Color::White()});
        roll.AddComponent<FlipBook>().frames = blur;
        roll.SetActive(false);
        return roll;
    };

    Node& dice = Kit::Group(selfCard, "DiceButton", {{DiceX, 0}, {150, 150}});
    gc.BlueDice_Img = &Kit::Face(dice, Art::DiceFace(true, 6), {Color::White(), true});
    gc.DiceButton = &dice.AddComponent<Runtime::Button>();
    gc.BlueDiceAnime = &rolling(dice);
    Node& arrow = Kit::Group(selfCard, "Arrow", {{DiceX, 120}, {60, 60}});
    Kit::Face(arrow, Art::Star, {Art::Yellow});
    arrow.AddComponent<Bobbing>();
    arrow.SetActive(false);
    gc.ArrowAnime = &arrow;

    Node& greenDice = Kit::Group(oppCard, "GreenDice", {{-DiceX, 0}, {150, 150}});
    gc.GreenDice_Img = &Kit::Face(greenDice, Art::DiceFace(false, 6), {Color::White()});
    gc.GreenDiceAnime = &rolling(greenDice);
}

// Help, settings and exit, in a column at the far end of the own card.
void ScreenButtons(Node& selfCard, GameController& gc) {
    const Color face = Kit::Style().colour.switchBox;
    gc.Help_Btn = &Kit::Button(selfCard, "Help_Btn", "?", {455, 84}, Kit::RoundButton(face, {72, 72}, 40)).button;
    gc.InGameSettings_Btn =
        &Kit::Button(selfCard, "InGameSettings_Btn", "\u2699", {455, 0}, Kit::RoundButton(face, {72, 72}, 40)).button;
    gc.ExitPanel_Btn =
        &Kit::Button(selfCard, "ExitPanel_Btn", "\u2715", {455, -84}, Kit::RoundButton(Art::Red, {72, 72}, 36)).button;
}

}  // namespace

Node& BuildHud(Node& root, GameController& gc) {
    Node& hud = root.CreateChild("Hud");
    hud.rect.sizeDelta = {1080, 1920};
    Card self = PlayerCard(hud, true, gc);
    Card opp = PlayerCard(hud, false, gc);
    gc.SelfTimer = self.timer;
    gc.SelffillImg = self.ring;
    gc.OppTimer = opp.timer;
    gc.OppfillImg = opp.ring;
    gc.DefaultImage = Runtime::Resources::Device().Load(Art::DefaultPicture);
    Dice(*self.root, *opp.root, gc);
    ScreenButtons(*self.root, gc);

    // The player's own avatar, a badge on the own picture.
    Node& badge = Kit::Group(*self.root, "AvatarBadge", {{-PictureX + 62, -62}, {60, 60}});
    auto& screen = hud.AddComponent<UIGameScreen>();
    screen.Local_player_image = &Kit::Face(badge, Art::Avatar(1), {Color::White()});

    // The turn indicator runs along a strip between the board and the own card.
    Node& bar = Kit::Group(hud, "TurnBar", {{0, -520}, {1000, 40}});
    Node& passer = Kit::Group(bar, "TurnIndicator", {{-465, 0}, {40, 40}});
    Kit::Face(passer, Art::Star, {Art::Yellow});
    gc.turnPasser = &passer;

    Node& notice = Kit::Group(hud, "TimeExhausted", {{0, 0}, {760, 220}});
    Kit::Face(notice, Art::Panel, {Color::Hex(0x222c3c, 0.95f)});
    Kit::Text(notice, "Message", "Time up! Your move was played for you.", {{}, {700, 180}}, {40});
    notice.SetActive(false);
    gc.TimeExhaustPanel = &notice;

    Node& left = Kit::Group(hud, "PlayerLeft", {{0, 300}, {760, 160}});
    Kit::Face(left, Art::Panel, {Color::Hex(0x8e44ad)});
    Kit::Text(left, "Message", "Your opponent left the match", {{}, {700, 140}}, {40});
    left.SetActive(false);
    gc.PlayerLeft = &left;

    Node& black = Kit::Group(hud, "BlackPanel", {{}, {1080, 1920}});
    Kit::Face(black, Art::Panel, {{0, 0, 0, 0.6f}, true});
    black.SetActive(false);
    gc.BlackPanel = &black;
    return hud;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
