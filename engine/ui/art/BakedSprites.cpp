// Baking sprites into atlas pages and drawing them back at any size: shelf packing, the JSON
// manifest, and the area-averaging resampler.
#include "engine/ui/art/BakedSprites.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/ui/stb/StbImage.h"

namespace engine::art {

namespace {

using Json = nlohmann::ordered_json;

// Page 0 is sprites.png, page 1 is sprites-1.png. writeSpriteBake finds leftover pages by these
// names, counting up until one is absent.
std::string pageFileName(std::size_t page) {
    return page == 0 ? "sprites.png" : "sprites-" + std::to_string(page) + ".png";
}

/// Shelves left to right, top to bottom; a new page when a shelf no longer fits.
struct Packer {
    int width, height;
    int page = 0, x = 0, y = 0, shelf = 0;
    std::vector<std::array<int, 2>> used{{1, 1}};  ///< width and height taken on each page

    /// Where a w × h picture goes. [w <= width, h <= height]
    std::array<int, 3> place(int w, int h) {
        // Wrapping comes before the height check because it moves y below the finished shelf. On a
        // 100-wide page a 60x40 picture lands at (0, 0); a 50x30 one would reach 110, so it opens
        // a shelf at (0, 40).
        if (x + w > width) {
            y += shelf;
            x = shelf = 0;
        }
        if (y + h > height) {
            ++page;
            used.push_back({1, 1});
            x = y = shelf = 0;
        }
        const std::array<int, 3> at{page, x, y};
        x += w;
        shelf = std::max(shelf, h);
        // The farthest extent reached becomes the page's real size in bakeSprites, so unused space
        // to the right and below is not stored.
        used.back() = {std::max(used.back()[0], x), std::max(used.back()[1], y + h)};
        return at;
    }
};

void blit(const Image& from, Image& to, int ox, int oy) {
    for (int y = 0; y < from.height; ++y)
        std::copy_n(&from.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width) * 4],
                    static_cast<std::size_t>(from.width) * 4,
                    &to.rgba[(static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(to.width) +
                              static_cast<std::size_t>(ox)) *
                             4]);
}

// The rectangle must lie within the page; readSpriteBake checks this for bakes read from disk.
Image cut(const Image& page, const BakedPicture& p) {
    Image out;
    out.width = p.width;
    out.height = p.height;
    out.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    for (int y = 0; y < p.height; ++y)
        std::copy_n(&page.rgba[(static_cast<std::size_t>(p.y + y) * static_cast<std::size_t>(page.width) +
                                static_cast<std::size_t>(p.x)) *
                               4],
                    static_cast<std::size_t>(p.width) * 4,
                    &out.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) * 4]);
    return out;
}

/// Where a sprite's drawing lies in a w × h picture: all of it when it stretches, else its
/// native shape fitted and centred (as the recipes are drawn).
std::array<double, 4> contentRect(const SpriteInfo& s, double w, double h) {
    if (s.stretches || s.nativeSize.x <= 0.0f || s.nativeSize.y <= 0.0f) return {0.0, 0.0, w, h};
    // The smaller ratio fits both sides: a 100x50 shape in 200x200 gets k = min(2, 4) = 2, so it
    // becomes 200x100 at (0, 50).
    const double k = std::min(w / s.nativeSize.x, h / s.nativeSize.y);
    const double cw = s.nativeSize.x * k, ch = s.nativeSize.y * k;
    return {(w - cw) / 2, (h - ch) / 2, cw, ch};
}

/// The pictures of one (sprite, variant), cut from their pages once.
struct Cut {
    BakedPicture where;
    Image pixels;
};

