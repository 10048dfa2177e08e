// Shared texture pages for small pictures, and textures of their own for the rest.
#include "engine/render/gl/TextureAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/render/gl/GlUtil.h"

namespace engine {

namespace {

// The white block in each page's top-left corner; its middle reads white under linear filtering.
constexpr int kWhiteCorner = 4;

// The picture with a one-texel border repeating its edge, so that filtering at its edge reads
// its own pixels and not a neighbour's on the page.
std::vector<std::uint8_t> withBorder(const Bitmap& b) {
    // A 3 × 2 picture becomes 5 × 4, its rows read from source rows 0, 0, 1, 1. The picture must
    // not be empty, or the clamp's upper limit falls below its lower one.
    const int w = b.width + 2, h = b.height + 2;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - 1, 0, b.height - 1);
        std::uint8_t* row = &out[static_cast<std::size_t>(y) * w * 4];
        std::copy_n(b.pixel(0, sy), 4, row);
        std::copy_n(b.pixel(0, sy), static_cast<std::size_t>(b.width) * 4, row + 4);
        std::copy_n(b.pixel(b.width - 1, sy), 4, row + static_cast<std::size_t>(w - 1) * 4);
    }
    return out;
}

}  // namespace

// The sharing limit is held to the page size less 2, leaving room for the border on both sides: on
// a 512 page a limit of 200 stands, while 600 would become 510.
TextureAtlas::TextureAtlas(int pageSize, int maxPages, int maxShared)
    : maxShared_(std::clamp(maxShared, 1, std::max(1, pageSize - 2))), packer_(pageSize, maxPages, kWhiteCorner) {}

TextureAtlas::~TextureAtlas() {
    // Entries on a page hold a copy of the page's texture name, so only those with a texture of
    // their own (page below 0) are deleted here; the page textures follow once each.
    for (auto& [key, e] : entries_)
        if (e.page < 0 && e.image.texture) glDeleteTextures(1, &e.image.texture);
    for (Page& p : pages_) glDeleteTextures(1, &p.texture);
}

// A lookup counts as a use: it stamps the entry, which keeps it from evict(), and its page, which
// keeps placeShared() from reusing that page this frame. Null means either an unknown key or one
// remembered as having no picture.
const AtlasImage* TextureAtlas::find(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    e.lastUsed = frame_;
    if (e.page >= 0) pages_[static_cast<std::size_t>(e.page)].lastUsed = frame_;
    return e.image.texture ? &e.image : nullptr;
}

const AtlasImage* TextureAtlas::get(const std::string& key, const std::function<Bitmap()>& make) {
    // Presence is tested apart from find(), whose null would not tell an empty picture from a
    // missing one; a key that gave an empty picture is thus not made again while its entry lasts.
    if (entries_.count(key)) return find(key);
    return store(key, make());
}

std::optional<Vector2> TextureAtlas::whiteOn(unsigned texture) const {
    for (const Page& p : pages_)
        if (p.texture == texture && texture) {
            // The same value serves as u and v: 4 × 0.5 / 512 puts it 2 texels in from the corner,
            // where the four texels that linear filtering blends are all white.
            const float middle = static_cast<float>(kWhiteCorner) * 0.5f / static_cast<float>(packer_.pageSize());
            return Vector2(middle);
        }
    return std::nullopt;
}

unsigned TextureAtlas::anyPage() {
    if (pages_.empty()) {
        // Opens the first page; the placement itself is given straight back.
        if (const auto at = placeShared(1, 1)) packer_.clearPage(at->page);
    }
    return pages_.empty() ? 0 : pages_.front().texture;
}

