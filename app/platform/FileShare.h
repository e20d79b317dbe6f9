#pragma once
#include <filesystem>

#include "runtime/platform/PlatformServices.h"

namespace Ludo::Platform {

// The desktop's share sheet: each share is a log line, and its text is added to
// shared.txt in the data folder, where a person (or a test) can read what was shared.
class FileShare final : public Runtime::Platform::ShareService {
public:
    explicit FileShare(std::filesystem::path dataFolder) : file_(std::move(dataFolder) / "shared.txt") {}
    void ShareText(const std::string& chooserTitle, const std::string& subject, const std::string& text) override;
    void ShareImage(const std::string& chooserTitle, const std::string& imageFile, const std::string& text) override;
    const std::filesystem::path& File() const { return file_; }

private:
    void Append(const std::string& heading, const std::string& text);
    std::filesystem::path file_;
};

}  // namespace Ludo::Platform
