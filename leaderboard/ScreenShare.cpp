/*
 * Saves the screen as a PNG in the persistent data folder and passes that file with a text to the
 * platform's share sheet, as a coroutine that stops at the first failure.
 */
#include "leaderboard/ScreenShare.h"

#include <filesystem>
#include <system_error>

#include "backend/DeploymentSettings.h"
#include "runtime/platform/Log.h"
#include "runtime/platform/PlatformServices.h"

namespace Com::Zorvani::Pavrelo {

namespace fs = std::filesystem;

std::string Share::ScreenshotFile() {
    return (fs::path(DeploymentSettings::Current().persistentDataPath) / Folder / FileName).string();
}

std::string Share::ShareText() {
    return std::string("Text To share") + "Test Link" + "\n" + DeploymentSettings::Current().storeLink;
}

void Share::takeScreenShotAndShare() { StartCoroutine(CaptureAndShare()); }

Runtime::Routine Share::CaptureAndShare() {
    // Waits until the frame is drawn, so the capture does not catch a half-finished screen.
    co_await Runtime::WaitForEndOfFrame();
    const std::string file = ScreenshotFile();
    std::error_code error;
    // An existing folder is no error, and with the error_code form a failed creation is reported
    // instead of thrown.
    fs::create_directories(fs::path(file).parent_path(), error);
    if (error) {
        Runtime::Log::Error("Share :: cannot make the screenshot folder: " + error.message());
        co_return;
    }
    if (!Runtime::Platform::Capture().CapturePng(file)) {
        Runtime::Log::Error("Share :: the screen could not be saved to " + file);
        co_return;
    }
    Runtime::Platform::Share().ShareImage(Subject, file, ShareText());
}

}  // namespace Com::Zorvani::Pavrelo
