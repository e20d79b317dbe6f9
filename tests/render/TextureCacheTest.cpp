// Textures are made once for what does not change, again when it does, and released
// once unused.
#include "RenderFixture.h"
#include "runtime/ui/Sprite.h"

namespace RenderTest {
namespace {

using Runtime::Sprite;
using Runtime::Text;

// Draws small scenes through the fixture's renderer and compares its counters to show when a
// texture is made, kept and dropped. The upload and render counts add up over all draws, so one
// remake turns 1 into 2, while the number of cached texts can fall again. The tests change a
// label, a registered sprite or a node's active state between draws and read the counters
// afterwards.
class TextureCache : public RenderFixture {
protected:
    static Sprite Solid(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Sprite s;
        s.path = path;
        s.shape = Sprite::Shape::Pixels;
        s.width = s.height = 8;
        // 64 pixels of four bytes give the 256 bytes that 8 x 8 needs; a shorter buffer would not
        // be drawn at all.
        for (int i = 0; i < 64; ++i) s.rgba.insert(s.rgba.end(), {r, g, b, 255});
        return s;
    }
};

TEST_F(TextureCache, UnchangedFramesReuseAndChangesRemake) {
    const Sprite& avatar = Runtime::Resources::Device().Register(Solid("Avatars/Test", 255, 0, 0));
    AddImage(Place(Scene(), "Avatar", {300, 960}, {200, 200}), Color::White(), &avatar);
    auto& label = Place(Scene(), "Label", {540, 1400}, {800, 200}).AddComponent<Text>();
    label.text = "Score 10";

    renderer->Draw(World());
    auto first = renderer->GetStats();
    EXPECT_EQ(first.textRenders, 1u);
    EXPECT_EQ(first.spriteUploads, 1u);
    for (int i = 0; i < 5; ++i) renderer->Draw(World());
    auto steady = renderer->GetStats();
    EXPECT_EQ(steady.textRenders, 1u);
    EXPECT_EQ(steady.spriteUploads, 1u);

    label.text = "Score 20";
    // The image keeps pointing at the sprite registered first, so the blue can only appear if
    // registering the same path replaces the pixels in place and the renderer notices it.
    Runtime::Resources::Device().Register(Solid("Avatars/Test", 0, 0, 255));  // same sprite, new pixels
    Picture pic = Shoot();
    auto changed = renderer->GetStats();
    EXPECT_EQ(changed.textRenders, 2u);
    EXPECT_EQ(changed.spriteUploads, 2u);
    EXPECT_TRUE(Near(pic.At({300, 960}), 0, 0, 255)) << "the new pixels are shown: " << pic.At({300, 960});
}

TEST_F(TextureCache, TextsNoLongerDrawnAreReleased) {
    auto& node = Place(Scene(), "Label", {540, 1400}, {800, 200});
    auto& label = node.AddComponent<Text>();
    // Thirty different strings make thirty textures. The first was last drawn 29 draws before the
    // count below and is still held, so release is not immediate.
    for (int i = 0; i < 30; ++i) {  // a counter that changes every frame
        label.text = std::to_string(i);
        renderer->Draw(World());
    }
    EXPECT_EQ(renderer->GetStats().cachedTexts, 30u);
    node.SetActive(false);
    for (int i = 0; i < 300; ++i) renderer->Draw(World());
    EXPECT_EQ(renderer->GetStats().cachedTexts, 0u);
}

TEST_F(TextureCache, PixelBufferShorterThanItsSizeIsNotDrawn) {
    Sprite broken;
    broken.shape = Sprite::Shape::Pixels;
    broken.width = broken.height = 64;
    // 16 bytes stand against the 16384 that the size calls for; uploading by the size would read
    // past the end of the buffer.
    broken.rgba.assign(16, 255);  // far fewer than 64 * 64 * 4 bytes
    AddImage(Place(Scene(), "Broken", {540, 960}, {200, 200}), Color::White(), &broken);
    Picture pic = Shoot();
    EXPECT_EQ(pic.BrightPixels({0, 0}, {1080, 1920}), 0);
    EXPECT_EQ(renderer->GetStats().spriteUploads, 0u);
}

}  // namespace
}  // namespace RenderTest
