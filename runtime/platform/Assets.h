#pragma once
#include <filesystem>

namespace Runtime {

// The folder of the game's own files (sounds...): $LUDO_ASSETS when set, else "assets"
// next to the executable, else "../share/ludo-quorra/assets" from it, else the source
// tree's assets folder the build was made from.
std::filesystem::path AssetFolder();

}  // namespace Runtime
