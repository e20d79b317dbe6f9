#include "scenes/MatchHud.h"

#include <string>
#include <vector>

#include "engine/FlipBook.h"
#include "engine/GameController.h"
#include "engine/UIGameScreen.h"
#include "runtime/tweens/TweenManager.h"
#include "kit/Kit.h"
#include "scenes/LudoArt.h"
#include "scenes/MatchMotion.h"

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

Text& Line(Node& parent, const std::string& name, float left, float y, float width, const std::string& text,
           int fontSize, Color color) {
    Text& t = Kit::Text(parent, name, text, {{left + width / 2, y}, {width, fontSize * 1.4f}}, {fontSize, false, color}).text;
    t.alignment = Text::Align::MiddleLeft;
    t.wrap = false;
    return t;
}

// Five hearts in the player's colour; a lost one shrinks away and leaves its outline.
void LifeRow(Node& parent, Vector2 pos, Color colour, std::vector<Node*>& icons) {
    Node& row = Kit::Group(parent, "Lives", {pos, {260, 44}});
    for (int i = 0; i < 5; ++i) {
        const Vector2 at{-104.f + 52.f * i, 0};
        Kit::Face(Kit::Group(row, "Lost" + std::to_string(i + 1), {at, {42, 42}}), Art::HeartEmpty, {Color::White()});
        Node& icon = Kit::Group(row, "Life" + std::to_string(i + 1), {at, {42, 42}});
        Kit::Face(icon, Art::Heart, {Art::Tint(colour, 0.15f)});
        icons.push_back(&icon);
    }
}

// A small pawn of a colour beside a capture count.
void TokenMark(Node& parent, const std::string& name, Vector2 pos, bool blue) {
    Node& mark = Kit::Group(parent, name, {pos, {36, 36}});
    Kit::Face(mark, Art::PawnOf(blue), {Color::White(), true});
}

struct Card {
    Node* root;
    Node* timer;
    Image* ring;
};

// One player's card. The own card shows the blue tokens' side, the opponent's the green.
Card PlayerCard(Node& hud, bool self, GameController& gc) {
    Node& card = Kit::Group(hud, self ? "SelfPanel" : "OppPanel", {{0, self ? -CardY : CardY}, CardSize});
    const float end = self ? -1 : 1;  // the side of the card the picture sits on
    const Color own = self ? Art::Blue : Art::Green;
    // Lit while it is this player's turn: a gold frame round the card and a tag by the picture.
    Node& frame = Kit::Group(card, "TurnFrame", {{}, {CardSize.x + 16, CardSize.y + 16}});
    Kit::Face(frame, Art::Card, {Art::Yellow});
    frame.AddComponent<Pulse>().low = 0.45f;
    Kit::Face(Kit::Group(card, "Card", {{}, CardSize}), Art::Card, {Art::CardColour});
    // A halo behind the picture and its timer ring while it is this player's turn.
    Node& halo = Kit::Group(card, "TurnHalo", {{end * PictureX, 0}, {270, 270}});
    Kit::Face(halo, Art::Glow, {Art::Yellow});
    halo.AddComponent<Pulse>().low = 0.25f;
    // The picture's frame in the player's board colour.
    Kit::Face(Kit::Group(card, "PictureFrame", {{end * PictureX, 0}, {166, 166}}), Art::Disc, {own});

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
    const Kit::TypeSizes& type = Kit::Style().type;
    Text& name = Line(card, "Name", left, 84, InfoWidth, "", type.name, Color::White());
    name.bold = true;
    (self ? gc.SelfName : gc.OppName) = &name;
    Line(card, "StakeCaption", left, 30, 100, "Stake", type.caption, Art::Caption);
    Kit::Face(Kit::Group(card, "StakeCoin", {{left + 112, 30}, {34, 34}}), Art::Coin, {Color::White()});
    (self ? gc.SelfBet : gc.OppBet) = &Line(card, "Bet", left + 136, 30, 95, "0", type.value, Art::Yellow);
    if (self) {
        Line(card, "CoinsCaption", left + 240, 30, 130, "Balance", type.caption, Art::Caption);
        Kit::Face(Kit::Group(card, "BalanceCoin", {{left + 378, 30}, {34, 34}}), Art::Coin, {Color::White()});
        gc.BalanceCoin_txt = &Line(card, "Balance", left + 402, 30, 90, "0", type.value, Color::White());
    }
    LifeRow(card, {left + 124, -24}, own, self ? gc.PlayerGreenLife : gc.OpponentGreenLife);
    Line(card, "LivesCaption", left + 262, -24, 100, "Lives", type.caption, Art::Caption);
    // Captures: crossed swords and the opponent's pawn for those taken, the own pawn for those lost.
    Kit::Face(Kit::Group(card, "CapturesIcon", {{left + 18, -78}, {36, 36}}), Art::Sword, {Color::White()});
    Line(card, "CapturesCaption", left + 44, -78, 80, "Took", type.caption, Art::Caption);
    TokenMark(card, "CapturedMark", {left + 142, -78}, !self);
    Text& captured = Line(card, "Captured", left + 164, -78, 60, "0", type.value, Color::White());
    Line(card, "GotCapturedCaption", left + 222, -78, 70, "Lost", type.caption, Art::Caption);
    TokenMark(card, "GotCapturedMark", {left + 300, -78}, self);
    Text& gotCaptured = Line(card, "GotCaptured", left + 322, -78, 60, "0", type.value, Art::Red);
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
    // Shown while the dice waits for this player: a halo behind it and a bobbing arrow above.
    Node& arrow = Kit::Group(selfCard, "Arrow", {{DiceX, 0}, {60, 60}});
    Node& halo = Kit::Group(arrow, "Halo", {{}, {250, 250}});
    Kit::Face(halo, Art::Glow, {Art::Yellow});
    halo.AddComponent<Pulse>().low = 0.3f;
    Node& pointer = Kit::Group(arrow, "Pointer", {{0, 118}, {56, 56}});
    Kit::Face(pointer, Art::Pointer, {Color::White()});
    pointer.AddComponent<Bobbing>();
    arrow.SetSiblingIndex(dice.SiblingIndex());
    arrow.SetActive(false);
    gc.ArrowAnime = &arrow;

    Node& greenDice = Kit::Group(oppCard, "GreenDice", {{-DiceX, 0}, {150, 150}});
    gc.GreenDice_Img = &Kit::Face(greenDice, Art::DiceFace(false, 6), {Color::White(), true});
    gc.GreenDiceAnime = &rolling(greenDice);
}

