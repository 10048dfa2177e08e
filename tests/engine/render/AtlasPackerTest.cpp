// Placement of pictures on shared texture pages: inside the page, never overlapping, the kept
// corner left alone, new pages only when the open ones are full, and a cleared page reused.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/AtlasPacker.h"

using engine::AtlasPacker;

namespace {

struct Rect {
    int page, x, y, w, h;
    bool overlaps(const Rect& o) const {
        return page == o.page && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// Places every size in turn and checks each placement against the page and all earlier ones.
std::vector<Rect> placeAll(AtlasPacker& packer, const std::vector<std::pair<int, int>>& sizes, int corner) {
    std::vector<Rect> placed;
    for (const auto& [w, h] : sizes) {
        const auto at = packer.place(w, h);
        if (!at) continue;
        const Rect r{at->page, at->x, at->y, w, h};
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + w, packer.pageSize());
        EXPECT_LE(r.y + h, packer.pageSize());
        EXPECT_FALSE(r.overlaps({r.page, 0, 0, corner, corner})) << "the kept corner was handed out";
        for (const Rect& o : placed) EXPECT_FALSE(r.overlaps(o)) << w << "x" << h << " over an earlier picture";
        placed.push_back(r);
    }
    return placed;
}

}  // namespace

TEST(AtlasPacker, PlacementsStayInsideThePageAndNeverOverlap) {
    // Labels, bars and icons of mixed heights, as a screen of health bars and HUD text makes them.
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < 400; ++i) sizes.push_back({10 + (i * 37) % 90, 8 + (i * 13) % 40});
    AtlasPacker packer(512, 3, 4);
    const auto placed = placeAll(packer, sizes, 4);
    EXPECT_EQ(placed.size(), sizes.size()) << "three pages hold these";
    EXPECT_GE(packer.pageCount(), 2);
    EXPECT_LE(packer.pageCount(), 3);
}

TEST(AtlasPacker, RefusesWhatDoesNotFitAndOpensPagesOnlyWhenFull) {
    AtlasPacker packer(64, 2);
    const struct {
        int w, h;
        bool fits;
    } cases[] = {{65, 10, false}, {10, 65, false}, {0, 10, false}, {10, -1, false}, {64, 64, true}};
    for (const auto& c : cases) EXPECT_EQ(packer.place(c.w, c.h).has_value(), c.fits) << c.w << "x" << c.h;
    EXPECT_EQ(packer.pageCount(), 1);
    // The first page is full: the next picture opens the second, then nothing fits anywhere.
    const auto second = packer.place(32, 32);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->page, 1);
    EXPECT_TRUE(packer.place(32, 32));
    EXPECT_TRUE(packer.place(64, 32));
    EXPECT_FALSE(packer.place(8, 8));
    EXPECT_EQ(packer.pageCount(), 2);
}

TEST(AtlasPacker, AClearedPageIsFreeAgainAndKeepsItsCorner) {
    AtlasPacker packer(64, 1, 8);
    EXPECT_TRUE(packer.place(56, 56));
    EXPECT_FALSE(packer.place(56, 56));
    packer.clearPage(0);
    const auto again = packer.place(56, 56);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->page, 0);
    EXPECT_FALSE(again->x < 8 && again->y < 8) << "the corner stays kept after a clear";
    packer.clearPage(5);  // no such page: nothing happens
    EXPECT_EQ(packer.pageCount(), 1);
}

TEST(AtlasPacker, ShortPicturesDoNotStrandTallShelves) {
    // A 40-high shelf is too tall for 10-high labels: they open their own shelf, so the rest of
    // the tall one stays for pictures of its height.
    AtlasPacker packer(128, 1);
    const auto tall = packer.place(20, 40);
    const auto label = packer.place(20, 10);
    const auto tall2 = packer.place(20, 40);
    ASSERT_TRUE(tall && label && tall2);
    EXPECT_EQ(tall2->y, tall->y);
    EXPECT_NE(label->y, tall->y);
}
