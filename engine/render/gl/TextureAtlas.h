// Cached pictures (sprite and text rasters) by key, the small ones packed onto a few shared
// texture pages so that a screen of labels, icons and health bars draws from one texture in one
// call; large ones keep a texture of their own. Each page has a white corner, so plain-colour
// quads join the same draw. Needs a current GLES 3 context.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/AtlasPacker.h"
#include "engine/render/Bitmap.h"

namespace engine {

/// Where a cached picture is: its texture and the corners of its texels on it.
struct AtlasImage {
    unsigned texture = 0;
    Vector2 uvMin{0.0f};  ///< the picture's top-left corner; v runs down its rows
    Vector2 uvMax{1.0f};
    int width = 0;  ///< pixels of the picture
    int height = 0;
    /// Texture coordinate of a point (s, v) of the picture, both 0..1, v = 0 at the top row.
    Vector2 uv(Vector2 picture) const { return uvMin + (uvMax - uvMin) * picture; }
};

class TextureAtlas {
  public:
    /// Pictures at most `maxShared` pixels on each side go on pages of `pageSize` texels, at most
    /// `maxPages` of them. [Limit: 1 <= maxShared <= pageSize - 2]
    explicit TextureAtlas(int pageSize = 1024, int maxPages = 4, int maxShared = 256);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    /// The picture cached under `key`, made by `make` the first time; null when it came out
    /// empty (remembered, so an empty picture is not made again every frame).
    const AtlasImage* get(const std::string& key, const std::function<Bitmap()>& make);
    /// The picture under `key` when it is cached; does not make it.
    const AtlasImage* find(const std::string& key);
    /// A texture coordinate that reads white on `texture`, when it is one of the shared pages.
    std::optional<Vector2> whiteOn(unsigned texture) const;
    /// A shared page to draw plain quads from, made when there is none yet.
    unsigned anyPage();

    /// Starts the next frame: pictures used in it count as recent.
    void nextFrame() { ++frame_; }
    /// Drops pictures not used for `frames` frames; a page left with none is reused from scratch.
    void evict(std::uint64_t frames);

    std::size_t pictureCount() const { return entries_.size(); }
    int pageCount() const { return static_cast<int>(pages_.size()); }

  private:
    struct Entry {
        AtlasImage image;
        int page = -1;  ///< -1: a texture of its own (or none when the picture was empty)
        std::uint64_t lastUsed = 0;
    };
    struct Page {
        unsigned texture = 0;
        std::uint64_t lastUsed = 0;
        int pictures = 0;
    };
    const AtlasImage* store(const std::string& key, const Bitmap& picture);
    std::optional<AtlasPacker::Place> placeShared(int width, int height);
    void clearPage(int page);
    void dropEntry(std::unordered_map<std::string, Entry>::iterator it);

    int maxShared_;
    AtlasPacker packer_;
    std::vector<Page> pages_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t frame_ = 1;
};

}  // namespace engine
