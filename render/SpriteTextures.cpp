/*
 * Keeps one SDL texture per sprite object, keyed by the sprite's address, and compares the stored
 * version, size and buffer pointer to decide whether to upload again. Get stamps the entry with
 * the caller's frame number, which EvictUnused later measures age against. The renderer must
 * outlive this object, because the destructor still destroys textures that belong to it.
 */
#include "render/SpriteTextures.h"

namespace Render {

SpriteTextures::~SpriteTextures() {
    for (auto& [sprite, e] : entries_) SDL_DestroyTexture(e.texture);
}

SDL_Texture* SpriteTextures::Get(const Runtime::Sprite& sprite, std::uint64_t frame) {
    // A buffer smaller than its stated size is refused rather than read past its end.
    if (sprite.width <= 0 || sprite.height <= 0 ||
        sprite.rgba.size() < static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4)
        return nullptr;
    Entry& e = entries_[&sprite];
    e.lastUsed = frame;
    bool same = e.texture && e.version == sprite.version && e.pixels == sprite.rgba.data();
    if (same && e.width == sprite.width && e.height == sprite.height) return e.texture;
    // An SDL texture cannot be resized, so only a new size replaces it; a new version or buffer of
    // the same size is uploaded into the old one.
    if (e.texture && (e.width != sprite.width || e.height != sprite.height)) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    if (!e.texture) {
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sprite.width,
                                      sprite.height);
        if (!e.texture) {
            // Removes the entry made above, so the next call tries again.
            entries_.erase(&sprite);
            return nullptr;
        }
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(e.texture, nullptr, sprite.rgba.data(), sprite.width * 4);
    e.version = sprite.version;
    e.width = sprite.width;
    e.height = sprite.height;
    e.pixels = sprite.rgba.data();
    ++uploads_;
    return e.texture;
}

void SpriteTextures::EvictUnused(std::uint64_t frame, std::uint64_t maxAgeFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The subtraction is unsigned, so frame must not lie before lastUsed. With a maximum age
        // of 60, a texture last used in frame 100 survives frame 160 and goes in 161.
        if (frame - it->second.lastUsed > maxAgeFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Render
