/*
 * Both kinds of share are reduced to a heading and a text, then logged and appended to one file,
 * so earlier shares are kept.
 */
#include "app/platform/FileShare.h"

#include <fstream>

#include "runtime/platform/Log.h"

namespace Ludo::Platform {

void FileShare::Append(const std::string& heading, const std::string& text) {
    Runtime::Log::Info("Shared " + heading + " (written to " + file_.string() + ")");
    std::ofstream out(file_, std::ios::app);
    out << "--- " << heading << "\n" << text << "\n";
    // A failed open also leaves the stream failed, so it is reported here.
    if (!out) Runtime::Log::Error("Could not write the shared text to " + file_.string());
}

void FileShare::ShareText(const std::string& chooserTitle, const std::string& subject, const std::string& text) {
    Append(chooserTitle + ": " + subject, text);
}

void FileShare::ShareImage(const std::string& chooserTitle, const std::string& imageFile, const std::string& text) {
    // Only the picture's path is recorded, not its contents.
    Append(chooserTitle + ": picture " + imageFile, text);
}

}  // namespace Ludo::Platform
