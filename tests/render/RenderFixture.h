/*
 * Draws a scene without a window, saves it as a PNG and reads that back, so tests judge the pixels
 * that really reached the file. A test builds its nodes under Scene with Place and AddImage, then
 * calls Shoot, which draws the current World and returns a Picture. Tests then probe the Picture
 * in canvas units, where y runs up from 0 to 1920; it scales them and flips y, because image rows
 * run downwards. SetUp resets the World before making the renderer, and TearDown resets it again
 * before the renderer goes.
 */
#pragma once
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "render/SceneRenderer.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/Graphic.h"

namespace RenderTest {

using Runtime::Color;
using Runtime::Vector2;

// Plain ints rather than bytes, so that differences between channels can go negative without
// wrapping.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    int Brightness() const { return (r + g + b) / 3; }
};

// A frame read back from the PNG the renderer wrote.
struct Picture {
    int width = 0, height = 0;
    float scale = 1;  // pixels per canvas unit
    // Four bytes per pixel, top row first, with no padding between rows.
    std::vector<std::uint8_t> rgba;

    // Does no range check: x and y must lie inside the picture. At clamps before it calls this.
    Rgba Pixel(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    Rgba At(Vector2 canvas) const {
        int x = static_cast<int>(std::floor(canvas.x * scale));
        // Canvas (200, 1600) at scale 0.5 is pixel (100, 160). Canvas y = 0 gives row 960, one
        // past the last, which the clamp below brings back to 959.
        int y = static_cast<int>(std::floor((1920 - canvas.y) * scale));
        return Pixel(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
    }
    // Pixels brighter than half inside a canvas rectangle (x0, y0)-(x1, y1).
    int BrightPixels(Vector2 from, Vector2 to) const {
        int n = 0;
        // The upper canvas edge gives the first row, and the end row is left out: y 700 to 900 at
        // half size is rows 510 to 609. Nothing is clamped, so the rectangle must lie on the
        // canvas.
        for (int y = static_cast<int>((1920 - to.y) * scale); y < static_cast<int>((1920 - from.y) * scale); ++y)
            for (int x = static_cast<int>(from.x * scale); x < static_cast<int>(to.x * scale); ++x)
                n += Pixel(x, y).Brightness() > 128;
        return n;
    }

    // The canvas box around the bright pixels inside a canvas rectangle; empty when none.
    struct Box {
        // Starts inside out, so the first bright pixel sets all four sides and an untouched box
        // reads as empty.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        bool Empty() const { return x1 < x0; }
        float Width() const { return x1 - x0; }
        float Height() const { return y1 - y0; }
        Vector2 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    };
    Box InkBounds(Vector2 from, Vector2 to) const {
        Box b;
        for (int y = static_cast<int>((1920 - to.y) * scale); y < static_cast<int>((1920 - from.y) * scale); ++y)
            for (int x = static_cast<int>(from.x * scale); x < static_cast<int>(to.x * scale); ++x)
                if (Pixel(x, y).Brightness() > 128) {
                    // The pixel's left and top edges in canvas units. The box takes in the whole
                    // pixel: at scale 0.5, pixel (100, 160) covers x 200 to 202 and y 1598 to
                    // 1600.
                    float cx = x / scale, cy = 1920 - y / scale;
                    b = {std::min(b.x0, cx), std::min(b.y0, cy - 1 / scale), std::max(b.x1, cx + 1 / scale),
                         std::max(b.y1, cy)};
                }
        return b;
    }
};

// Compares colour only; alpha is left out.
inline bool Near(Rgba p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const Rgba& p) {
    return os << "rgba(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// A fresh device with a half-size headless canvas (540 x 960 pixels).
class RenderFixture : public ::testing::Test {
protected:
    static constexpr float kScale = 0.5f;

    void SetUp() override {
        Runtime::World::ResetCurrent();
        renderer = Render::SceneRenderer::CreateHeadless(kScale);
        // A fatal failure here makes googletest skip the test body, which would otherwise use a
        // null renderer.
        ASSERT_TRUE(renderer);
    }
    void TearDown() override {
        Runtime::World::ResetCurrent();
        renderer.reset();
        std::error_code ec;
        if (!getenv("RENDER_TEST_KEEP")) std::filesystem::remove(pngPath, ec);
    }

    Runtime::World& World() { return Runtime::World::Current(); }
    Runtime::Node& Scene() { return World().SceneRoot(); }

    // A node whose rectangle is centred at a canvas point (under a root or a node placed so).
    static Runtime::Node& Place(Runtime::Node& parent, const std::string& name, Vector2 centre, Vector2 size) {
        auto& n = parent.CreateChild(name);
        n.rect.anchorMin = n.rect.anchorMax = {0, 0};
        n.rect.pivot = {0.5f, 0.5f};
        n.rect.anchoredPosition = centre;
        n.rect.sizeDelta = size;
        return n;
    }
    static Runtime::Sprite Shape(Runtime::Sprite::Shape shape) {
        Runtime::Sprite s;
        s.shape = shape;
        return s;
    }
    // The sprite is handed over by pointer, so it has to stay alive until Shoot has drawn the
    // frame.
    static Runtime::Image& AddImage(Runtime::Node& n, Color color, const Runtime::Sprite* sprite = nullptr) {
        auto& image = n.AddComponent<Runtime::Image>();
        image.color = color;
        image.sprite = sprite;
        return image;
    }

    // Draws the device and reads the frame back from the PNG it saves.
    Picture Shoot() {
        renderer->Draw(World());
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised test names
        // The process id keeps test processes running side by side from overwriting one another's
        // file. A second Shoot in the same test reuses the path.
        pngPath = (std::filesystem::temp_directory_path() /
                   ("render_" + name + "_" + std::to_string(getpid()) + ".png")).string();
        Picture pic;
        EXPECT_TRUE(renderer->SavePng(pngPath));
        SDL_Surface* loaded = IMG_Load(pngPath.c_str());
        EXPECT_NE(loaded, nullptr) << IMG_GetError();
        // ASSERT cannot be used in a function that returns a value, so a failed load is recorded
        // above and an empty picture of size 0 goes back.
        if (!loaded) return pic;
        // RGBA32 means the bytes lie in the order r, g, b, a on either endianness, as Pixel reads
        // them.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        pic.width = rgba->w;
        pic.height = rgba->h;
        pic.scale = static_cast<float>(rgba->w) / 1080.f;
        pic.rgba.resize(static_cast<std::size_t>(pic.width) * pic.height * 4);
        // Copied row by row, because a surface's pitch may be longer than width * 4.
        for (int y = 0; y < pic.height; ++y)
            std::memcpy(&pic.rgba[static_cast<std::size_t>(y) * pic.width * 4],
                        static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        static_cast<std::size_t>(pic.width) * 4);
        SDL_FreeSurface(rgba);
        return pic;
    }

    std::unique_ptr<Render::SceneRenderer> renderer;
    std::string pngPath;
};

}  // namespace RenderTest
