#pragma once
#include <filesystem>
#include <string>

namespace Ludo {

// Makes the data folder if it is missing and proves it takes a file (it holds the
// player's settings and the results still to be delivered). Empty on success, else why not.
std::string PrepareDataFolder(const std::filesystem::path& folder);

}  // namespace Ludo
