/*
 * Decodes an encoded picture from memory into a Sprite as tightly packed RGBA bytes, using
 * SDL_image; a failure leaves the sprite untouched.
 */
#include <SDL2/SDL_image.h>

#include <cstring>
#include <limits>

#include "net/pictures/PictureLoader.h"

namespace Net {

bool DecodePicture(const std::string& bytes, Runtime::Sprite& out) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes IMG_Load_RW close `rw`, on failure as well.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.shape = Runtime::Sprite::Shape::Pixels;
    out.width = rgba->w;
    out.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    out.rgba.resize(row * static_cast<std::size_t>(rgba->h));
    // Copied row by row because a surface may pad its rows: a width of 3 needs 12 bytes, while the
    // pitch may be larger.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * row,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace Net
