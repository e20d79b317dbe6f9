// The leaderboard panels, drawn with the panel kit. Node names are the names of the fields
// that hold them.
#include "scenes/LeaderboardPanels.h"

#include "home/UiUtilities.h"
#include "kit/Kit.h"
#include "kit/Modal.h"
#include "leaderboard/Gift_LeaderBoard.h"
#include "leaderboard/LeaderBoardInfo.h"
#include "leaderboard/LeaderBoardPanelView.h"
#include "leaderboard/ReferAndEarnView.h"
#include "leaderboard/ScreenShare.h"
#include "rewards/Gift.h"
#include "runtime/ui/ListView.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Sprite.h"
#include "scenes/HomeArt.h"
#include "scenes/HomeShellParts.h"
#include "scenes/LudoArt.h"

namespace Com::Zorvani::Pavrelo::Scenes {

using Runtime::Color;
using Runtime::Handle;
using Runtime::Node;
using Runtime::Vector2;
using Align = Runtime::Text::Align;
namespace K = Kit;

namespace {

// Builds four panels on the home layer: the boards, their information, the prizes and the referral
// panel. RegisterArt first registers the sprites they share. BuildBoards then returns its card, on
// which BuildInfo and BuildPrizes put the buttons that open their own panels, while the referral
// panel is opened by a button on the layer itself. Each builder adds a component to its card and
// fills its fields with handles and with functions that make a row or sheet; the nodes those
// return have no parent and belong to the caller.
constexpr const char* TabOn = "Leaders/TabOn";
constexpr const char* TabOff = "Leaders/TabOff";
constexpr const char* GoldTrophy = "Leaders/Gold";
constexpr const char* SilverTrophy = "Leaders/Silver";
constexpr const char* BronzeTrophy = "Leaders/Bronze";
constexpr const char* PlainTrophy = "Leaders/Plain";
constexpr const char* Sheet = "Leaders/Sheet";

void RegisterArt() {
    auto& resources = Runtime::Resources::Device();
    // The first sprite registered doubles as the mark that the whole set is there, so building the
    // scene again does not register it twice. TabOn must therefore stay in the set.
    if (resources.Load(TabOn)) return;
    // The corner defaults to 0.3, which serves the tabs; only the sheet passes its own, 0.08.
    auto shape = [&](const char* path, Runtime::Sprite::Shape form, Color fill, float corner = 0.3f) {
        Runtime::Sprite s;
        s.path = path;
        s.shape = form;
        s.fill = fill;
        s.cornerRadius = corner;
        resources.Register(std::move(s));
    };
    shape(TabOn, Runtime::Sprite::Shape::RoundedRect, Color::Hex(0x5b3a9e));
    shape(TabOff, Runtime::Sprite::Shape::RoundedRect, Color::Hex(0x2a3c6b));
    shape(GoldTrophy, Runtime::Sprite::Shape::Circle, Color::Hex(0xf2c94c));
    shape(SilverTrophy, Runtime::Sprite::Shape::Circle, Color::Hex(0xc9d1dc));
    shape(BronzeTrophy, Runtime::Sprite::Shape::Circle, Color::Hex(0xcd7f32));
    shape(PlainTrophy, Runtime::Sprite::Shape::Circle, Color::Hex(0x3d5a99));
    shape(Sheet, Runtime::Sprite::Shape::RoundedRect, Color::White(), 0.08f);
}

std::vector<std::string> Avatars() {
    std::vector<std::string> avatars;
    for (int i = 1; i <= HomeArt::AvatarCount; ++i) avatars.push_back(HomeArt::Avatar(i));
    return avatars;
}

K::ButtonStyle Small(Vector2 size = {300, 100}) {
    K::ButtonStyle s;
    s.size = size;
    s.fontSize = K::Style().type.smallButton;
    return s;
}
K::ButtonStyle Quiet(Vector2 size = {300, 100}) {
    K::ButtonStyle s = K::PlainButton(K::Style().colour.switchBox, size);
    s.fontSize = K::Style().type.small;
    return s;
}
// The values go in by position, size then bold then colour, so a change in the order of
// TextStyle's fields would break this and the other braced styles here. The default size is looked
// up at each call.
K::TextStyle Caption(int size = K::Style().type.small) { return {size, false, K::Style().colour.caption}; }

// A viewport with a list view of equal rows.
Node& ListBox(Node& parent, const std::string& name, K::Box box, float rowHeight,
              Handle<Runtime::ScrollRect>& scrollOut, Handle<Runtime::ListView>& listOut) {
    // The last two parameters are outputs: the caller's handles are set to the scroll and list
    // made here, so the view reaches both without searching the tree.
    Node& viewport = K::Group(parent, name, box);
    // A clear image that still takes raycasts, so a drag that starts in the gap between rows
    // reaches the viewport.
    auto& mask = viewport.AddComponent<Runtime::Image>();
    mask.color = Color::Clear();
    mask.raycastTarget = true;
    Node& content = viewport.CreateChild("Content");
    auto& scroll = viewport.AddComponent<Runtime::ScrollRect>();
    scroll.content = &content;
    auto& list = viewport.AddComponent<Runtime::ListView>();
    // Rows repeat every rowHeight + 8. With rows of 100 in a box 580 high, five rows take 5 * 100
    // + 4 * 8 = 532 and the sixth starts at 540, so 40 of it shows.
    list.rowHeight = rowHeight;
    list.spacing = 8;
    scrollOut = Handle<Runtime::ScrollRect>(&scroll);
    listOut = Handle<Runtime::ListView>(&list);
    return viewport;
}

// --- the boards ------------------------------------------------------------------------------

std::unique_ptr<Node> BoardRow() {
    // Made for the list view, which is given the row height, so no size or anchors are set here,
    // unlike in the rows of the other panels.
    auto row = std::make_unique<Node>("LeaderBoradItem");
    auto& face = row->AddComponent<Runtime::Image>();
    face.SetSprite(K::Art::Plain);
    face.color = Color::Hex(0x2a3c6b);
    // The face lets touches through to the viewport behind it, so a drag that begins on a row can
    // still scroll the list.
    face.raycastTarget = false;
    auto& item = row->AddComponent<LeaderBoradItem>();
    item.playerRank = K::Text(*row, "playerRank", "", {{-390, 0}, {110, 70}},
                              {K::Style().type.detail, true, K::Style().colour.accent});
    item.playerProfilePic = K::Image(*row, "playerProfilePic", LudoArt::DefaultPicture, {{-280, 0}, {80, 80}});
    item.playerName = K::Text(*row, "playerName", "", {{-20, 0}, {400, 70}},
                              {K::Style().type.small, true, K::Style().colour.text, Align::MiddleLeft});
    item.playerXP = K::Text(*row, "playerXP", "", {{330, 0}, {200, 70}},
                            {K::Style().type.small, true, K::Style().colour.accent, Align::MiddleRight});
    return row;
}

void BuildPodium(Node& card, LeaderBoardPanelView& view) {
    Node& podium = K::Group(card, "Podium", {{0, 380}, {960, 320}});
    // The arrays run by rank, not from left to right: first place stands in the middle and
    // highest, second at -310, third at 310. Groups 280 wide at that distance leave 30 between
    // them.
    const float xs[] = {0, -310, 310}, ys[] = {40, 0, -20};
    const char* trophies[] = {GoldTrophy, SilverTrophy, BronzeTrophy};
    for (std::size_t i = 0; i < 3; ++i) {
        Node& place = K::Group(podium, "Place" + std::to_string(i + 1), {{xs[i], ys[i]}, {280, 300}});
        // The medal is 190 across and the picture over it 160, which leaves a rim of 15 in the
        // rank's colour.
        K::Image(place, "Trophy", trophies[i], {{0, 50}, {190, 190}});
        view.trophyImage[i] = K::Image(place, "trophyImage", LudoArt::DefaultPicture, {{0, 50}, {160, 160}});
        Node& badge = K::Image(place, "Badge", trophies[i], {{70, 120}, {64, 64}}).node;
        K::Text(badge, "Place", std::to_string(i + 1), {{}, {60, 60}},
                {K::Style().type.small, true, Color::Hex(0x1d2b4f)});
        auto name = K::Text(place, "trophyName", "", {{0, -75}, {280, 56}}, {K::Style().type.small, true});
        // Keeps a long name on one line; wrapped, it would run down into the XP line just below.
        name.text.wrap = false;
        view.trophyName[i] = name;
        view.trophyXP[i] = K::Text(place, "trophyXP", "", {{0, -125}, {280, 50}},
                                   {K::Style().type.small, false, K::Style().colour.accent});
    }
}

// Plain pointers into the tree under the layer, which owns the nodes. They serve the builders that
// run next and must not be kept longer than that tree lives.
struct BoardsPanel {
    Node* panel;
    Node* card;
    LeaderBoardPanelView* view;
};

// The view's arrays share one index: tab, label, scroll, list and board i belong together, in the
// order daily, weekly, monthly, all time. Adding or moving a board means changing the name arrays
// in step.
BoardsPanel BuildBoards(Node& layer, HomeScript& home) {
    auto panel = K::Panel(
        layer, "LeaderBoardPanel",
        {.size = {1010, 1780}, .title = "Leaderboard", .titleBox = K::Box{{0, 820}, {700, 90}}, .shrunk = true});
    Node& card = panel.card;
    K::MakeModal(panel.node);
    auto& view = card.AddComponent<LeaderBoardPanelView>();
    view.Active_Sprite = TabOn;
    view.InActive_Sprite = TabOff;
    view.avatarImage = Avatars();
    view.defaultPicture = LudoArt::DefaultPicture;
    view.leaderBoardItem = BoardRow;

    // The tabs: switches in one group, each with its own face and label.
    Node& tabBar = K::Group(card, "Tabs", {{0, 710}, {960, 100}});
    view.toggleGroup = Handle<Runtime::ToggleGroup>(&tabBar.AddComponent<Runtime::ToggleGroup>());
    const char* tabNames[] = {"Daily_Btn", "Weekly_Btn", "Monthly_Btn", "AllTime_Btn"};
    const char* tabCaptions[] = {"Daily", "Weekly", "Monthly", "All Time"};
    const char* boardNames[] = {"dailyLedaerBoard", "weeklyLedaerBoard", "monthlyLedaerBoard", "allTimeLedaerBoard"};
    for (std::size_t i = 0; i < 4; ++i) {
        // Tabs start at -360 and step by 240, giving -360, -120, 120 and 360; at 228 wide they
        // leave 12 between them. All four begin with the off face, and the view is given both
        // faces.
        auto face =
            K::Image(tabBar, tabNames[i], TabOff, {{-360 + 240 * float(i), 0}, {228, 90}}, {.catchesTaps = true});
        auto& tab = face.node.AddComponent<Runtime::Toggle>();
        view.tabs[i] = Handle<Runtime::Toggle>(&tab);
        view.tabLabels[i] = K::Text(face.node, "Label", tabCaptions[i], {{}, {220, 80}}, {K::Style().type.small, true});
    }
    K::Text(card, "EndsIn", "Ends in", {{-200, 620}, {240, 56}}, Caption());
    view.timerLeft = K::Text(card, "timerLeft", "", {{110, 620}, {420, 56}},
                             {K::Style().type.small, true, K::Style().colour.accent, Align::MiddleLeft});
    BuildPodium(card, view);

    for (std::size_t i = 0; i < 4; ++i) {
        // The four lists lie in the same box and all start inactive, so none shows until it is
        // activated. Two active at once would draw over each other.
        Node& board = ListBox(card, boardNames[i], {{0, -115}, {940, 580}}, 100, view.scrolls[i], view.lists[i]);
        board.SetActive(false);
        view.boards[i] = Handle<Node>(&board);
    }
    view.errorMsg = K::Text(card, "errorMsg", "", {{0, -60}, {860, 80}}, Caption(K::Style().type.detail));
    auto loader = K::ProgressRing(card, "leaderBoardLoader", {{0, -95}, {130, 130}});
    loader.node.SetActive(false);
    view.leaderBoardLoader = loader;

    // The player's own line.
    Node& mine = K::Image(card, "MyRank", K::Art::Plain, {{0, -470}, {940, 110}}, {Color::Hex(0x5b3a9e)}).node;
    // The columns sit where BoardRow has them, at -390, -280, -20 and 330, so the player's line
    // reads as one more row of the table. Move them together. The dash and the 0 show until real
    // figures are written.
    view.myRankText = K::Text(mine, "myRankText", "-", {{-390, 0}, {130, 70}},
                              {K::Style().type.detail, true, K::Style().colour.accent});
    view.myAvatarImage = K::Image(mine, "myAvatarImage", LudoArt::DefaultPicture, {{-280, 0}, {84, 84}});
    view.myNameText = K::Text(mine, "myNameText", "You", {{-20, 0}, {400, 70}},
                              {K::Style().type.small, true, K::Style().colour.text, Align::MiddleLeft});
    view.myXpText = K::Text(mine, "myXpText", "0", {{330, 0}, {200, 70}},
                            {K::Style().type.small, true, K::Style().colour.accent, Align::MiddleRight});

    auto more = K::Button(card, "LoadMore_Btn", "Load more", {-345, -600}, Quiet({220, 96}));
    auto refresh = K::Button(card, "Refresh_Btn", "Refresh", {-115, -600}, Quiet({220, 96}));
    auto share = K::Button(card, "Share_Btn", "Share", {115, -600}, Quiet({220, 96}));
    auto snap = K::Button(card, "Screenshot_Btn", "Snap", {345, -600}, Quiet({220, 96}));
    view.LoadMore_Btn = more;
    view.Refresh_Btn = refresh;
    view.Share_Btn = share;
    auto& sharer = card.AddComponent<Share>();
    // A handle rather than a reference, so a click after the component has gone finds it empty and
    // does nothing.
    Handle<Share> shot(&sharer);
    HomeParts::OnClick(snap.button, [shot] {
        if (shot) shot->takeScreenShotAndShare();
    });

    auto back = K::CloseButton(card, "LeaderBoardBack_Btn", {1010, 1780});
    Handle<HomeScript> hs(&home);
    // The field is looked up at the click, so it does not matter that home.LeaderBoardPanel is set
    // only on the next line.
    HomeParts::OnClick(back.button, [hs] { HomeParts::CloseOver(hs, &HomeScript::LeaderBoardPanel); });
    home.LeaderBoardPanel = panel;
    return {&panel.node, &card, &view};
}

// --- the information panel -------------------------------------------------------------------

std::unique_ptr<Node> RuleRow() {
    auto row = std::make_unique<Node>("Rules");
    // With both anchors in the top left corner the size below is the row's full size; with the
    // anchors apart it would be added to the parent's.
    row->rect.anchorMin = row->rect.anchorMax = {0, 1};
    row->rect.sizeDelta = {900, 150};
    auto& face = row->AddComponent<Runtime::Image>();
    face.SetSprite(K::Art::Plain);
    face.color = Color::Hex(0x2a3c6b);
    auto& rule = row->AddComponent<Rules>();
    rule.RuleNo = K::Text(*row, "RuleNo", "", {{-300, 45}, {260, 50}},
                          {K::Style().type.small, true, K::Style().colour.accent, Align::MiddleLeft});
    rule.Rule_Txt =
        K::Text(*row, "Rule_Txt", "", {{0, -22}, {860, 96}}, {26, false, K::Style().colour.text, Align::UpperLeft});
    return row;
}

std::unique_ptr<Node> PrizeRow() {
    auto row = std::make_unique<Node>("Rewards");
    row->rect.anchorMin = row->rect.anchorMax = {0, 1};
    row->rect.sizeDelta = {900, 100};
    auto& face = row->AddComponent<Runtime::Image>();
    face.SetSprite(K::Art::Plain);
    face.color = Color::Hex(0x2a3c6b);
    auto& prize = row->AddComponent<Rewards>();
    prize.Trophy = K::Image(*row, "Trophy", PlainTrophy, {{-380, 0}, {70, 70}});
    prize.range_txt = K::Text(*row, "range_txt", "", {{-90, 0}, {460, 70}},
                              {K::Style().type.small, true, K::Style().colour.text, Align::MiddleLeft});
    prize.Reward_Txt = K::Text(*row, "Reward_Txt", "", {{280, 0}, {220, 70}},
                               {K::Style().type.small, true, K::Style().colour.accent, Align::MiddleRight});
    K::Image(*row, "Dizud", HomeArt::DizudIcon, {{410, 0}, {56, 56}});
    return row;
}

void BuildInfo(Node& layer, Node& boardsCard) {
    auto panel = K::Panel(layer, "LeaderBoardInfo",
                          {.size = {980, 1640},
                           .title = "Leaderboard Info",
                           .titleBox = K::Box{{0, 760}, {700, 90}},
                           .backdrop = K::PanelStyle::Backdrop::Around});
    Node& card = panel.card;
    K::MakeModal(panel.node);
    auto& info = card.AddComponent<LeaderBoard_Info>();
    info.Active_Sprite = TabOn;
    info.InActive_Sprite = TabOff;
    info.GoldTrophy = GoldTrophy;
    info.SilverTrophy = SilverTrophy;
    info.BronzeTrophy = BronzeTrophy;
    info.rulesItem = RuleRow;
    info.rewardsItem = PrizeRow;
    K::ButtonStyle tab = K::PlainButton(Color::White(), {300, 90});
    // A white tint keeps the tab sprite's own colour, so a change of state is a change of sprite
    // and not of tint.
    tab.sprite = TabOff;
    tab.fontSize = K::Style().type.small;
    info.Rules_Btn = K::Button(card, "RulesBtn", "Rules", {-160, 640}, tab);
    info.Rewards_Btn = K::Button(card, "RewardBtn", "Prizes", {160, 640}, tab);

    // Rules and prizes use the same box, as do the four prize boards further down. No choice
    // between them is made here; it is left to the component that holds their handles.
    Node& rules = K::Group(card, "Rules_Panel", {{0, -40}, {940, 1240}});
    auto rulesList = K::List(rules, "RulesList", {{}, {900, 1200}}, {.spacing = 10});
    info.Rules_Panel = Handle<Node>(&rules);
    info.rulesrewardparent = Handle<Node>(&rulesList.content);

    Node& prizes = K::Group(card, "Rewards_Panel", {{0, -40}, {940, 1240}});
    info.Rewards_Panel = Handle<Node>(&prizes);
    // The node names say Yearly where the caption says All Time, and the player sees the caption.
    // Index 3 is the all-time board, as it is on the boards' card.
    const char* tabNames[] = {"DailyBtn", "WeeklyBtn", "MonthlyBtn", "YearlyBtn"};
    const char* captions[] = {"Daily", "Weekly", "Monthly", "All Time"};
    const char* panels[] = {"DailyPrize_Panel", "WeeklyPrize_Panel", "MonthlyPrize_Panel", "YearlyPrize_Panel"};
    K::ButtonStyle prizeTab = tab;
    prizeTab.size = {220, 84};
    for (std::size_t i = 0; i < 4; ++i) {
        // The step of 230 puts the tabs at -345, -115, 115 and 345; at 220 wide they leave 10
        // between them. At the upper tabs' width of 300 they would overlap, hence the separate
        // style.
        info.prizeTabs[i] = K::Button(prizes, tabNames[i], captions[i], {-345 + 230 * float(i), 560}, prizeTab);
        Node& board = K::Group(prizes, panels[i], {{0, -60}, {940, 1080}});
        auto list = K::List(board, "PrizeList", {{}, {900, 1060}}, {.spacing = 10});
        info.prizePanels[i] = Handle<Node>(&board);
        // The list's content node is kept, not the board, so rows placed in it scroll with the
        // list.
        info.prizeParents[i] = Handle<Node>(&list.content);
    }

    auto back = K::CloseButton(card, "LeaderBoard_Info_Back_Btn", {980, 1640});
    // Across the title from the close control.
    auto open = K::Button(boardsCard, "LeaderBoard_Info_Btn", "i", {-435, 820},
                          K::RoundButton(Color::Hex(0x2f80ed), {96, 96}, 48));
    // This component sits on the boards' card, not on the information panel, so it is not switched
    // off together with the panel it opens. It holds both buttons and the panel they act on.
    auto& icons = boardsCard.AddComponent<Icon_Btn>();
    icons.LeaderBoard_Info_Btn = open;
    icons.LeaderBoard_Info_Back_Btn = back;
    icons.LeaderBoardInfo = panel;
}

// --- the prize screen ------------------------------------------------------------------------

std::unique_ptr<Node> PrizeWonRow() {
    auto row = std::make_unique<Node>("RewardsItem");
    row->rect.anchorMin = row->rect.anchorMax = {0, 1};
    row->rect.sizeDelta = {880, 120};
    auto& face = row->AddComponent<Runtime::Image>();
    face.SetSprite(K::Art::Plain);
    face.color = Color::Hex(0x2a3c6b);
    auto& item = row->AddComponent<RewardsItemScripts>();
    K::Image(*row, "Dizud", HomeArt::DizudIcon, {{-380, 0}, {70, 70}});
    item.RewardAmt = K::Text(*row, "RewardAmt", "", {{-130, 0}, {360, 70}},
                             {K::Style().type.detail, true, K::Style().colour.accent, Align::MiddleLeft});
    // An inactive text used as storage: the row carries its id with it and nothing of it is drawn.
    auto id = K::Text(*row, "rewardID", "", {{}, {10, 10}});
    id.node.SetActive(false);
    item.rewardID = id;
    item.Claim_Btn = K::Button(*row, "Claim_Btn", "Claim", {300, 0}, Small({220, 90}));
    return row;
}

std::unique_ptr<Node> PrizeClaimedRow() {
    auto row = std::make_unique<Node>("ClaimedItem");
    row->rect.anchorMin = row->rect.anchorMax = {0, 1};
    row->rect.sizeDelta = {880, 110};
    auto& face = row->AddComponent<Runtime::Image>();
    face.SetSprite(K::Art::Plain);
    face.color = Color::Hex(0x2a3c6b);
    auto& item = row->AddComponent<ClaimedItem>();
    K::Image(*row, "Dizud", HomeArt::DizudIcon, {{-380, 0}, {70, 70}});
    item.claimedAmount = K::Text(*row, "claimedAmount", "", {{-130, 0}, {360, 70}},
                                 {K::Style().type.detail, true, K::Style().colour.accent, Align::MiddleLeft});
    // A fixed word stands where a won row has its claim button, so the two lists line up.
    K::Text(*row, "Claimed", "Claimed", {{300, 0}, {240, 70}}, Caption());
    return row;
}

void BuildPrizes(Node& layer, Node& boardsCard) {
    auto panel = K::Panel(layer, "Gift_LeaderBoard",
                          {.size = {980, 1500},
                           .title = "Prizes",
                           .titleBox = K::Box{{0, 690}, {700, 90}},
                           .backdrop = K::PanelStyle::Backdrop::Around});
    Node& card = panel.card;
    K::MakeModal(panel.node);
    auto& gift = card.AddComponent<Gift_LeaderBoard>();
    gift.Active_Sprite = TabOn;
    gift.InActive_Sprite = TabOff;
    gift.prizeWonItem = PrizeWonRow;
    gift.prizeClaimedItem = PrizeClaimedRow;
    K::ButtonStyle tab = K::PlainButton(Color::White(), {380, 90});
    tab.sprite = TabOff;
    tab.fontSize = K::Style().type.small;
    gift.PrizeWon_Btn = K::Button(card, "PrizeWonBtn", "Prizes won", {-200, 555}, tab);
    gift.PrizeClaimed_Btn = K::Button(card, "PrizeClaimedBtn", "Claimed", {200, 555}, tab);
    const char* panels[] = {"PrizeWon_Panel", "PrizeClaimed_Panel"};
    const char* empty[] = {"No prizes won yet. Finish high on a board to win one.", "No prizes claimed yet."};
    // Index 0 is the tab of prizes won, index 1 the claimed ones, and the names and messages above
    // must keep that order. Each conditional below picks one of two fields of the same type and
    // assigns to it, so one loop body fills both sets.
    for (std::size_t i = 0; i < 2; ++i) {
        Node& tabPanel = K::Group(card, panels[i], {{0, -40}, {940, 1060}});
        auto list = K::List(tabPanel, i == 0 ? "PrizeWon" : "PrizeClaimed", {{}, {900, 1040}}, {.spacing = 10});
        auto message = K::Text(tabPanel, i == 0 ? "NoPrize_txt" : "NoClaim_txt", empty[i], {{0, 300}, {820, 120}},
                               Caption(K::Style().type.detail));
        // Hidden at first, so the list is not called empty before its prizes are known.
        message.node.SetActive(false);
        (i == 0 ? gift.PrizeWon_Panel : gift.PrizeClaimed_Panel) = Handle<Node>(&tabPanel);
        (i == 0 ? gift.PrizeWon : gift.PrizeClaimed) = Handle<Runtime::ScrollRect>(&list.scroll);
        (i == 0 ? gift.prizeWonTransform : gift.prizeCliamedTransform) = Handle<Node>(&list.content);
        (i == 0 ? gift.NoPrize_txt : gift.NoClaim_txt) = message;
    }
    auto loader = K::ProgressRing(card, "loaderPrizeClaimed", {{0, 100}, {130, 130}});
    loader.node.SetActive(false);
    gift.loaderPrizeClaimed = loader;
    // The claim: armed by a row's claim button, paid after the advertisement.
    Node& claimNode = K::Group(card, "claimPrizeAD");
    auto& claim = claimNode.AddComponent<ClaimPrizeAD>();
    claim.SetEnabled(false);
    gift.claimPrizeAD = Handle<ClaimPrizeAD>(&claim);

    auto back = K::CloseButton(card, "Gift_LeaderBoard_Back_Btn", {980, 1500});
    Handle<Node> self = panel;
    // Switches the panel by activity alone, without Pop or the home's backdrop. The boards are
    // still open underneath, and closing through CloseOver would take that backdrop away from
    // them.
    HomeParts::OnClick(back.button, [self] {
        if (auto* p = self.Get()) p->SetActive(false);
    });
    auto open = K::Button(boardsCard, "Prizes_Btn", "Prizes won", {0, -760}, Small({460, 110}));
    HomeParts::OnClick(open.button, [self] {
        if (auto* p = self.Get()) p->SetActive(true);
    });
}

// --- refer and earn --------------------------------------------------------------------------

std::unique_ptr<Node> InviteConfirmation() {
    auto node = std::make_unique<Node>("InviteCodeSubmitted");
    node->rect.anchorMin = {0, 0};
    node->rect.anchorMax = {1, 1};
    // The anchors stretch the sheet over its parent and the negative size takes 60 off each axis,
    // 30 a side: on a card of 900 by 900 it measures 840 by 840.
    node->rect.sizeDelta = {-60, -60};  // inside the card's rim
    auto& dim = node->AddComponent<Runtime::Image>();
    dim.SetSprite(Sheet);
    dim.color = Color::Hex(0x1d2b4f);
    // Takes the taps itself, so the buttons of the sub-panel underneath cannot be pressed through
    // the sheet.
    dim.raycastTarget = true;
    auto& view = node->AddComponent<InviteCodePanelView>();
    K::Text(*node, "Heading", "Referral bonus", {{0, 200}, {760, 80}}, {K::Style().type.title, true});
    K::Image(*node, "Coin", HomeArt::CoinIcon, {{0, 60}, {130, 130}});
    view.coins =
        K::Text(*node, "coins", "", {{0, -80}, {760, 90}}, {K::Style().type.title, true, K::Style().colour.accent});
    view.inviteBackButton = K::Button(*node, "inviteBackButton", "OK", {0, -230}, Small({300, 100}));
    return node;
}

// Three sub-panels share one place on the card: the player's own code, the entry of a friend's
// code and the sign-in prompt. Only the first starts active, so a switch means turning one off and
// another on. The view holds all three with their buttons.
void BuildReferAndEarn(Node& layer, HomeScript& home) {
    auto panel = K::Panel(
        layer, "ReferAndEarnPanel",
        {.size = {900, 900}, .title = "Refer & Earn", .titleBox = K::Box{{0, 380}, {700, 90}}, .shrunk = true});
    Node& card = panel.card;
    K::MakeModal(panel.node);
    auto& view = card.AddComponent<ReferAndEarnView>();
    view.inviteCodeSubmitted = InviteConfirmation;

    Node& own = K::Group(card, "rafPanel", {{0, -30}, {880, 780}});
    K::Text(own, "Invite", "Invite a friend: they get 1000 coins, you get 500.", {{0, 240}, {800, 110}},
            Caption(K::Style().type.detail));
    K::Text(own, "YourCode", "Your code", {{0, 130}, {600, 60}}, Caption());
    Node& codeBox = K::Image(own, "CodeBox", HomeArt::Field, {{0, 50}, {560, 100}}).node;
    view.rafCode =
        K::Text(codeBox, "rafCode", "", {{}, {540, 90}}, {K::Style().type.title, true, K::Style().colour.accent});
    view.shareButton = K::Button(own, "shareButton", "Share code", {0, -90}, Small({460, 110}));
    view.enterReferalButton =
        K::Button(own, "enterReferalButton", "Enter a friend's code", {0, -220}, Quiet({560, 100}));
    // Each sub-panel's close control sits in the card's corner (the sub-panels stand 30 lower).
    const Vector2 corner{900, 960};
    // The corner box is 960 high, not the card's 900: its top is 480 above the sub-panel's centre,
    // and with the sub-panel 30 lower that makes 450, the card's own top edge.
    view.backButton = K::CloseButton(own, "backButton", corner);
    view.rafPanel = Handle<Node>(&own);

    Node& entry = K::Group(card, "enterRAFPanel", {{0, -30}, {880, 780}});
    K::Text(entry, "EnterCaption", "Your friend's code", {{0, 200}, {700, 60}}, Caption());
    view.rafInputField = K::Input(entry, "rafInputField", {{0, 110}, {620, 100}},
                                  {.placeholder = "10 characters",
                                   .content = Runtime::InputField::ContentType::Alphanumeric,
                                   .characterLimit = 12});
    view.rafError =
        K::Text(entry, "rafError", "", {{0, 20}, {760, 60}}, {K::Style().type.small, false, HomeArt::Danger});
    view.confirmReferCodeButton = K::Button(entry, "confirmReferCodeButton", "Confirm", {0, -110}, Small({400, 110}));
    view.enterReferalBackButton = K::CloseButton(entry, "enterReferalBackButton", corner);
    entry.SetActive(false);
    view.enterRAFPanel = Handle<Node>(&entry);

    Node& prompt = K::Group(card, "rafLoginPanel", {{0, -30}, {880, 780}});
    K::Text(prompt, "SignInPrompt", "Sign in with Google or Facebook to use a friend's code and share your own.",
            {{0, 190}, {780, 160}}, Caption(K::Style().type.detail));
    auto google = K::Button(prompt, "gmailLoginButton", "Google", {-180, 0}, K::PlainButton(Color::White(), {320, 100}));
    google.label.color = Color::Hex(0x333333);
    view.gmailLoginButton = google;
    view.facebookLoginButton =
        K::Button(prompt, "facebookLoginButton", "Facebook", {180, 0}, K::PlainButton(Color::Hex(0x3b5998), {320, 100}));
    view.rafLoginBackButton = K::CloseButton(prompt, "rafLoginBackButton", corner);
    prompt.SetActive(false);
    view.rafLoginPanel = Handle<Node>(&prompt);

    // Created after the three sub-panels, so a confirmation placed in it lies over them.
    Node& confirmations = K::Fill(card, "inviteCodeContent");
    view.inviteCodeContent = Handle<Node>(&confirmations);

    Handle<HomeScript> hs(&home);
    Handle<Node> self = panel;
    // The handles are captured by value because the view keeps this function after the builder has
    // returned. The second test covers both a missing home script and a missing backdrop.
    view.hidePanel = [hs, self] {
        if (hs) hs->Pop(self.Get(), 0);
        if (auto* black = hs ? hs->BlackPanel.Get() : nullptr) black->SetActive(false);
    };
    // Opened from the home screen, above the dock.
    auto open = K::Button(layer, "ReferAndEarn_Btn", "Refer & Earn", {0, -575},
                          HomeParts::Face(HomeArt::Gold, {520, 96}, K::Style().type.smallButton));
    open.label.color = Color::Hex(0x1d2b4f);
    // With the home's own buttons, below every panel.
    if (Node* dock = layer.Find("Dock")) open.node.SetSiblingIndex(dock->SiblingIndex() + 1);
    // Does by hand what OpenOver does through a HomeScript field, since the panel is held here by
    // its own handle. The panel is tested before the backdrop is shown, so the backdrop does not
    // come up alone.
    HomeParts::OnClick(open.button, [hs, self] {
        if (!hs || !self) return;
        if (auto* black = hs->BlackPanel.Get()) black->SetActive(true);
        hs->Pop(self.Get(), 1);
    });
}

}  // namespace

// The art is registered before nodes name its paths. Panels made later lie above earlier ones on
// the layer, so the information and the prizes open over the boards.
void BuildLeaderboardPanels(Node& layer, HomeScript& home, UIManagerHomeScreen&) {
    RegisterArt();
    BoardsPanel boards = BuildBoards(layer, home);
    BuildInfo(layer, *boards.card);
    BuildPrizes(layer, *boards.card);
    BuildReferAndEarn(layer, home);
}

}  // namespace Com::Zorvani::Pavrelo::Scenes
