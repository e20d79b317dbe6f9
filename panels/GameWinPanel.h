#pragma once
// The win panel: the coins won and a share button. Scene data decides whether it is shown.
#include <functional>
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace Com::Zorvani::Pavrelo {

class GameWinPanel : public Runtime::Behaviour {
public:
    static constexpr const char* subject = "Ludo Quorra";
    static constexpr const char* body = "Please join Ludo Quorra with me";

    Runtime::Handle<Runtime::Text> infoCoins;
    Runtime::Handle<Runtime::Button> shareBtn;
    // The app's share-text routine (subject, text); without one the share is only logged.
    std::function<void(const std::string& subject, const std::string& text)> share;

protected:
    void OnEnable() override;
    void Start() override;
};

}  // namespace Com::Zorvani::Pavrelo
