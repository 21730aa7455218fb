// Collision tests: rectangles and bounding boxes that never touch pixels, pixel-exact tests on the
// bit masks compared with a pixel-by-pixel reference over every offset (word boundaries, handles,
// masked-out pixels, touching edges), and masks that follow later drawing.
#include <random>

#include "image_fixture.h"

namespace {

constexpr uint32_t RED = 0xFF0000;

struct RectCase {
    int x1, y1, w1, h1, x2, y2, w2, h2, expected;
};

class RectsOverlapTest : public ImageTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectsOverlapTest, Overlap) {
    const RectCase& c = GetParam();
    EXPECT_EQ(call<int>("%RectsOverlap%x1%y1%width1%height1%x2%y2%width2%height2", c.x1, c.y1, c.w1, c.h1, c.x2, c.y2,
                        c.w2, c.h2),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectsOverlapTest,
                         ::testing::Values(RectCase{0, 0, 10, 10, 10, 0, 10, 10, 0},  // touching
                                           RectCase{0, 0, 10, 10, 9, 9, 1, 1, 1},
                                           RectCase{0, 0, 10, 10, 0, 10, 10, 10, 0},
                                           RectCase{5, 5, 1, 1, 0, 0, 10, 10, 1}, RectCase{0, 0, 0, 0, 0, 0, 10, 10, 0},
                                           RectCase{0x7FFFFFF0, 0, 0x7FFFFFFF, 1, 0, 0, 1, 1, 0}));

TEST_F(ImageTest, ImagesOverlapUsesBoundsAndHandlesWithoutMakingMasks) {
    const int a = createImage(10, 10);
    const int b = createImage(10, 10);  // all mask colour
    const auto overlap = [&](int x2) {
        return call<int>("%ImagesOverlap%image1%x1%y1%image2%x2%y2", a, 0, 0, b, x2, 0);
    };
    EXPECT_EQ(overlap(10), 0);
    call<void>("HandleImage%image%x%y", b, 1, 0);
    EXPECT_EQ(overlap(10), 1);
    EXPECT_EQ(call<int>("%ImageRectOverlap%image%x%y%rect_x%rect_y%rect_width%rect_height", a, 0, 0, 9, 9, 5, 5), 1);
    EXPECT_EQ(call<int>("%ImageRectOverlap%image%x%y%rect_x%rect_y%rect_width%rect_height", a, 0, 0, 10, 0, 5, 5), 0);
    EXPECT_EQ(frame(a)->bitMask(), nullptr);
    EXPECT_EQ(frame(b)->bitMask(), nullptr);
    // Pixel-exact: b has no pixels of its own.
    EXPECT_EQ(collide(a, 0, 0, b, 5, 5), 0);
}

// Sparse random pictures whose masks are compared with the pixels at every relative position.
TEST_F(ImageTest, ImagesCollideMatchesAPixelReferenceAtEveryOffset) {
    std::mt19937 rng(7);
    const int aw = 70, ah = 5, bw = 37, bh = 6;
    const int a = createImage(aw, ah);
    const int b = createImage(bw, bh);
    std::vector<std::vector<bool>> pa(ah, std::vector<bool>(aw)), pb(bh, std::vector<bool>(bw));
    for (int y = 0; y < ah; ++y) {
        for (int x = 0; x < aw; ++x) {
            pa[y][x] = rng() % 9 == 0;
            frame(a)->setPixelFast(x, y, pa[y][x] ? RED : 0);
        }
    }
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            pb[y][x] = rng() % 11 == 0 || (x == bw - 1 && y == 0);
            frame(b)->setPixelFast(x, y, pb[y][x] ? RED : 0);
        }
    }
    call<void>("HandleImage%image%x%y", b, 3, 2);
    int hits = 0;
    for (int dy = -bh - 1; dy <= ah + 1; ++dy) {
        for (int dx = -bw - 1; dx <= aw + 1; ++dx) {
            // b's top left is at (dx - 3, dy - 2) relative to a's.
            bool expected = false;
            for (int y = 0; y < bh && !expected; ++y) {
                for (int x = 0; x < bw && !expected; ++x) {
                    const int ax = dx - 3 + x, ay = dy - 2 + y;
                    expected = pb[y][x] && ax >= 0 && ax < aw && ay >= 0 && ay < ah && pa[ay][ax];
                }
            }
            hits += expected;
            ASSERT_EQ(collide(a, 100, 50, b, 100 + dx, 50 + dy), expected ? 1 : 0) << dx << "," << dy;
            ASSERT_EQ(collide(b, 100 + dx, 50 + dy, a, 100, 50), expected ? 1 : 0) << dx << "," << dy;
        }
    }
    EXPECT_GT(hits, 50);
    EXPECT_TRUE(debugger.messages.empty());  // no mask read left its mask
}

TEST_F(ImageTest, ImageRectCollideMatchesAPixelReference) {
    std::mt19937 rng(11);
    const int w = 45, h = 4;
    const int img = createImage(w, h);
    std::vector<std::vector<bool>> p(h, std::vector<bool>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p[y][x] = rng() % 13 == 0;
            frame(img)->setPixelFast(x, y, p[y][x] ? RED : 0);
        }
    }
    for (int rx = -3; rx < w + 2; ++rx) {
        for (const int rw : {1, 2, 5, 31, 33, 64}) {
            for (const int ry : {-2, 0, 3}) {
                bool expected = false;
                for (int y = std::max(ry, 0); y < std::min(ry + 2, h); ++y) {
                    for (int x = std::max(rx, 0); x < std::min(rx + rw, w); ++x) {
                        expected = expected || p[y][x];
                    }
                }
                ASSERT_EQ(call<int>("%ImageRectCollide%image%x%y%frame%rect_x%rect_y%rect_width%rect_height", img, 0, 0,
                                    0, rx, ry, rw, 2),
                          expected ? 1 : 0)
                    << rx << " " << rw << " " << ry;
            }
        }
    }
}

TEST_F(ImageTest, MasksFollowDrawingAfterTheFirstTest) {
    const int a = createImage(8, 8);
    const int b = createImage(8, 8);
    paint(a, RED);
    EXPECT_EQ(collide(a, 0, 0, b, 4, 4), 0);
    ASSERT_NE(frame(b)->bitMask(), nullptr);

    // Drawing with a blit-based primitive updates the changed rectangle at once.
    call<void>("SetBuffer%buffer", call<int>("%ImageBuffer%image%frame=0", b, 0));
    call<void>("Color%red%green%blue", 0, 255, 0);
    call<void>("Plot%x%y", 1, 1);
    EXPECT_EQ(collide(a, 0, 0, b, 4, 4), 1);
    call<void>("Color%red%green%blue", 0, 0, 0);
    call<void>("Plot%x%y", 1, 1);
    EXPECT_EQ(collide(a, 0, 0, b, 4, 4), 0);

    // Direct writes show once the last lock is released.
    call<void>("LockBuffer%buffer=0", 0);
    call<void>("WritePixelFast%x%y%argb%buffer=0", 0, 0, static_cast<int>(0xFF00FF00), 0);
    call<void>("UnlockBuffer%buffer=0", 0);
    EXPECT_EQ(collide(a, 0, 0, b, 4, 4), 1);
    EXPECT_EQ(collide(a, 0, 0, b, 8, 4), 0);  // touching edges

    // A new mask colour applies to the mask already made.
    call<void>("MaskImage%image%red%green%blue", b, 0, 255, 0);
    EXPECT_EQ(collide(a, 0, 0, b, 4, 4), 1);  // black is now solid
}

}  // namespace