// Draws sprites from their baked pictures: draw() finds the group for a sprite and variant, pick()
// chooses one picture from it, and resampleInto() scales that to the output.
class BakedPictures {
  public:
    /// Keeps its own copy of each picture, so the pages can go once the book is built.
    BakedPictures(const SpriteBake& bake, std::function<void(const std::string&)> onMissing)
        : onMissing_(std::move(onMissing)) {
        // Pictures with a page index out of range are left out, so draw() treats them as missing.
        // A key is created only together with its first cut, so no list is empty, which pick()
        // relies on.
        for (const BakedPicture& p : bake.pictures)
            if (p.page >= 0 && static_cast<std::size_t>(p.page) < bake.pages.size())
                byKey_[{p.sprite, p.variant.value_or("")}].push_back({p, cut(bake.pages[p.page], p)});
    }

    // `out` must arrive with its size and pixel buffer set: the size steers the choice of picture,
    // and only pixels under the sprite's content rectangle are written.
    void draw(const SpriteInfo& sprite, std::optional<Color> variant, Image& out) {
        const std::string key = variant ? variantKey(*variant) : "";
        auto it = byKey_.find({sprite.name, key});
        // A missing variant falls back to the sprite's own colours and leaves out.error alone; the
        // draw fails only when that picture is absent too.
        if (it == byKey_.end() && !key.empty()) {
            missing("sprite \"" + sprite.name + "\" variant " + key + " is not in the bake: drawn in its own colours");
            it = byKey_.find({sprite.name, ""});
        }
        if (it == byKey_.end()) {
            out.error = "sprite \"" + sprite.name + "\": not in the bake";
            missing(out.error);
            return;
        }
        const Cut& best = pick(sprite, it->second, out.width, out.height);
        // Both rectangles follow the same rule, so the margins around a centred shape are skipped
        // in the source and laid out anew in the output.
        resampleInto(best.pixels, contentRect(sprite, best.pixels.width, best.pixels.height), out,
                     contentRect(sprite, out.width, out.height));
    }

  private:
    // Ranks by aspect first, then by size; on a full tie the earlier cut stays. Both w and h must
    // be above 0 for the logarithm and the divisions.
    static const Cut& pick(const SpriteInfo& sprite, const std::vector<Cut>& cuts, int w, int h) {
        const double want = std::log(static_cast<double>(w) / h);
        const Cut* best = nullptr;
        double bestAspect = 0, bestSize = 0;
        for (const Cut& c : cuts) {
            // Log ratios treat too wide and too tall alike. Rounding in steps of 0.05 lets size
            // decide between near matches: for 200x100, a 204x100 cut gives 0.0198 * 20, rounded
            // to 0, while 210x100 gives 0.0488 * 20, rounded to 1. Sprites that keep their shape
            // score 0, as contentRect removes the difference.
            const double aspect =
                sprite.stretches
                    ? std::round(std::fabs(std::log(static_cast<double>(c.where.width) / c.where.height) - want) * 20.0)
                    : 0.0;
            // Smallest not smaller than asked first, then the largest of the smaller ones.
            const double k = std::min(static_cast<double>(c.where.width) / w, static_cast<double>(c.where.height) / h);
            // Adding 1000 puts pictures that need enlarging last, and 1/k favours the largest of
            // them. For 100x100, squares of 50, 120 and 200 score 1002, 1.2 and 2, so 120 wins; of
            // 50 and 80 alone, 80 wins with 1001.25.
            const double size = k >= 0.999 ? k : 1000.0 + 1.0 / k;
            if (!best || aspect < bestAspect || (aspect == bestAspect && size < bestSize)) {
                best = &c;
                bestAspect = aspect;
                bestSize = size;
            }
        }
        return *best;
    }

    // Reports each distinct line once. The callback runs with the mutex held, so it must not cause
    // another report from this object: one thread cannot lock a std::mutex twice.
    void missing(const std::string& line) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (onMissing_ && told_.insert(line).second) onMissing_(line);
    }

    std::function<void(const std::string&)> onMissing_;
    // Filled only in the constructor, so draw() reads it without the lock and can hold references
    // into it.
    std::map<std::pair<std::string, std::string>, std::vector<Cut>> byKey_;
    std::mutex mutex_;  // the book is shared; only the told lines change after construction
    std::set<std::string> told_;
};

}  // namespace

