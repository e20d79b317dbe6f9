#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Math.h"

namespace Runtime {

// A picture: either a shape drawn procedurally (our own art) or RGBA pixels (loaded from
// an asset file or made in code, e.g. a downloaded avatar).
struct Sprite {
    enum class Shape { Rect, RoundedRect, Circle, Ring, Pixels };
    std::string path;
    Shape shape = Shape::Rect;
    Color fill = Color::White();
    Color outline = Color::Clear();
    float outlineWidth = 0;   // canvas units
    float cornerRadius = 0;   // rounded rects, as a fraction of the shorter side
    float ringWidth = 0.2f;   // rings, as a fraction of the radius
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // Pixels: width * height * 4
    std::uint64_t version = 0;       // bumped when pixels change, so renderers re-upload
};

// Sprites by resource path ("Avatars/Avatar_7"). Device-scoped.
class Resources {
public:
    static Resources& Device();
    const Sprite* Load(const std::string& path) const;
    const Sprite& Register(Sprite sprite);
    // Registers a procedurally drawn shape under the given path.
    const Sprite& RegisterShape(const std::string& path, Sprite::Shape shape, Color fill,
                                Color outline = Color::Clear(), float outlineWidth = 0, float cornerRadius = 0,
                                float ringWidth = 0.2f);
    // Loads a PNG file into a pixel sprite under the given path; null when unreadable.
    const Sprite* RegisterFile(const std::string& path, const std::string& file);

private:
    std::vector<std::unique_ptr<Sprite>> sprites_;
};

}  // namespace Runtime
