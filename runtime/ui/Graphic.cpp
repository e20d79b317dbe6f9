/*
 * Loads an image's sprite by path and reads the path back.
 */
#include "runtime/ui/Graphic.h"

#include "runtime/platform/Log.h"

namespace Runtime {

void Image::SetSprite(const std::string& path) {
    sprite = Resources::Device().Load(path);
    if (!sprite) Log::Error("Sprite \"" + path + "\" not found");
}

const std::string& Image::SpritePath() const {
    // Static, so the returned reference stays valid when there is no sprite.
    static const std::string none;
    return sprite ? sprite->path : none;
}

}  // namespace Runtime