namespace {

/// Destination pixels' source pixels on one axis, with how much of each a pixel covers: pixel
/// i reads `count[i]` sources from `first[i]`, weighted by `weights[at[i]…]`.
struct Taps {
    // at[i] is where pixel i's run starts in `weights`; total[i] is the run's sum, kept because
    // runs cut at the border weigh less.
    std::vector<int> first, count, at;
    std::vector<float> weights, total;
};

/// The taps of destination pixels [d0, d1) on one axis: pixel d covers source [a, a + k) with
/// a = origin + (d - start) k, widened to one pixel when narrower and cut at the picture.
Taps tapsOf(int d0, int d1, double start, double origin, double k, int limit) {
    Taps t;
    for (int d = d0; d < d1; ++d) {
        double a = origin + (d - start) * k, b = a + k;
        // When enlarging, a one-pixel window around the same centre blends neighbours as linear
        // interpolation does. With k = 0.5, pixel 1 covers [0.5, 1), widened to [0.25, 1.25), so
        // source 0 weighs 0.75 and source 1 weighs 0.25.
        if (b - a < 1.0) {
            const double mid = (a + b) / 2;
            a = mid - 0.5;
            b = mid + 0.5;
        }
        a = std::max(0.0, a);
        b = std::min(static_cast<double>(limit), b);
        t.first.push_back(static_cast<int>(a));
        t.at.push_back(static_cast<int>(t.weights.size()));
        float total = 0.0f;
        // Each weight is the overlap of source pixel [s, s + 1) with the window. With k = 2.5,
        // pixel 0 covers [0, 2.5) and gets 1, 1, 0.5; pixel 1 starts with the other half of source
        // 2.
        for (int s = t.first.back(); s < b; ++s) {
            t.weights.push_back(
                std::max(0.0f, static_cast<float>(std::min<double>(s + 1, b) - std::max<double>(s, a))));
            total += t.weights.back();
        }
        t.count.push_back(static_cast<int>(t.weights.size()) - t.at.back());
        t.total.push_back(total);
    }
    return t;
}

}  // namespace