// Tries the packer first, then reclaims an old page, and last creates textures for pages the
// packer has opened. The size asked for must already include the border.
std::optional<AtlasPacker::Place> TextureAtlas::placeShared(int width, int height) {
    std::optional<AtlasPacker::Place> at = packer_.place(width, height);
    if (!at) {
        // Every page is full: start again on the one used longest ago, unless every page is
        // in this frame's draw (then the picture gets a texture of its own).
        int oldest = -1;
        // Only pages not used in the current frame qualify, since quads already gathered may still
        // point at their texels. On a tie the lowest index wins.
        for (int i = 0; i < pageCount(); ++i)
            if (pages_[static_cast<std::size_t>(i)].lastUsed < frame_ &&
                (oldest < 0 ||
                 pages_[static_cast<std::size_t>(i)].lastUsed < pages_[static_cast<std::size_t>(oldest)].lastUsed))
                oldest = i;
        if (oldest < 0) return std::nullopt;
        clearPage(oldest);
        at = packer_.place(width, height);
        if (!at) return std::nullopt;
    }
    // The packer may have opened a page in place(), so textures are added until both counts agree;
    // the page index in the result is then valid for pages_.
    while (pageCount() < packer_.pageCount()) {
        const int size = packer_.pageSize();
        Page p;
        glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The page's storage starts with undefined contents, so the white block has to be written
        // before whiteOn() can be relied on.
        const std::vector<std::uint8_t> white(kWhiteCorner * kWhiteCorner * 4, 255);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteCorner, kWhiteCorner, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        pages_.push_back(p);
    }
    return at;
}

const AtlasImage* TextureAtlas::store(const std::string& key, const Bitmap& picture) {
    Entry e;
    e.lastUsed = frame_;
    // An empty picture skips the upload but is still stored below, with no texture, so that get()
    // remembers it.
    if (!picture.empty()) {
        e.image.width = picture.width;
        e.image.height = picture.height;
        // A 200 × 30 picture asks for 202 × 32 with its border. One over the limit on either side,
        // or one that finds no place, goes to a texture of its own.
        const std::optional<AtlasPacker::Place> at = picture.width <= maxShared_ && picture.height <= maxShared_
                                                         ? placeShared(picture.width + 2, picture.height + 2)
                                                         : std::nullopt;
        if (at) {
            Page& page = pages_[static_cast<std::size_t>(at->page)];
            const std::vector<std::uint8_t> texels = withBorder(picture);
            glBindTexture(GL_TEXTURE_2D, page.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, at->x, at->y, picture.width + 2, picture.height + 2, GL_RGBA,
                            GL_UNSIGNED_BYTE, texels.data());
            const float size = static_cast<float>(packer_.pageSize());
            e.page = at->page;
            e.image.texture = page.texture;
            // The coordinates leave out the border: a 30 × 10 picture placed at (4, 0) on a 512
            // page runs from (5, 1) / 512 to (35, 11) / 512.
            e.image.uvMin = Vector2(static_cast<float>(at->x + 1), static_cast<float>(at->y + 1)) / size;
            e.image.uvMax =
                e.image.uvMin + Vector2(static_cast<float>(picture.width), static_cast<float>(picture.height)) / size;
            page.lastUsed = frame_;
            ++page.pictures;
        } else {
            e.image.texture = gl::uploadTexture(picture.width, picture.height, picture.rgba.data());
        }
    }
    // Stored only after placing, because reclaiming a page erases the entries on it. The pointer
    // returned is into the map, not to the local copy, and holds until the entry is erased.
    auto& slot = entries_[key] = e;
    return slot.image.texture ? &slot.image : nullptr;
}

void TextureAtlas::dropEntry(std::unordered_map<std::string, Entry>::iterator it) {
    Entry& e = it->second;
    if (e.page >= 0) {
        Page& p = pages_[static_cast<std::size_t>(e.page)];
        // A page's space is given back only when its last picture goes; the texture itself stays
        // for the next pictures.
        if (--p.pictures <= 0) packer_.clearPage(e.page);
    } else if (e.image.texture) {
        glDeleteTextures(1, &e.image.texture);
    }
    entries_.erase(it);
}

// Erases the entries directly, since the page is emptied in one go and its texture is kept.
// Pointers handed out for its pictures end here, and their keys are made afresh on the next get().
void TextureAtlas::clearPage(int page) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.page == page)
            it = entries_.erase(it);
        else
            ++it;
    }
    pages_[static_cast<std::size_t>(page)].pictures = 0;
    packer_.clearPage(page);
}

void TextureAtlas::evict(std::uint64_t frames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The next position is taken first, because dropEntry() erases the current one; erasing
        // from an unordered map leaves other iterators valid.
        auto next = std::next(it);
        // With `frames` at 100, an entry last used in frame 50 survives frame 150 and is dropped
        // in frame 151.
        if (frame_ - it->second.lastUsed > frames) dropEntry(it);
        it = next;
    }
}

}  // namespace engine
