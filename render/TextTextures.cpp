/*
 * Renders text through SDL_ttf into SDL textures and caches the results by text, size, weight,
 * wrap width, alignment and colour. Get looks a request up and, on a miss, has Render draw it with
 * the handle that Font opens on first need. Each weight has a single font handle for every size,
 * so Render sets size and alignment on it before drawing. The frame number stamped by Get decides
 * what EvictUnused drops.
 */
#include "render/TextTextures.h"

#include <functional>
#include <mutex>

#include "runtime/platform/Log.h"

namespace Render {

namespace {
// SDL_ttf shares one FreeType library between all fonts; opening and closing fonts (and
// its reference-counted start and stop) must not run on two device threads at once.
std::mutex& FontLibraryMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

// Keys and requests both hash through here, so equal ones land in the same bucket and a lookup
// needs no string copy. Each mix depends on the hash so far, so swapping two values, such as size
// and wrap, normally changes the result.
std::size_t TextTextures::KeyHash::Of(std::string_view t, int size, bool bold, int wrap, LineAlign align, Uint32 rgb) {
    std::size_t h = std::hash<std::string_view>{}(t);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(size));
    mix(static_cast<std::size_t>(bold));
    mix(static_cast<std::size_t>(wrap));
    mix(static_cast<std::size_t>(align));
    mix(rgb);
    return h;
}

TextTextures::TextTextures(SDL_Renderer* renderer) : renderer_(renderer) {
    std::lock_guard lock(FontLibraryMutex());
    // A successful start is matched by one TTF_Quit in the destructor; a failed one must not be.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Runtime::Log::Error(std::string("Text drawing unavailable: ") + TTF_GetError());
}

TextTextures::~TextTextures() {
    for (auto& [key, e] : entries_)
        if (e.texture.texture) SDL_DestroyTexture(e.texture.texture);
    std::lock_guard lock(FontLibraryMutex());
    // Fonts have to be closed before TTF_Quit, which may shut the library down.
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
    if (ttfReady_) TTF_Quit();
}

TTF_Font* TextTextures::Font(bool bold) {
    // References, so that the handle or the failure is stored in the member for later calls.
    TTF_Font*& font = bold ? bold_ : regular_;
    bool& failed = fontFailed_[bold ? 1 : 0];
    if (font || failed || !ttfReady_) return font;
    const char* file = bold ? kBoldFontFile : kRegularFontFile;
    {
        std::lock_guard lock(FontLibraryMutex());
        // The size here is only a start value; Render sets the requested one before each use.
        font = TTF_OpenFont(file, 40);
    }
    if (!font) {
        failed = true;  // said once, not every frame
        Runtime::Log::Error(std::string("Font ") + file + " could not be opened: " + TTF_GetError());
    }
    return font;
}

TextTextures::Texture TextTextures::Render(const TextRequest& r) {
    TTF_Font* font = Font(r.bold);
    if (!font || TTF_SetFontSize(font, r.pixelSize) != 0) return {};
    TTF_SetFontWrappedAlign(font, r.lineAlign == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : r.lineAlign == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_LEFT);
    std::string text(r.text);  // SDL_ttf wants it terminated
    // Alpha is fixed at 255 and is not part of the key, so requests that differ only in alpha
    // share one texture.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{r.color.r, r.color.g, r.color.b, 255},
                                       static_cast<Uint32>(r.wrapPixels));
    if (!surface) return {};
    Texture t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    t.width = surface->w;
    t.height = surface->h;
    SDL_FreeSurface(surface);
    if (!t.texture) return {};
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    ++renders_;
    return t;
}

const TextTextures::Texture* TextTextures::Get(const TextRequest& request, std::uint64_t frame) {
    // The limit itself is accepted: 400 is rendered, 401 gives null.
    if (request.text.empty() || request.pixelSize <= 0 || request.pixelSize > kMaxTextPixelSize) return nullptr;
    auto it = entries_.find(request);
    if (it == entries_.end()) {
        // Failed renders are remembered too (as an empty texture) so they are not retried each frame.
        Key key{std::string(request.text), request.pixelSize, request.bold, request.wrapPixels, request.lineAlign,
                Rgb(request.color)};
        it = entries_.emplace(std::move(key), Entry{Render(request), frame}).first;
    }
    // Failed entries are stamped too, so a text requested every frame is not retried until it has
    // gone unused long enough to be evicted. The returned pointer survives later insertions, but
    // not the eviction of its entry.
    it->second.lastUsed = frame;
    return it->second.texture.texture ? &it->second.texture : nullptr;
}

void TextTextures::EvictUnused(std::uint64_t frame, std::uint64_t maxAgeFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastUsed > maxAgeFrames) {
            if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Render