// Averages rectangle `from` of src onto rectangle `to` of dst, each given as x, y, width, height.
// Pixels are overwritten, not blended; those outside `to` keep what they held, and parts of `to`
// beyond dst are cut off.
void resampleInto(const Image& src, const std::array<double, 4>& from, Image& dst, const std::array<double, 4>& to) {
    if (src.width < 1 || src.height < 1 || to[2] <= 0 || to[3] <= 0) return;
    // Floor and ceil take in pixels that `to` covers only partly; dividing by the covered weight
    // later gives them full strength instead of a faded edge.
    const int x0 = std::max(0, static_cast<int>(std::floor(to[0]))),
              x1 = std::min(dst.width, static_cast<int>(std::ceil(to[0] + to[2])));
    const int y0 = std::max(0, static_cast<int>(std::floor(to[1]))),
              y1 = std::min(dst.height, static_cast<int>(std::ceil(to[1] + to[3])));
    if (x0 >= x1 || y0 >= y1) return;
    // Separable: the box is the product of its two sides, so rows are filtered across first
    // (premultiplied), then the filtered rows down.
    const Taps across = tapsOf(x0, x1, to[0], from[0], from[2] / to[2], src.width);
    const Taps down = tapsOf(y0, y1, to[1], from[1], from[3] / to[3], src.height);
    // Windows move down with y, so the first and last taps bound the source rows that need
    // filtering.
    const int sy0 = down.first.front(), sy1 = down.first.back() + down.count.back();
    const std::size_t columns = static_cast<std::size_t>(x1 - x0);
    std::vector<float> rows(static_cast<std::size_t>(std::max(0, sy1 - sy0)) * columns * 4, 0.0f);
    for (int sy = sy0; sy < sy1; ++sy) {
        float* out = &rows[static_cast<std::size_t>(sy - sy0) * columns * 4];
        const std::uint8_t* in = &src.rgba[static_cast<std::size_t>(sy) * static_cast<std::size_t>(src.width) * 4];
        for (std::size_t x = 0; x < columns; ++x) {
            const std::uint8_t* p = in + static_cast<std::size_t>(across.first[x]) * 4;
            const float* w = &across.weights[static_cast<std::size_t>(across.at[x])];
            float sum[4] = {0, 0, 0, 0};
            for (int i = 0; i < across.count[x]; ++i, p += 4) {
                // Weighting colour by alpha stops clear pixels from tinting their neighbours.
                // Opaque red beside clear black, each with weight 1, sums to red 65025 and alpha
                // 255, which ends as red 255 at alpha 128 rather than as dark red.
                const float a = p[3] * w[i];
                sum[0] += p[0] * a;
                sum[1] += p[1] * a;
                sum[2] += p[2] * a;
                sum[3] += a;
            }
            std::copy_n(sum, 4, out + x * 4);
        }
    }
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    for (int y = y0; y < y1; ++y) {
        const std::size_t r = static_cast<std::size_t>(y - y0);
        const float* w = &down.weights[static_cast<std::size_t>(down.at[r])];
        const float* firstRow = &rows[static_cast<std::size_t>(down.first[r] - sy0) * columns * 4];
        std::uint8_t* out = &dst.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(dst.width) +
                                       static_cast<std::size_t>(x0)) *
                                      4];
        for (std::size_t x = 0; x < columns; ++x) {
            const float weight = down.total[r] * across.total[x];
            // No source pixel lies under this one, so it keeps its content and the division by
            // zero below is avoided.
            if (weight <= 0.0f) continue;
            float sum[4] = {0, 0, 0, 0};
            const float* p = firstRow + x * 4;
            for (int i = 0; i < down.count[r]; ++i, p += columns * 4)
                for (int c = 0; c < 4; ++c) sum[c] += p[c] * w[i];
            // Dividing by the summed alpha undoes the premultiplying; where that sum is 0 there is
            // no colour to recover. Alpha itself is divided by the covered weight.
            for (int c = 0; c < 3; ++c) out[x * 4 + c] = sum[3] > 0.0f ? byte(sum[c] / sum[3]) : 0;
            out[x * 4 + 3] = byte(sum[3] / weight);
        }
    }
}

// Draws the requests, packs the results into pages and lists them in packing order. Requests for
// sprites the book lacks are skipped without an error; repeated requests each get their own
// picture.
SpriteBake bakeSprites(const SpriteBook& book, const std::vector<BakeRequest>& requests, int pageWidth,
                       int pageHeight) {
    SpriteBake bake;
    std::set<std::string> baked;
    std::vector<std::pair<BakeRequest, Image>> drawn;
    for (const BakeRequest& r : requests) {
        if (!book.find(r.sprite)) continue;
        baked.insert(r.sprite);
        // Clamping to the page size keeps the precondition of Packer::place, so a picture can come
        // out smaller than requested.
        const int w = std::clamp(r.width, 1, std::min(pageWidth, kMaxSide));
        const int h = std::clamp(r.height, 1, std::min(pageHeight, kMaxSide));
        drawn.emplace_back(r, book.render(r.sprite, w, h, r.variant));
    }
    // Walking the book rather than the requests keeps the book's order and lists a sprite once,
    // however many sizes of it were requested.
    for (const SpriteInfo& s : book.sprites())
        if (baked.count(s.name) && std::none_of(bake.sprites.begin(), bake.sprites.end(),
                                                [&](const SpriteInfo& b) { return b.name == s.name; }))
            bake.sprites.push_back(s);
    // Tallest first packs shelves tightly; the order stays stable for equal heights.
    std::vector<std::size_t> order(drawn.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return drawn[a].second.height > drawn[b].second.height; });
    Packer packer{pageWidth, pageHeight};
    for (std::size_t i : order) {
        const auto& [request, image] = drawn[i];
        const auto [page, x, y] = packer.place(image.width, image.height);
        bake.pictures.push_back({request.sprite,
                                 request.variant ? std::optional(variantKey(*request.variant)) : std::nullopt, page, x,
                                 y, image.width, image.height});
    }
    // Pages are allocated only after everything is placed, since their size is the extent Packer
    // recorded. Packer starts with one page even when nothing was placed, so the test on `drawn`
    // leaves an empty bake without pages.
    for (std::size_t p = 0; p < packer.used.size() && !drawn.empty(); ++p) {
        Image page;
        page.width = packer.used[p][0];
        page.height = packer.used[p][1];
        page.rgba.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) * 4, 0);
        bake.pages.push_back(std::move(page));
        bake.pageFiles.push_back(pageFileName(p));
    }
    // Picture k was made from drawn[order[k]], so `order` and bake.pictures must stay in step
    // until the pixels are copied.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const BakedPicture& p = bake.pictures[k];
        blit(drawn[order[k]].second, bake.pages[static_cast<std::size_t>(p.page)], p.x, p.y);
    }
    return bake;
}

