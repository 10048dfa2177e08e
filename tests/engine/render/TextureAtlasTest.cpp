// The picture cache of the GL renderer and the canvas painter: small pictures share pages,
// large ones keep their own texture, empty ones are not made again, and when the pages are full
// the page used longest ago starts over, never one that this frame's draw still reads.
#include <gtest/gtest.h>

#ifdef HEXHORDE_HAS_GL

#include <memory>
#include <string>

#include "engine/render/gl/TextureAtlas.h"
#include "engine/render/sdl/OffscreenGl.h"

using namespace engine;

namespace {

class TextureAtlasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gl_ = std::make_unique<OffscreenGl>();
        if (!gl_->ok()) GTEST_SKIP() << "no offscreen OpenGL ES 3 available: " << gl_->error();
    }
    std::unique_ptr<OffscreenGl> gl_;
};

Bitmap solid(int w, int h) {
    Bitmap b(w, h);
    std::fill(b.rgba.begin(), b.rgba.end(), std::uint8_t{200});
    return b;
}

}  // namespace

TEST_F(TextureAtlasTest, SmallPicturesSharePagesLargeOnesKeepTheirOwn) {
    TextureAtlas atlas(128, 2, 40);
    const AtlasImage* a = atlas.get("a", [] { return solid(30, 10); });
    const AtlasImage* b = atlas.get("b", [] { return solid(20, 12); });
    const AtlasImage* big = atlas.get("big", [] { return solid(60, 20); });
    ASSERT_TRUE(a && b && big);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_NE(big->texture, a->texture);
    EXPECT_EQ(big->uvMin, Vector2(0.0f));
    EXPECT_EQ(big->uvMax, Vector2(1.0f));
    // Each shared picture covers exactly its own texels, apart from the other's.
    EXPECT_FLOAT_EQ((a->uvMax.x - a->uvMin.x) * 128.0f, 30.0f);
    EXPECT_FLOAT_EQ((a->uvMax.y - a->uvMin.y) * 128.0f, 10.0f);
    const bool apart =
        a->uvMax.x <= b->uvMin.x || b->uvMax.x <= a->uvMin.x || a->uvMax.y <= b->uvMin.y || b->uvMax.y <= a->uvMin.y;
    EXPECT_TRUE(apart);
    EXPECT_TRUE(atlas.whiteOn(a->texture).has_value());
    EXPECT_FALSE(atlas.whiteOn(big->texture).has_value());
    EXPECT_EQ(atlas.anyPage(), a->texture);
}

TEST_F(TextureAtlasTest, PicturesAreMadeOnceEvenWhenEmpty) {
    TextureAtlas atlas(128, 1, 40);
    int made = 0;
    for (int frame = 0; frame < 3; ++frame) {
        atlas.nextFrame();
        EXPECT_TRUE(atlas.get("label", [&] {
            ++made;
            return solid(12, 8);
        }));
        EXPECT_FALSE(atlas.get("missing font", [&] {
            ++made;
            return Bitmap{};
        }));
    }
    EXPECT_EQ(made, 2);
}

TEST_F(TextureAtlasTest, AFullAtlasStartsOverOnThePageUsedLongestAgo) {
    // One 64-texel page holds two 30 x 30 pictures (32 x 32 with their borders) below its corner.
    TextureAtlas atlas(64, 1, 30);
    const AtlasImage* old = atlas.get("old", [] { return solid(30, 30); });
    ASSERT_TRUE(old);
    const unsigned page = old->texture;
    EXPECT_TRUE(atlas.get("old2", [] { return solid(30, 30); }));
    // Full, and the page is in this frame's draw: the newcomer gets a texture of its own.
    const AtlasImage* sameFrame = atlas.get("now", [] { return solid(30, 30); });
    ASSERT_TRUE(sameFrame);
    EXPECT_NE(sameFrame->texture, page);
    EXPECT_TRUE(atlas.find("old"));
    // A frame later the page may start over: the old pictures are gone, the new one is on it.
    atlas.nextFrame();
    const AtlasImage* later = atlas.get("later", [] { return solid(30, 30); });
    ASSERT_TRUE(later);
    EXPECT_EQ(later->texture, page);
    EXPECT_FALSE(atlas.find("old"));
    EXPECT_FALSE(atlas.find("old2"));
}

TEST_F(TextureAtlasTest, PicturesNotUsedForAWhileAreDropped) {
    TextureAtlas atlas(128, 1, 40);
    atlas.get("kept", [] { return solid(10, 10); });
    atlas.get("gone", [] { return solid(10, 10); });
    atlas.get("gone big", [] { return solid(60, 60); });
    for (int frame = 0; frame < 10; ++frame) {
        atlas.nextFrame();
        atlas.find("kept");
    }
    atlas.evict(5);
    EXPECT_TRUE(atlas.find("kept"));
    EXPECT_FALSE(atlas.find("gone"));
    EXPECT_FALSE(atlas.find("gone big"));
    EXPECT_EQ(atlas.pictureCount(), 1u);
}

#endif  // HEXHORDE_HAS_GL
