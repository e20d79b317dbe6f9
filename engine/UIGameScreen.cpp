/*
 * Publishes the match screen from Awake until its destruction and sets the local avatar image in
 * Start.
 */
#include "engine/UIGameScreen.h"

#include <string>

#include "engine/GameConstants.h"
#include "runtime/ui/Graphic.h"

namespace Com::Zorvani::Pavrelo {

void UIGameScreen::Awake() { instance = this; }

void UIGameScreen::Start() {
    if (Local_player_image) Local_player_image->SetSprite("Avatars/Avatar_" + std::to_string(GameConstants::Current().AvatarNumber));
}

void UIGameScreen::OnDestroy() {
    // Another screen may have taken over the instance, and its pointer must stay.
    if (instance == this) instance = nullptr;
}

}  // namespace Com::Zorvani::Pavrelo
