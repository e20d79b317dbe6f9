#pragma once
// The screenshot sharer: saves the current screen as a PNG in the app's data folder and
// hands it to another app through the share service.
#include <string>

#include "runtime/core/Behaviour.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"

namespace Com::Zorvani::Pavrelo {

class Share : public Runtime::Behaviour {
public:
    static inline Runtime::DeviceValue<Runtime::Handle<Share>> Instance;
    static constexpr const char* Folder = "GameOverScreenShot";
    static constexpr const char* FileName = "DiedScreenShot.png";
    static constexpr const char* Subject = "Picture Share";

    // At the end of this frame: the screen into the file (replacing an earlier one), then the
    // share with the file and the text.
    void takeScreenShotAndShare();
    // Where the picture goes: "<data folder>/GameOverScreenShot/DiedScreenShot.png".
    static std::string ScreenshotFile();
    // "Text To share", "Test Link", a line break and the deployment's web link.
    static std::string ShareText();

protected:
    void Awake() override { Instance = Runtime::Handle<Share>(this); }

private:
    Runtime::Routine CaptureAndShare();
};

}  // namespace Com::Zorvani::Pavrelo