// Writes the pages before the manifest, so a page that fails returns before sprites.json is
// touched. An empty writePage means writePngFile.
bool writeSpriteBake(const SpriteBake& bake, const std::string& outDir, std::string& error,
                     const PngWriter& writePage) {
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    const std::filesystem::path dir(outDir);
    Json manifest;
    manifest["pages"] = bake.pageFiles;
    Json sprites = Json::array();
    for (const SpriteInfo& s : bake.sprites)
        sprites.push_back({{"name", s.name}, {"size", {s.nativeSize.x, s.nativeSize.y}}, {"stretches", s.stretches}});
    manifest["sprites"] = std::move(sprites);
    Json pictures = Json::array();
    for (const BakedPicture& p : bake.pictures) {
        Json entry = {{"sprite", p.sprite}};
        if (p.variant) entry["variant"] = *p.variant;
        entry["page"] = p.page;
        entry["rect"] = {p.x, p.y, p.width, p.height};
        pictures.push_back(std::move(entry));
    }
    manifest["pictures"] = std::move(pictures);
    for (std::size_t i = 0; i < bake.pages.size(); ++i)
        if (!(writePage ? writePage : writePngFile)(bake.pages[i], (dir / bake.pageFiles[i]).string(), error))
            return false;
    // Pages an earlier, larger bake left would otherwise travel with this one.
    for (std::size_t i = std::max<std::size_t>(bake.pages.size(), 1);
         std::filesystem::exists(dir / pageFileName(i), ec); ++i)
        std::filesystem::remove(dir / pageFileName(i), ec);
    const std::string file = (dir / "sprites.json").string();
    std::ofstream out(file);
    out << manifest.dump() << '\n';
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!out.flush()) {
        error = file + ": cannot be written";
        return false;
    }
    return true;
}

