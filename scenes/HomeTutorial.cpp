// The first-run tutorial of the home screen: thirteen pages, each a picture made of the
// game's own art over a title and a line of text.
#include <functional>
#include <vector>

#include "home/Tutorial.h"
#include "scenes/HomeArt.h"
#include "scenes/HomeShellParts.h"
#include "scenes/LudoArt.h"

namespace Com::Zorvani::Pavrelo::Scenes::HomeParts {

using Runtime::Color;
using Runtime::Handle;
using Runtime::Node;
using Runtime::Text;
using Runtime::Vector2;

namespace {

// Adds one image to a page's art group. The position is relative to the centre of that group, and
// parts that overlap rely on the order of the calls: what should lie on top is added last.
void Picture(Node& art, const std::string& sprite, Vector2 pos, Vector2 size, Color tint = Color::White()) {
    Kit::Image(art, "Part", sprite, {pos, size}, {tint});
}

// One tutorial page. The strings are literals, so plain pointers are enough. The art is a function
// and not a finished node, because the group it draws into exists only once BuildTutorial has made
// the page.
struct Page {
    const char* title;
    const char* text;
    std::function<void(Node&)> art;
};

// The order here is the order of the pages on screen. The lambdas capture nothing: L and H are
// namespace aliases, so they can be used inside without a capture.
std::vector<Page> Pages() {
    namespace L = LudoArt;
    namespace H = HomeArt;
    return {
        {"Welcome to Ludo Quorra",
         "Race your four tokens round the board and bring them all home before your opponent does.",
         [](Node& a) { Picture(a, H::Emblem, {}, {360, 360}); }},
        {"Your colour", "You always play blue. On your screen the opponent's tokens are green.",
         [](Node& a) {
             // Gives blue tokens at -220 and -110 and green ones at 110 and 220, two pairs
             // mirrored about the centre.
             for (int i = 0; i < 2; ++i) {
                 Picture(a, L::Token, {-220.f + 110 * i, 0}, {100, 100}, L::Blue);
                 Picture(a, L::Token, {110.f + 110 * i, 0}, {100, 100}, L::Green);
             }
         }},
        {"Roll the dice", "When it is your turn, tap your dice to roll it.",
         [](Node& a) { Picture(a, L::DiceFace(true, 3), {}, {220, 220}); }},
        {"Six to start", "A token leaves its yard only on a six, and a six gives you another roll.",
         [](Node& a) {
             Picture(a, L::DiceFace(true, 6), {-120, 0}, {200, 200});
             Picture(a, L::Token, {140, 0}, {130, 130}, L::Blue);
         }},
        {"Move a token", "Tap the token you want to move by the number you rolled.",
         [](Node& a) {
             // Tiles sit at -240, -120, 0, 120 and 240. Being 110 wide they leave gaps of 10. The
             // token on the first and the trail on the last show a move of four squares.
             for (int i = 0; i < 5; ++i) Picture(a, L::Tile, {-240.f + 120 * i, 0}, {110, 110});
             Picture(a, L::Token, {-240, 0}, {90, 90}, L::Blue);
             Picture(a, L::Trail, {240, 0}, {90, 90}, L::Blue);
         }},
        {"Capture", "Land on an opponent's token to send it back to its yard, then roll again.",
         [](Node& a) {
             // The tokens are 130 wide but only 60 apart across, so they overlap on the one tile.
             // Blue comes last to lie over the captured green.
             Picture(a, L::Tile, {0, 0}, {200, 200});
             Picture(a, L::Token, {-30, -20}, {130, 130}, L::Green);
             Picture(a, L::Token, {30, 20}, {130, 130}, L::Blue);
         }},
        {"Safe squares", "A token on a star square cannot be captured.",
         [](Node& a) {
             Picture(a, L::SafeTile, {}, {220, 220});
             Picture(a, L::Star, {}, {120, 120});
         }},
        {"Mind the clock", "A turn lasts 15 seconds. Run out of time and you lose a life; lose all five and the match.",
         [](Node& a) {
             Picture(a, L::Ring, {0, 40}, {200, 200}, L::Green);
             // One disc for each of the five lives named in the text, so the loop bound and the
             // text must change together.
             for (int i = 0; i < 5; ++i) Picture(a, L::Disc, {-160.f + 80 * i, -120}, {56, 56}, L::Green);
         }},
        {"Bring them home", "The first player with all four tokens in the centre wins the match.",
         [](Node& a) {
             Picture(a, H::Emblem, {-120, 0}, {240, 240});
             Picture(a, L::Crown, {150, 0}, {180, 180});
         }},
        {"Coins", "Every match has a stake in coins. Win it and the pot is yours.",
         [](Node& a) {
             // The remainder lifts only the middle coin, giving heights 0, 10 and 0. A step of 130
             // with coins 150 wide makes neighbours overlap by 20.
             for (int i = 0; i < 3; ++i) Picture(a, H::CoinIcon, {-130.f + 130 * i, 10.f * (i % 2)}, {150, 150});
         }},
        {"Spin the wheel", "Spin the wheel each day for free coins.",
         [](Node& a) { Picture(a, H::SpinIcon, {}, {280, 280}); }},
        {"Dizud Eroz", "Turn your coins into Dizud Eroz and exchange them for gift vouchers.",
         [](Node& a) {
             Picture(a, H::CoinIcon, {-150, 0}, {140, 140});
             Picture(a, H::GiftIcon, {0, 0}, {100, 100});
             Picture(a, H::DizudIcon, {150, 0}, {160, 160});
         }},
        {"Your profile", "Tap your picture to choose one of ten avatars and see your wins.",
         [](Node& a) {
             // Picks avatars 1, 4 and 7. Numbering starts at 1, hence the added one.
             for (int i = 0; i < 3; ++i) Picture(a, H::Avatar(i * 3 + 1), {-200.f + 200 * i, 0}, {170, 170});
         }},
    };
}

}  // namespace

void BuildTutorial(Node& layer) {
    // The pages name LudoArt sprites, so these are registered before any picture is built.
    LudoArt::RegisterSprites();
    Kit::PanelPart panel =
        Kit::Panel(layer, "Tutorial", {.size = {920, 1240}, .backdrop = Kit::PanelStyle::Backdrop::Around, .hidden = false});
    Node& card = panel.card;
    auto& view = panel.node.AddComponent<Tutorial>();
    const std::vector<Page> pages = Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Each page is as large as the card and centred on it, so positions inside a page are also
        // positions on the card.
        Node& page = Kit::Group(card, "Page" + std::to_string(i), {{}, {920, 1240}});
        Kit::Text(page, "Title", pages[i].title, {{0, 500}, {820, 90}},
                  {.size = Kit::Style().type.title, .bold = true, .color = Kit::Style().colour.accent});
        pages[i].art(Kit::Group(page, "Art", {{0, 170}, {820, 460}}));
        Kit::Text(page, "Text", pages[i].text, {{0, -200}, {780, 240}});
        // Only the first page starts visible. Pages are pushed in order, so a page's index in
        // Screens matches its place in Pages().
        page.SetActive(i == 0);
        view.Screens.push_back(Handle<Node>(&page));
    }
    // The buttons hang on the card and not on a page, so they stay when the page changes.
    view.Skip_Btn = Kit::Button(card, "Skip_Btn", "Skip", {-220, -500}, Face(HomeArt::CardColour, {320, 110}));
    view.Next_Btn = Kit::Button(card, "Next_Btn", "Next", {220, -500}, Face(Kit::Style().colour.go, {320, 110}));
    // Reaches from -210 to 210 in the same row as Skip and Next, which it would cover in part. It
    // therefore starts hidden and must not be shown together with them.
    auto finish = Kit::Button(card, "Finish_Btn", "Let's play", {0, -500}, Face(Kit::Style().colour.go, {420, 110}));
    finish.node.SetActive(false);
    view.Finish_Btn = finish;
}

}  // namespace Com::Zorvani::Pavrelo::Scenes::HomeParts
