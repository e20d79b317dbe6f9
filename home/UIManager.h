#pragma once
// The app-wide coin credit of the spin wheel and its advertisement.
#include <memory>
#include <string>

#include "wirerecords/SpinRecords.h"
#include "runtime/core/Behaviour.h"

namespace Com::Zorvani::Pavrelo {

class UIManager : public Runtime::Behaviour {
public:
    // The one instance of this device: an existing one, or a new object named "UIManager"
    // that survives scene loads.
    static UIManager& Instance();

    // Credits `score` coins on the backend ("true"/"false" texts for the two flags; `isSpin`
    // does not travel), then stores the server's balance and raises the score update.
    void UpdateScore(int score, const std::string& isAds, const std::string& isSeenAds, int isSpin);
    void OnUpdateScoreResponse(std::shared_ptr<UpdateSpinWheelModel> reply);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static Runtime::Handle<UIManager>& Current();
};

}  // namespace Com::Zorvani::Pavrelo
