#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Render {

// Font files: DejaVu Sans from Debian's fonts-dejavu-core.
inline constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

enum class LineAlign { Left, Center, Right };

// Texts are rendered at most this many pixels high and scaled beyond it.
inline constexpr int kMaxTextPixelSize = 400;

// What a text looks like once rendered: the same request gives the same texture.
struct TextRequest {
    std::string_view text;
    int pixelSize = 0;
    bool bold = false;
    int wrapPixels = 0;  // 0: lines break only at newlines
    LineAlign lineAlign = LineAlign::Left;
    SDL_Color color{255, 255, 255, 255};  // drawn in its colour: a software renderer tints slowly
};

// Rendered texts on transparent, kept while they are drawn and released a while after
// their last use.
class TextTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    explicit TextTextures(SDL_Renderer* renderer);
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // Null when the text is empty or cannot be rendered (no font, too large).
    const Texture* Get(const TextRequest& request, std::uint64_t frame);
    void EvictUnused(std::uint64_t frame, std::uint64_t maxAgeFrames);
    std::size_t Count() const { return entries_.size(); }
    std::uint64_t Renders() const { return renders_; }

private:
    struct Key {
        std::string text;
        int pixelSize;
        bool bold;
        int wrapPixels;
        LineAlign lineAlign;
        Uint32 rgb;
    };
    static Uint32 Rgb(SDL_Color c) { return (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b; }
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const Key& k) const {
            return Of(k.text, k.pixelSize, k.bold, k.wrapPixels, k.lineAlign, k.rgb);
        }
        std::size_t operator()(const TextRequest& r) const {
            return Of(r.text, r.pixelSize, r.bold, r.wrapPixels, r.lineAlign, Rgb(r.color));
        }
        static std::size_t Of(std::string_view t, int size, bool bold, int wrap, LineAlign align, Uint32 rgb);
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const Key& a, const Key& b) const {
            return a.pixelSize == b.pixelSize && a.bold == b.bold && a.wrapPixels == b.wrapPixels &&
                   a.lineAlign == b.lineAlign && a.rgb == b.rgb && a.text == b.text;
        }
        bool operator()(const TextRequest& a, const Key& b) const {
            return a.pixelSize == b.pixelSize && a.bold == b.bold && a.wrapPixels == b.wrapPixels &&
                   a.lineAlign == b.lineAlign && Rgb(a.color) == b.rgb && a.text == b.text;
        }
        bool operator()(const Key& a, const TextRequest& b) const { return (*this)(b, a); }
    };
    struct Entry {
        Texture texture;
        std::uint64_t lastUsed = 0;
    };

    TTF_Font* Font(bool bold);
    Texture Render(const TextRequest& request);

    SDL_Renderer* renderer_;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    bool fontFailed_[2] = {false, false};
    bool ttfReady_ = false;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries_;
    std::uint64_t renders_ = 0;
};

}  // namespace Render
