// Drawing a busy frame headless: a board-like screen of about 500 nodes (cells, tokens,
// timer rings, buttons with labels, avatars) that does not change between frames.
#include <benchmark/benchmark.h>

#include <string>

#include "render/SceneRenderer.h"
#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/ui/Graphic.h"

namespace {

using Runtime::Color;
using Runtime::Image;
using Runtime::Node;
using Runtime::Sprite;

// Both anchors sit on the parent's origin corner and the pivot is in the middle, so the position
// given is the node's centre measured from that corner. With the anchors together, sizeDelta is
// the full size.
Node& Place(Node& parent, const std::string& name, Runtime::Vector2 centre, Runtime::Vector2 size) {
    auto& n = parent.CreateChild(name);
    n.rect.anchorMin = n.rect.anchorMax = {0, 0};
    n.rect.pivot = {0.5f, 0.5f};
    n.rect.anchoredPosition = centre;
    n.rect.sizeDelta = size;
    return n;
}

// The sprite is passed by address, so its owner has to outlive the drawing; null gives an image
// without a sprite, as the background uses.
Image& AddImage(Node& n, const Sprite* sprite, Color color) {
    auto& image = n.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    return image;
}

struct Art {
    Sprite rounded, circle, ring, avatar;
    Art() {
        rounded.shape = Sprite::Shape::RoundedRect;
        rounded.outline = Color::Hex(0x333333);
        rounded.outlineWidth = 4;
        rounded.cornerRadius = 0.2f;
        circle.shape = Sprite::Shape::Circle;
        ring.shape = Sprite::Shape::Ring;
        ring.ringWidth = 0.25f;
        avatar.shape = Sprite::Shape::Pixels;
        avatar.width = avatar.height = 64;
        avatar.rgba.resize(64 * 64 * 4);
        // The cast keeps the low eight bits, so the values wrap: index 36 gives 252 and index 37
        // gives 3. A row is 64 * 4 = 256 bytes, after which the pattern repeats, so all rows are
        // alike.
        for (std::size_t i = 0; i < avatar.rgba.size(); ++i) avatar.rgba[i] = static_cast<std::uint8_t>(i * 7);
    }
};

// 1 background + 225 cells + 16 tokens + 20 rings + 100 buttons (each with a label)
// + 30 avatars = 492 nodes.
void BuildBusyScreen(Node& root, const Art& art) {
    AddImage(Place(root, "Background", {540, 960}, {1080, 1920}), nullptr, Color::Hex(0x1b2838));
    // A grid of 15 by 15, where the remainder picks the column and the integer quotient the row:
    // cell 16 lies at (150, 660). Cells of 56 at steps of 60 leave gaps of 4.
    for (int i = 0; i < 225; ++i)
        AddImage(Place(root, "Cell" + std::to_string(i), {90 + (i % 15) * 60.f, 600 + (i / 15) * 60.f}, {56, 56}),
                 &art.rounded, Color::White());
    // Two rows of eight, at y = 560 and y = 1460.
    for (int i = 0; i < 16; ++i)
        AddImage(Place(root, "Token" + std::to_string(i), {120 + (i % 8) * 110.f, 560 + (i / 8) * 900.f}, {70, 70}),
                 &art.circle, Color::Hex(0xe53935));
    for (int i = 0; i < 20; ++i) {
        auto& ring = AddImage(Place(root, "Timer" + std::to_string(i), {60 + i * 50.f, 1700}, {90, 90}), &art.ring,
                              Color::Hex(0xffd54f));
        ring.type = Image::Type::Filled;
        // The fill runs from 1/21 to 20/21, so no ring is quite empty or quite full.
        ring.fillAmount = static_cast<float>(i + 1) / 21.f;
    }
    // Five columns and twenty rows. The rows are 25 apart but the buttons 60 high, so neighbouring
    // rows overlap. Each label has its own text, and (100, 30) is the middle of its button.
    for (int i = 0; i < 100; ++i) {
        auto& button =
            Place(root, "Button" + std::to_string(i), {100 + (i % 5) * 220.f, 80 + (i / 5) * 25.f}, {200, 60});
        AddImage(button, &art.rounded, Color::Hex(0x2f80ed));
        auto& label = Place(button, "Label", {100, 30}, {200, 60}).AddComponent<Runtime::Text>();
        label.text = "Play " + std::to_string(i);
        label.fontSize = 28;
    }
    for (int i = 0; i < 30; ++i)
        AddImage(Place(root, "Avatar" + std::to_string(i), {60 + (i % 10) * 100.f, 1800 - (i / 10) * 40.f}, {80, 80}),
                 &art.avatar, Color::White());
}

void BM_DrawFrame(benchmark::State& state) {
    // The benchmark library may call this function several times in one process, so nodes from an
    // earlier call have to go first.
    Runtime::World::ResetCurrent();
    // The argument is in hundredths: 50 passes 0.5 and 100 passes 1.
    auto renderer = Render::SceneRenderer::CreateHeadless(static_cast<float>(state.range(0)) / 100.f);
    Art art;
    BuildBusyScreen(Runtime::World::Current().SceneRoot(), art);
    renderer->Draw(Runtime::World::Current());  // the first frame makes the textures
    // Taken after the first frame, so textures_made counts just what the timed frames add. It
    // stays 0 while they reuse the existing textures.
    auto before = renderer->GetStats();
    for (auto _ : state) renderer->Draw(Runtime::World::Current());
    auto after = renderer->GetStats();
    state.counters["triangles"] = after.triangles;
    state.counters["draw_calls"] = after.drawCalls;
    state.counters["textures_made"] = static_cast<double>(after.textRenders + after.spriteUploads -
                                                          before.textRenders - before.spriteUploads);
    // The world is emptied while art is still alive, because the images were given the addresses
    // of its sprites.
    Runtime::World::ResetCurrent();
}
BENCHMARK(BM_DrawFrame)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