// Help, settings and exit, in a column at the far end of the own card.
void ScreenButtons(Node& selfCard, GameController& gc) {
    const Color face = Kit::Style().colour.switchBox;
    gc.Help_Btn = &Kit::Button(selfCard, "Help_Btn", "?", {455, 84}, Kit::RoundButton(face, {72, 72}, 40)).button;
    gc.InGameSettings_Btn =
        &Kit::Button(selfCard, "InGameSettings_Btn", "\u2699", {455, 0}, Kit::RoundButton(face, {72, 72}, 40)).button;
    gc.ExitPanel_Btn =
        &Kit::Button(selfCard, "ExitPanel_Btn", Kit::Style().close.glyph, {455, -84},
                     Kit::RoundButton(Kit::Style().colour.stop, {72, 72}, 52)).button;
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

    // The controller slides the turn indicator along a strip; what players see of the turn is
    // the card's frame and the tag by the picture of the player on turn.
    Node& bar = Kit::Group(hud, "TurnBar", {{0, -520}, {1000, 40}});
    Node& passer = Kit::Group(bar, "TurnIndicator", {{-465, 0}, {40, 40}});
    gc.turnPasser = &passer;
    auto& marks = hud.AddComponent<TurnMarks>();
    marks.ownYard = gc.blueregionAnimatorObject;
    marks.otherYard = gc.greenRegionAnimationObject;
    for (auto [card, self] : {std::pair{self.root, true}, std::pair{opp.root, false}}) {
        Node* frame = card->Find("TurnFrame");
        Node* halo = card->Find("TurnHalo");
        // The tag sits on the card's edge nearest the board, under its picture.
        const float edge = self ? CardSize.y / 2 : -CardSize.y / 2;
        Node& tag = Kit::Group(*card, "TurnTag", {{(self ? -1 : 1) * PictureX, edge}, {190, 46}});
        Kit::Face(tag, Art::Panel, {Art::Yellow});
        Kit::Text(tag, "Text", self ? "Your turn" : "Their turn", {{}, {180, 40}},
                  {Kit::Style().type.caption, true, Kit::Style().colour.card});
        (self ? marks.own : marks.other) = {frame, halo, &tag};
    }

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
