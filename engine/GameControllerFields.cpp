/*
 * Decides which scene references a match controller has to be given. Each call builds one list of
 * fields, each carrying a flag that says whether it has been set, and a single set flag is enough
 * to return the entire list instead of an empty one. No board or turn state is read, so the answer
 * follows from the wiring as it stands when the method is called. The call belongs after the
 * scene's builders have assigned their pointers.
 */
#include "engine/GameController.h"

namespace Com::Zorvani::Pavrelo {

// What the match scene's builders hand the controller: its board, cards, dice and panels.
// The panels object is optional (a build without the match panels shows none). A controller
// given none of its screen runs the match logic alone (tests, tools) and declares nothing;
// one given part of it must have all of it.
std::vector<Runtime::WiredField> GameController::DeclaredFields() const {
    // A pointer added here becomes mandatory for every scene that sets any other entry. Left out
    // are the two result-panel back buttons, which WireButtons skips when null, and the vectors:
    // marker paths, dice sprites and life icons are not covered, so an empty one goes unreported
    // by this list.
    std::vector<Runtime::WiredField> screen{LUDO_FIELD(DiceButton),
                                            LUDO_FIELD(BlueDice_Img),
                                            LUDO_FIELD(GreenDice_Img),
                                            LUDO_FIELD(BlueDiceAnime),
                                            LUDO_FIELD(GreenDiceAnime),
                                            LUDO_FIELD(ArrowAnime),
                                            LUDO_FIELD(turnPasser),
                                            LUDO_FIELD(blueregionAnimatorObject),
                                            LUDO_FIELD(greenRegionAnimationObject),
                                            LUDO_FIELD(SelfTimer),
                                            LUDO_FIELD(OppTimer),
                                            LUDO_FIELD(SelffillImg),
                                            LUDO_FIELD(OppfillImg),
                                            LUDO_FIELD(TimeExhaustPanel),
                                            LUDO_FIELD(SelfTokenCapture),
                                            LUDO_FIELD(OppTokenGotCapture),
                                            LUDO_FIELD(SelfTokenGotCapture),
                                            LUDO_FIELD(OppTokenCapture),
                                            LUDO_FIELD(BlackPanel),
                                            LUDO_FIELD(PlayerLeft),
                                            LUDO_FIELD(PlayerAvatarOppImage),
                                            LUDO_FIELD(SelfName),
                                            LUDO_FIELD(OppName),
                                            LUDO_FIELD(SelfImage),
                                            LUDO_FIELD(DefaultImage),
                                            LUDO_FIELD(SelfBet),
                                            LUDO_FIELD(OppBet),
                                            LUDO_FIELD(BalanceCoin_txt),
                                            LUDO_FIELD(SelfProfileName),
                                            LUDO_FIELD(SelfProfileBet),
                                            LUDO_FIELD(SelfProfilePanel),
                                            LUDO_FIELD(OppProfileName),
                                            LUDO_FIELD(OppProfileBet),
                                            LUDO_FIELD(OpponentProfilePanel),
                                            LUDO_FIELD(HelpPanel),
                                            LUDO_FIELD(SettingPanel),
                                            LUDO_FIELD(ExitPanel),
                                            LUDO_FIELD(Help_Btn),
                                            LUDO_FIELD(HelpBack_Btn),
                                            LUDO_FIELD(ExitPanel_Btn),
                                            LUDO_FIELD(Exit_Btn),
                                            LUDO_FIELD(NoQuit_Btn),
                                            LUDO_FIELD(Quit_Btn),
                                            LUDO_FIELD(InGameSettings_Btn),
                                            LUDO_FIELD(ShowSelfProfile_Btn),
                                            LUDO_FIELD(ShowOppProfile_Btn),
                                            LUDO_FIELD(BlueCrown),
                                            LUDO_FIELD(GreenCrown)};
    // One assigned field marks the controller as having a screen. If only DiceButton were set, all
    // 48 entries would come back, 47 of them with their flag unset, so a partly built screen stays
    // distinguishable from a controller with none.
    for (const Runtime::WiredField& f : screen)
        if (f.set) return screen;
    // Reached only when no entry is set. Null screen pointers are then normal, which is why the
    // turn and timer methods test buttons, images and nodes before using them.
    return {};
}

}  // namespace Com::Zorvani::Pavrelo