// Stops at the first problem. Pages load first because the pictures are checked against their
// number and sizes.
std::optional<SpriteBake> readSpriteBake(const std::string& manifestFile, std::string& error) {
    std::ifstream in(manifestFile);
    if (!in) {
        error = manifestFile + ": (file): cannot be read";
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const Json manifest = Json::parse(in, nullptr, false);
    const auto bad = [&](const std::string& field, const std::string& problem) {
        error = manifestFile + ": " + field + ": " + problem;
        return std::nullopt;
    };
    if (manifest.is_discarded() || !manifest.is_object()) return bad("(file)", "not a JSON object");
    for (const char* field : {"pages", "sprites", "pictures"})
        if (!manifest.contains(field) || !manifest[field].is_array()) return bad(field, "missing or not a list");
    SpriteBake bake;
    const std::filesystem::path dir = std::filesystem::path(manifestFile).parent_path();
    for (std::size_t i = 0; i < manifest["pages"].size(); ++i) {
        const Json& page = manifest["pages"][i];
        if (!page.is_string()) return bad("pages[" + std::to_string(i) + "]", "not a file name");
        // Page names are resolved against the manifest's directory, so a bake can be moved as a
        // whole.
        std::optional<Image> image = readPngFile((dir / page.get<std::string>()).string(), error);
        if (!image) return std::nullopt;
        bake.pageFiles.push_back(page.get<std::string>());
        bake.pages.push_back(std::move(*image));
    }
    for (std::size_t i = 0; i < manifest["sprites"].size(); ++i) {
        const Json& s = manifest["sprites"][i];
        const std::string at = "sprites[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return bad(at + ".name", "missing");
        if (!s.contains("size") || !s["size"].is_array() || s["size"].size() != 2 || !s["size"][0].is_number() ||
            !s["size"][1].is_number() || s["size"][0].get<double>() <= 0 || s["size"][1].get<double>() <= 0)
            return bad(at + ".size", "not two sizes above 0");
        if (!s.contains("stretches") || !s["stretches"].is_boolean())
            return bad(at + ".stretches", "not true or false");
        bake.sprites.push_back({s["name"].get<std::string>(),
                                Vector2(s["size"][0].get<float>(), s["size"][1].get<float>()),
                                s["stretches"].get<bool>()});
    }
    for (std::size_t i = 0; i < manifest["pictures"].size(); ++i) {
        const Json& p = manifest["pictures"][i];
        const std::string at = "pictures[" + std::to_string(i) + "]";
        if (!p.is_object() || !p.contains("sprite") || !p["sprite"].is_string()) return bad(at + ".sprite", "missing");
        BakedPicture picture;
        picture.sprite = p["sprite"].get<std::string>();
        if (p.contains("variant")) {
            if (!p["variant"].is_string() || p["variant"].get<std::string>().size() != 7)
                return bad(at + ".variant", "not a #RRGGBB colour");
            picture.variant = p["variant"].get<std::string>();
        }
        if (!p.contains("page") || !p["page"].is_number_integer() || p["page"].get<int>() < 0 ||
            p["page"].get<std::size_t>() >= bake.pages.size())
            return bad(at + ".page", "not one of the pages");
        picture.page = p["page"].get<int>();
        // An absent rect becomes null and fails the list test below. The const reference keeps the
        // returned temporary alive.
        const Json& rect = p.value("rect", Json());
        if (!rect.is_array() || rect.size() != 4 ||
            std::any_of(rect.begin(), rect.end(), [](const Json& v) { return !v.is_number_integer(); }))
            return bad(at + ".rect", "not four whole numbers");
        picture.x = rect[0].get<int>();
        picture.y = rect[1].get<int>();
        picture.width = rect[2].get<int>();
        picture.height = rect[3].get<int>();
        const Image& page = bake.pages[static_cast<std::size_t>(picture.page)];
        // cut() copies rows by these numbers, so the rectangle must stay on its page. On a 64-wide
        // page, x = 60 with width 4 ends exactly at the edge and passes; width 5 is refused.
        if (picture.x < 0 || picture.y < 0 || picture.width < 1 || picture.height < 1 ||
            picture.x + picture.width > page.width || picture.y + picture.height > page.height)
            return bad(at + ".rect", "outside its page");
        bake.pictures.push_back(std::move(picture));
    }
    return bake;
}

// The pictures are cut out of the pages during this call, so `bake` need not outlive it.
SpriteBook bakedSpriteBook(const SpriteBake& bake, std::function<void(const std::string&)> onMissing) {
    std::vector<SpriteInfo> infos = bake.sprites;
    // BakedPictures holds a mutex and cannot be copied, so the lambda shares it by pointer; copies
    // of the lambda use the same cuts and the same record of lines already told.
    auto pictures = std::make_shared<BakedPictures>(bake, std::move(onMissing));
    return SpriteBook(std::move(infos), [pictures](const SpriteInfo& sprite, std::optional<Color> variant, Image& out) {
        pictures->draw(sprite, variant, out);
    });
}

}  // namespace engine::art
