/*
 * Sets a profile pop-up's picture whenever it is enabled and ties its back button to the closing
 * animation.
 */
#include "engine/ShowProfile.h"

#include "engine/GameConstants.h"
#include "engine/PlayerPictures.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/PopAnimation.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

void ShowProfile::OnEnable() {
    if (!ProfileImage) return;
    const Runtime::Sprite* photo = node().Name() == SelfPanelName ? PlayerPictures::Own() : PlayerPictures::Opponent();
    ProfileImage->sprite = photo ? photo : DefaultImage;
}

void ShowProfile::Start() {
    // The button must be wired before Start runs, while ProfileImage may stay null, in which case
    // OnEnable leaves the picture alone.
    Back_Btn->onClick.AddListener([this] {
        StartCoroutine(Runtime::Pop(Runtime::Handle<Runtime::Node>(&node()), 0, Runtime::PopStyles::GamePlay,
                                    Runtime::Handle<Runtime::Node>(blackPanel)));
    });
}

}  // namespace Com::Zorvani::Pavrelo
