// Shelf packing: good enough for labels and icons, which come in a handful of heights.
#include "engine/render/AtlasPacker.h"

#include <algorithm>

namespace engine {

AtlasPacker::AtlasPacker(int pageSize, int maxPages, int corner)
    : pageSize_(std::max(pageSize, 1)), maxPages_(std::max(maxPages, 1)), corner_(std::clamp(corner, 0, pageSize_)) {}

AtlasPacker::Page AtlasPacker::emptyPage() const {
    Page p;
    if (corner_ > 0) {
        p.shelves.push_back({0, corner_, corner_});
        p.usedHeight = corner_;
    }
    return p;
}

std::optional<AtlasPacker::Place> AtlasPacker::placeOn(int page, int width, int height) {
    Page& p = pages_[static_cast<std::size_t>(page)];
    // A shelf no more than half as tall again as the picture, so short labels do not strand
    // the space above them on a tall shelf.
    for (Shelf& s : p.shelves)
        if (height <= s.height && height * 3 >= s.height * 2 && s.usedWidth + width <= pageSize_) {
            const Place at{page, s.usedWidth, s.y};
            s.usedWidth += width;
            return at;
        }
    if (p.usedHeight + height > pageSize_) return std::nullopt;
    p.shelves.push_back({p.usedHeight, height, width});
    p.usedHeight += height;
    return Place{page, 0, p.shelves.back().y};
}

std::optional<AtlasPacker::Place> AtlasPacker::place(int width, int height) {
    if (width <= 0 || height <= 0 || width > pageSize_ || height > pageSize_) return std::nullopt;
    for (int page = 0; page < pageCount(); ++page)
        if (auto at = placeOn(page, width, height)) return at;
    if (pageCount() >= maxPages_) return std::nullopt;
    pages_.push_back(emptyPage());
    return placeOn(pageCount() - 1, width, height);
}

void AtlasPacker::clearPage(int page) {
    if (page < 0 || page >= pageCount()) return;
    pages_[static_cast<std::size_t>(page)] = emptyPage();
}

}  // namespace engine
