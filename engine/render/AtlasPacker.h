// Where small pictures go on a few shared texture pages: rectangles placed left to right on
// shelves (rows as tall as the first picture placed on them), a page cleared as a whole when
// its pictures are no longer wanted. Pure bookkeeping, no GL, so the placement is tested headless.
#pragma once

#include <optional>
#include <vector>

namespace engine {

class AtlasPacker {
  public:
    struct Place {
        int page = 0;
        int x = 0;  ///< texels from the page's left edge
        int y = 0;  ///< texels from the page's top edge
    };

    /// Square pages of `pageSize` texels, at most `maxPages` of them, each with its top-left
    /// `corner` × `corner` texels kept out of placement (the owner's own use, such as a white
    /// block for plain quads). [Limit: pageSize >= 1, maxPages >= 1, 0 <= corner <= pageSize]
    AtlasPacker(int pageSize, int maxPages, int corner = 0);

    /// A free `width` × `height` rectangle on the first page with room, opening a new page when
    /// none has; none when it is larger than a page or every page is full.
    std::optional<Place> place(int width, int height);
    /// Forgets everything placed on `page`: its whole area is free again.
    void clearPage(int page);

    int pageSize() const { return pageSize_; }
    int maxPages() const { return maxPages_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }

  private:
    struct Shelf {
        int y = 0, height = 0, usedWidth = 0;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int usedHeight = 0;
    };
    std::optional<Place> placeOn(int page, int width, int height);

    Page emptyPage() const;

    int pageSize_;
    int maxPages_;
    int corner_;
    std::vector<Page> pages_;
};

}  // namespace engine
