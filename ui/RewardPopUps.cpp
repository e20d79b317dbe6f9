/*
 * Makes reward pop-ups from a template and stacks them in one container over a shared backdrop.
 * Generate adds the new node, sets its amount and icons, shows the backdrop and pops it in; the
 * done button hides the backdrop and runs Close, which pops the node out and destroys it. The code
 * relies on the backdrop being the container's child 0, so Create must add it before any pop-up.
 */
#include "ui/RewardPopUps.h"

#include "kit/Kit.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Wiring.h"
#include "ui/Overlay.h"
#include "ui/PanelAnimation.h"
#include "runtime/core/Guard.h"

namespace Com::Zorvani::Pavrelo {

namespace {
constexpr const char* ContainerName = "WinPopUpClones";

Runtime::Handle<Runtime::Node>& Held() {
    static Runtime::DeviceValue<Runtime::Handle<Runtime::Node>> container;
    return container;
}
}  // namespace

void ClaimedReward::Awake() {
    Runtime::RequireWired(*this, {LUDO_FIELD(Done_Btn), LUDO_FIELD(Amt_Txt), LUDO_FIELD(Coins), LUDO_FIELD(GamerCoins)});
}

void ClaimedReward::Start() {
    if (auto* done = Done_Btn.Get())
        done->onClick.AddListener([this] {
            // The button can still be tapped during the pop-out; a second tap must not start a
            // second Close.
            if (closing_) return;
            closing_ = true;
            // If this pop-up is itself the first child, its parent has no backdrop there and
            // nothing is switched off.
            if (Runtime::Node* clones = node().Parent(); clones && clones->Child(0) != &node())
                if (Runtime::Node* backdrop = clones->Child(0)) backdrop->SetActive(false);
            // Run on the overlay: this pop-up hides itself on the way out.
            Overlay::Device().StartCoroutine(Close());
        });
}

Runtime::Routine ClaimedReward::Close() {
    Runtime::Handle<Runtime::Node> self(&node());
    co_await PanelAnimation::PopRoutine(self, 0);
    // CloseAll may have destroyed the node during the wait, so the handle is tested and no member
    // is used after it.
    if (self) self->Destroy();
}

namespace RewardPopUps {

Runtime::Node& Create(Runtime::Node& parent) {
    Runtime::Node& clones = Kit::Fill(parent, ContainerName);
    Kit::Backdrop(clones, "Backdrop").node.SetActive(false);
    Held() = Runtime::Handle<Runtime::Node>(&clones);
    return clones;
}

Runtime::Handle<Runtime::Node> Container() {
    if (!Held()) Overlay::Device();
    return Held();
}

Template& PopUp() {
    static Runtime::DeviceValue<Template> make;
    return make;
}

void Generate(const std::string& Amt, int type) {
    Runtime::Node* clones = Container().Get();
    LUDO_GUARD(clones);  // a reward shown before the overlay was built
    LUDO_GUARD(PopUp());
    std::unique_ptr<Runtime::Node> made = PopUp()();
    made->rect.rotationZ = 0;
    // Still valid after the move below, which hands over ownership of the node and leaves the node
    // itself in place.
    auto* reward = made->GetComponent<ClaimedReward>();
    Runtime::Node& popup = clones->AddChild(std::move(made));
    popup.SetPosition(clones->Position());
    if (LUDO_CHECK(reward)) {
        std::string text = Amt + " Coins";
        // Generate("50", 1) reads "50 Dizud Eroz"; types 0 and 2 both read "50 Coins", but 2
        // leaves the icons as the template set them.
        if (type == 1) {
            if (LUDO_CHECK(reward->Coins)) reward->Coins->SetActive(false);
            if (LUDO_CHECK(reward->GamerCoins)) reward->GamerCoins->SetActive(true);
            text = Amt + " Dizud Eroz";
        } else if (type == 0) {
            if (LUDO_CHECK(reward->Coins)) reward->Coins->SetActive(true);
            if (LUDO_CHECK(reward->GamerCoins)) reward->GamerCoins->SetActive(false);
        }
        if (LUDO_CHECK(reward->Amt_Txt)) reward->Amt_Txt->text = text;
    }
    if (Runtime::Node* backdrop = clones->Child(0); backdrop && backdrop != &popup) backdrop->SetActive(true);
    PanelAnimation::Pop(&popup, 1);
}

void CloseAll() {
    // Reads Held() and not Container(), so closing never builds an overlay.
    Runtime::Node* clones = Held().Get();
    if (!clones) return;
    // Runs from the last child down to 1 and spares the backdrop at 0: with three children it
    // destroys 2, then 1. Going backwards keeps the remaining indexes right even if a child leaves
    // the list at once, and an empty container ends the loop at the first test.
    for (std::size_t i = clones->ChildCount(); i-- > 1;) clones->Child(i)->Destroy();
    if (Runtime::Node* backdrop = clones->Child(0)) backdrop->SetActive(false);
}

}  // namespace RewardPopUps

}  // namespace Com::Zorvani::Pavrelo
