/*
 * Finds the asset folder by taking the first source that answers; a non-empty environment value is
 * taken without checking the disk, while the folders near the executable must exist.
 */
#include "runtime/platform/Assets.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <system_error>

namespace Runtime {

std::filesystem::path AssetFolder() {
    std::error_code ec;
    if (const char* env = std::getenv("LUDO_ASSETS"); env && *env) return env;
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path exe = base;
        SDL_free(base);
        for (auto candidate : {exe / "assets", exe / ".." / "share" / "ludo-quorra" / "assets"})
            if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return LUDO_SOURCE_ASSETS;
}

}  // namespace Runtime
