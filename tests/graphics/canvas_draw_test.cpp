/*
 * Checks the drawing primitives of gxCanvas on offscreen surfaces that have no display: lines,
 * rectangles, ovals, blits, single pixels, locking and the one-bit mask. Each test builds fresh
 * canvases with makeCanvas, draws with the default white ink on the black clear colour, then reads
 * pixels back one at a time, as counts from countInk or as text rows from picture. Clipping to the
 * viewport, the shift by the origin and the blit handle are checked by where pixels land.
 * Out-of-range coordinates, including the ends of int, are checked by what stays unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/canvas.h"

namespace {

// The default drawing colour, used as ink by the helpers unless another is given.
constexpr uint32_t WHITE = 0xFFFFFFFF;
// The default clear and mask colour: every pixel of a fresh canvas reads as this.
constexpr uint32_t BLACK = 0xFF000000;

// A canvas of its own (no display) in the desktop format.
std::unique_ptr<gxCanvas> makeCanvas(int w, int h, const gxPixelLayout& layout = LAYOUT_XRGB8888) {
    // The surface is shared so the canvas can hold it; the null display leaves the canvas
    // unattached to any screen.
    return std::make_unique<gxCanvas>(nullptr, std::make_shared<gxSurface>(w, h, layout, SURF_OFFSCREEN), 0);
}

// The canvas region as text rows: '#' for pixels of the drawing colour, '.' otherwise.
std::vector<std::string> picture(gxCanvas& c, int x0, int y0, int w, int h, uint32_t ink = WHITE) {
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + h; ++y) {
        std::string row;
        for (int x = x0; x < x0 + w; ++x) {
            // Reads with getPixelFast, so raw surface coordinates are used: neither the origin nor
            // the viewport shifts or limits the picture.
            row += c.getPixelFast(x, y) == ink ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

int countInk(gxCanvas& c, uint32_t ink = WHITE) {
    int n = 0;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            // Counts over the whole surface rather than the viewport, so ink drawn outside a
            // viewport would show up in the total.
            n += c.getPixelFast(x, y) == ink;
        }
    }
    return n;
}

}  // namespace

TEST(CanvasDraw, FreshCanvasDefaults) {
    auto c = makeCanvas(8, 8);
    EXPECT_EQ(c->getColor(), WHITE);
    EXPECT_EQ(c->getClsColor(), BLACK);
    // With no viewport set, (-1, 0) is off the surface, so getPixel returns the mask colour
    // instead of reading memory.
    EXPECT_EQ(c->getPixel(-1, 0), BLACK) << "outside the viewport reads the mask colour";
    EXPECT_EQ(c->bitMaskRowWords(), 2);
}

TEST(CanvasDraw, LineClipsWithIntegerIntersections) {
    auto c = makeCanvas(40, 50);
    // The viewport covers rows 10 to 49, so the line's first ten rows are cut and its start moves
    // to the top edge.
    c->setViewport(0, 10, 40, 40);
    c->line(0, 0, 10, 40);   // enters through the top: x = 0 + (10 - 0) * 10 / 40 = 2
    EXPECT_EQ(c->getPixelFast(2, 10), WHITE);
    EXPECT_EQ(c->getPixelFast(3, 10), BLACK);
    EXPECT_EQ(c->getPixelFast(10, 40), WHITE);
    EXPECT_EQ(countInk(*c), 31) << "rows 10 to 40, one pixel each";
}

TEST(CanvasDraw, LineEdgeCases) {
    auto c = makeCanvas(40, 40);
    c->setViewport(10, 10, 20, 20);
    c->line(0, 0, 39, 39);
    // The diagonal from (0, 0) to (39, 39) keeps only x = y = 10 to 29, the part inside the 20 by
    // 20 viewport.
    EXPECT_EQ(countInk(*c), 20);
    EXPECT_EQ(c->getPixelFast(10, 10), WHITE);
    EXPECT_EQ(c->getPixelFast(29, 29), WHITE);

    const uint32_t before = c->modCount();
    c->line(0, 0, 5, 39);   // wholly left of the viewport
    // An unchanged modCount shows that the wholly clipped line wrote nothing at all, not merely
    // nothing visible.
    EXPECT_EQ(c->modCount(), before);

    c->setOrigin(3, 4);
    c->line(10, 10, 10, 10);
    EXPECT_EQ(c->getPixelFast(13, 14), WHITE);
    // The origin moves the one-pixel line to (13, 14), which is off the diagonal, so the count
    // rises by exactly one.
    EXPECT_EQ(countInk(*c), 21);
}

TEST(CanvasDraw, RectSolidOutlineAndEmpty) {
    auto c = makeCanvas(10, 10);
    c->rect(1, 1, 4, 3, false);
    c->rect(7, 0, 1, 5, false);
    // A width of zero draws nothing even when solid; the outline at x = 7, one pixel wide, is a
    // single column of five rows.
    c->rect(0, 8, 0, 2, true);
    EXPECT_EQ(picture(*c, 0, 0, 10, 10), (std::vector<std::string>{
                                              ".......#..",
                                              ".####..#..",
                                              ".#..#..#..",
                                              ".####..#..",
                                              ".......#..",
                                              "..........",
                                              "..........",
                                              "..........",
                                              "..........",
                                              "..........",
                                          }));
}

TEST(CanvasDraw, RectClipsEachEdgeToTheViewport) {
    auto c = makeCanvas(10, 10);
    c->setViewport(2, 2, 6, 6);
    // The outline spans 0 to 5. Its top row and left column fall outside the viewport and are
    // dropped rather than pushed onto its edge, so only the right column and the bottom row, from
    // 2 on, remain.
    c->rect(0, 0, 6, 6, false);
    EXPECT_EQ(picture(*c, 0, 0, 10, 10), (std::vector<std::string>{
                                              "..........",
                                              "..........",
                                              ".....#....",
                                              ".....#....",
                                              ".....#....",
                                              "..####....",
                                              "..........",
                                              "..........",
                                              "..........",
                                              "..........",
                                          }));
}

TEST(CanvasDraw, OvalSpans) {
    auto c = makeCanvas(12, 12);
    // A 1 by 1 oval is a single pixel, not empty.
    c->oval(1, 1, 1, 1, true);
    EXPECT_EQ(countInk(*c), 1);
    EXPECT_EQ(c->getPixelFast(1, 1), WHITE);

    auto d = makeCanvas(6, 6);
    d->oval(1, 1, 4, 4, true);
    EXPECT_EQ(picture(*d, 0, 0, 6, 6), (std::vector<std::string>{
                                           "......",
                                           "..##..",
                                           ".####.",
                                           ".####.",
                                           "..##..",
                                           "......",
                                       }));
}

TEST(CanvasDraw, OvalOutlineIsConnectedInsideTheSolidShape) {
    auto solid = makeCanvas(30, 20);
    auto outline = makeCanvas(30, 20);
    solid->oval(2, 3, 25, 13, true);
    outline->oval(2, 3, 25, 13, false);
    int inside = 0;
    for (int y = 0; y < 20; ++y) {
        int rowInk = 0;
        for (int x = 0; x < 30; ++x) {
            const bool o = outline->getPixelFast(x, y) == WHITE;
            // Every outline pixel must also be set by the solid oval of the same box, so the
            // outline never reaches past the filled shape.
            EXPECT_FALSE(o && solid->getPixelFast(x, y) != WHITE) << x << "," << y;
            rowInk += o;
            inside += solid->getPixelFast(x, y) == WHITE && !o;
        }
        // The box spans rows 3 to 15 (3 + 13 - 1). The outline must have ink on each of these rows
        // and on no other, so it has no gaps between rows.
        EXPECT_EQ(rowInk > 0, y >= 3 && y < 16) << "row " << y;
    }
    EXPECT_GT(inside, 100) << "the outline leaves the inside empty";
    // First and last rows are drawn whole.
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(outline->getPixelFast(x, 3), solid->getPixelFast(x, 3));
        EXPECT_EQ(outline->getPixelFast(x, 15), solid->getPixelFast(x, 15));
    }
}

TEST(CanvasDraw, BlitUsesHandleViewportAndMask) {
    auto src = makeCanvas(4, 4);
    src->setColor(0xFFFF0000);
    src->rect(0, 0, 4, 4, true);
    src->setColor(BLACK);
    src->plot(1, 1);   // the mask colour: skipped when not solid
    // The handle is subtracted from the blit position, so drawn at (100, 100) the 4 by 4 image
    // covers (95, 95) to (98, 98), and its black pixel (1, 1) lands at (96, 96).
    src->setHandle(5, 5);

    auto dst = makeCanvas(120, 120);
    dst->blit(100, 100, src.get(), 0, 0, 4, 4, false);
    EXPECT_EQ(dst->getPixelFast(95, 95), 0xFFFF0000u);
    EXPECT_EQ(dst->getPixelFast(98, 98), 0xFFFF0000u);
    EXPECT_EQ(dst->getPixelFast(94, 94), BLACK);
    dst->setClsColor(0xFF00FF00);
    // Clearing to green makes the skipped mask pixel visible; on black it looked the same as a
    // copied one.
    dst->cls();
    dst->blit(100, 100, src.get(), 0, 0, 4, 4, false);
    EXPECT_EQ(dst->getPixelFast(96, 96), 0xFF00FF00u) << "masked pixel not copied";
    dst->blit(100, 100, src.get(), 0, 0, 4, 4, true);
    EXPECT_EQ(dst->getPixelFast(96, 96), BLACK) << "solid copies it";

    // Clipped on the destination viewport and on the source bounds.
    auto clip = makeCanvas(10, 10);
    clip->setViewport(0, 0, 7, 10);
    src->setHandle(0, 0);
    // The source is only 4 by 4, so the 8 by 8 request covers destination columns 5 to 8 and rows
    // -2 to 1. The viewport keeps columns 5 and 6 and the surface keeps rows 0 and 1, all from the
    // red part of the source.
    clip->blit(5, -2, src.get(), 0, 0, 8, 8, true);
    EXPECT_EQ(countInk(*clip, 0xFFFF0000), 2 * 2 - 0) << "columns 5-6, rows 0-1";
}

TEST(CanvasDraw, OriginViewportAndPixelAccess) {
    auto c = makeCanvas(20, 20);
    c->setViewport(5, 5, 10, 10);
    c->setOrigin(2, 3);
    // Coordinates add the origin: (3 + 2, 2 + 3) is (5, 5), the viewport's top-left corner.
    c->setPixel(3, 2, 0xFF123456);   // lands at (5, 5)
    EXPECT_EQ(c->getPixelFast(5, 5), 0xFF123456u);
    EXPECT_EQ(c->getPixel(3, 2), 0xFF123456u);
    c->setPixel(0, 0, WHITE);   // (2, 3) is outside the viewport
    EXPECT_EQ(countInk(*c), 0);
    c->setMask(0xFF0000FF);
    // Reads outside the viewport return the mask colour, whatever it has been set to.
    EXPECT_EQ(c->getPixel(-10, 0), 0xFF0000FFu);
    // Coordinates at the ends of int, moved by the origin, stay outside without overflowing.
    for (const int far : {2147483647, -2147483647 - 1}) {
        EXPECT_EQ(c->getPixel(far, 2), 0xFF0000FFu);
        EXPECT_EQ(c->getPixel(3, far), 0xFF0000FFu);
        c->setPixel(far, far, WHITE);
        c->copyPixel(far, 2, c.get(), 3, 2);
        // Copies in both directions with one end far outside must neither write nor change (3, 2),
        // which is checked below.
        c->copyPixel(3, 2, c.get(), far, far);
    }
    EXPECT_EQ(c->getPixel(3, 2), 0xFF123456u);
    EXPECT_EQ(countInk(*c), 0);
    c->setViewport(15, 15, 10, 10);
    EXPECT_EQ(c->viewport().right, 20) << "clipped to the bounds";
    c->setViewport(30, 30, 5, 5);
    // A viewport wholly outside the 20 by 20 surface collapses to empty, with its left reset to 0.
    EXPECT_TRUE(c->viewport().empty());
    EXPECT_EQ(c->viewport().left, 0);
}

TEST(CanvasDraw, FastPixelsStayInsideTheCanvas) {
    auto c = makeCanvas(4, 4);
    ASSERT_TRUE(c->lock());
    const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 4}, {-2147483647 - 1, 0}, {0, 2147483647}};
    for (const auto& p : outside) {
        // Even under lock, the fast accessors check bounds: writes outside are dropped and reads
        // give 0.
        c->setPixelFast(p[0], p[1], WHITE);
        EXPECT_EQ(c->getPixelFast(p[0], p[1]), 0u);
    }
    c->unlock();
    EXPECT_EQ(countInk(*c), 0);
}

TEST(CanvasDraw, LockNestingAndBitMaskRebuild) {
    auto c = makeCanvas(40, 2);
    // Each row of the 40-wide mask takes bitMaskRowWords() 32-bit words, with the leftmost pixel
    // in the top bit. Pixel 0 is 0x80000000 in word 0; pixel 33 is the second bit from the top of
    // word 1, giving 0x40000000.
    c->createBitMask();
    ASSERT_NE(c->bitMask(), nullptr);
    EXPECT_EQ(c->bitMask()[0], 0u);
    c->lock();
    c->lock();
    c->setPixelFast(0, 0, WHITE);
    c->setPixelFast(33, 0, WHITE);
    c->unlock();
    EXPECT_TRUE(c->locked());
    EXPECT_EQ(c->bitMask()[0], 0u) << "not before the final unlock";
    // Locks nest, and the mask is rebuilt from the pixels only when the last lock is released.
    c->unlock();
    EXPECT_FALSE(c->locked());
    EXPECT_EQ(c->bitMask()[0], 0x80000000u);
    EXPECT_EQ(c->bitMask()[1], 0x40000000u);
    c->rect(0, 1, 2, 1, true);   // fills update the mask at once
    // Row 1 starts at word bitMaskRowWords(), and its pixels 0 and 1 give the top two bits,
    // 0xC0000000.
    EXPECT_EQ(c->bitMask()[c->bitMaskRowWords()], 0xC0000000u);
}

TEST(CanvasDraw, CopyPixelConvertsBetweenFormats) {
    auto a = makeCanvas(4, 4, LAYOUT_RGB565);
    auto b = makeCanvas(4, 4, LAYOUT_XRGB8888);
    a->setPixel(1, 1, 0xFFFF8040);
    b->copyPixel(2, 2, a.get(), 1, 1);
    // RGB565 keeps 5, 6 and 5 bits. Red 0xFF becomes 31 and reads back as 31 << 3 = 0xF8, while
    // green 0x80 and blue 0x40 have no low bits to lose.
    EXPECT_EQ(b->getPixel(2, 2), 0xFFF88040u);
    b->copyPixelFast(3, 3, a.get(), 1, 1);
    EXPECT_EQ(b->getPixel(3, 3), 0xFFF88040u);
    // Outside either canvas nothing is read or written; in memory (4, 2) would be (0, 3) and (-1, 1)
    // would be (3, 0).
    std::vector<uint32_t> before;
    for (int i = 0; i < 16; ++i) {
        before.push_back(b->getPixel(i % 4, i / 4));
    }
    // In each case the destination (first pair) or the source (second pair) lies past an edge,
    // including steps past the right or left edge that a flat y * width + x offset would wrap onto
    // another row.
    const int outside[][4] = {{4, 2, 1, 1}, {-1, 1, 1, 1}, {4, 3, 1, 1}, {0, 4, 1, 1}, {2, -1, 1, 1},
                              {0, 3, 4, 0}, {3, 0, -1, 1}, {1, 1, 1, 4}};
    for (const auto& o : outside) {
        b->copyPixelFast(o[0], o[1], a.get(), o[2], o[3]);
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(b->getPixel(i % 4, i / 4), before[i]) << i % 4 << "," << i / 4;
    }
}
