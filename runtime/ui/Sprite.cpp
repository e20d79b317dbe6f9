/*
 * Keeps the sprites of one thread by path, whether described as shapes or read from image files.
 * Both kinds end in Register, which keeps one sprite per path and replaces it in place, so
 * pointers handed out earlier show the new picture.
 */
#include "runtime/ui/Sprite.h"

#include <SDL2/SDL_image.h>

#include <cstring>

#include "runtime/platform/Log.h"

namespace Runtime {

Resources& Resources::Device() {
    static thread_local Resources r;
    return r;
}

const Sprite* Resources::Load(const std::string& path) const {
    for (auto it = sprites_.rbegin(); it != sprites_.rend(); ++it)
        if ((*it)->path == path) return it->get();
    return nullptr;
}

const Sprite& Resources::RegisterShape(const std::string& path, Sprite::Shape shape, Color fill, Color outline,
                                       float outlineWidth, float cornerRadius, float ringWidth) {
    Sprite s;
    s.path = path;
    s.shape = shape;
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    s.cornerRadius = cornerRadius;
    s.ringWidth = ringWidth;
    return Register(std::move(s));
}

const Sprite& Resources::Register(Sprite sprite) {
    for (auto& s : sprites_)
        if (s->path == sprite.path) {
            // Taken before the move overwrites the old sprite, so the number grows with each
            // replacement whatever the caller put there.
            sprite.version = s->version + 1;
            *s = std::move(sprite);  // same address: images keep pointing at it
            return *s;
        }
    // Held by pointer, so a sprite's address survives growth of the vector.
    sprites_.push_back(std::make_unique<Sprite>(std::move(sprite)));
    return *sprites_.back();
}

const Sprite* Resources::RegisterFile(const std::string& path, const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        Log::Error("Sprite file " + file + " could not be read");
        return nullptr;
    }
    // On little-endian machines this format lies in memory as R, G, B, A bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    Sprite s;
    s.path = path;
    s.shape = Sprite::Shape::Pixels;
    s.width = rgba->w;
    s.height = rgba->h;
    s.rgba.resize(static_cast<std::size_t>(s.width) * s.height * 4);
    // Copied row by row because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < s.height; ++y)
        std::memcpy(&s.rgba[static_cast<std::size_t>(y) * s.width * 4],
                    static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(s.width) * 4);
    SDL_FreeSurface(rgba);
    return &Register(std::move(s));
}

}  // namespace Runtime
