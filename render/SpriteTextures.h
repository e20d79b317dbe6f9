#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>

#include "runtime/ui/Sprite.h"

namespace Render {

// Textures of pixel sprites, uploaded once and again only when the sprite's pixels change
// (its version, size or buffer). Textures not drawn for a while are released.
class SpriteTextures {
public:
    explicit SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Null when the sprite has no usable pixels.
    SDL_Texture* Get(const Runtime::Sprite& sprite, std::uint64_t frame);
    void EvictUnused(std::uint64_t frame, std::uint64_t maxAgeFrames);
    std::size_t Count() const { return entries_.size(); }
    std::uint64_t Uploads() const { return uploads_; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        const std::uint8_t* pixels = nullptr;
        std::uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<const Runtime::Sprite*, Entry> entries_;
    std::uint64_t uploads_ = 0;
};

}  // namespace Render
