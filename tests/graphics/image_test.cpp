// Images: handles and masks when drawing, frames, animation strips, tiling, grabbing, saving, the
// transforms (scale, mirror, rotations with and without filtering) and misuse of handles and frames.
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "image_fixture.h"

namespace {

// These are 24-bit RGB values, the form that pixel() and the "& WHITE" masks reduce read-backs to.
constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, GREY = 0x808080, WHITE = 0xFFFFFF;

zkString* str(const std::string& s) { return zkStrMake(s); }

// With the handle at (2, 2), drawing at (10, 10) puts the frame's top-left at (8, 8). That corner
// is black, so DrawImage leaves the blue, while (9, 8) and (11, 11) come from source pixels (1, 0)
// and (3, 3), and (12, 12) is one past the frame.
TEST_F(ImageTest, DrawImageAppliesHandleAndSkipsMaskPixelsDrawBlockCopiesThem) {
    const int img = createImage(4, 4);
    paint(img, RED);
    frame(img)->setPixelFast(0, 0, 0);  // mask colour (black)
    call<void>("HandleImage%image%x%y", img, 2, 2);
    clearBuffer(BLUE);
    call<void>("DrawImage%image%x%y%frame=0", img, 10, 10, 0);
    EXPECT_EQ(pixel(8, 8), BLUE);  // masked out
    EXPECT_EQ(pixel(9, 8), RED);
    EXPECT_EQ(pixel(11, 11), RED);
    EXPECT_EQ(pixel(12, 12), BLUE);
    // DrawBlock copies every pixel, mask colour included, so the black corner reaches the buffer.
    call<void>("DrawBlock%image%x%y%frame=0", img, 10, 10, 0);
    EXPECT_EQ(pixel(8, 8), 0u);

    // Once red is the mask colour, the roles swap: the black corner is drawn and the red pixels
    // beside it are skipped.
    call<void>("MaskImage%image%red%green%blue", img, 255, 0, 0);  // now red is the mask
    clearBuffer(BLUE);
    call<void>("DrawImage%image%x%y%frame=0", img, 10, 10, 0);
    EXPECT_EQ(pixel(8, 8), 0u);
    EXPECT_EQ(pixel(9, 8), BLUE);
}

TEST_F(ImageTest, DrawImageRectDrawsPartOfTheFrame) {
    const int img = createImage(8, 8);
    paint(img, GREEN);
    frame(img)->setPixelFast(4, 4, RED);
    clearBuffer(BLUE);
    // Source pixels (4, 4) to (5, 5) land at (20, 20) to (21, 21). Only the red source pixel moves
    // to the destination corner, and (22, 22) and (19, 19) stay blue.
    call<void>("DrawImageRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0", img, 20, 20, 4, 4, 2, 2, 0);
    EXPECT_EQ(pixel(20, 20), RED);
    EXPECT_EQ(pixel(21, 21), GREEN);
    EXPECT_EQ(pixel(22, 22), BLUE);
    EXPECT_EQ(pixel(19, 19), BLUE);
}

TEST_F(ImageTest, FramesAreDrawnByNumberAndCheckedInEveryBuild) {
    const int img = createImage(2, 2, 3);
    const uint32_t colours[] = {RED, GREEN, BLUE};
    for (int n = 0; n < 3; ++n) {
        paint(img, colours[n], n);
    }
    for (int n = 0; n < 3; ++n) {
        call<void>("DrawBlock%image%x%y%frame=0", img, 0, 0, n);
        EXPECT_EQ(pixel(1, 1), colours[n]);
    }
    // Frame 3, one past the last, and frame -1 are refused with debug checks on and off alike.
    // debugMode is put back to true once the loop has run both settings.
    for (const bool debug : {true, false}) {
        debugMode = debug;
        EXPECT_RUNTIME_ERROR(call<void>("DrawImage%image%x%y%frame=0", img, 0, 0, 3), "Image frame out of range");
        EXPECT_RUNTIME_ERROR(call<void>("DrawImage%image%x%y%frame=0", img, 0, 0, -1), "Image frame out of range");
    }
    debugMode = true;
}

TEST_F(ImageTest, AnImageWithoutFramesRefusesEveryFrameCommand) {
    // A zero-frame image still gets a non-zero handle. Every command that needs a frame then
    // reports the frame error rather than a missing image, and FreeImage still accepts it.
    const int img = createImage(8, 8, 0);
    ASSERT_NE(img, 0);
    EXPECT_RUNTIME_ERROR(call<void>("DrawImage%image%x%y%frame=0", img, 0, 0, 0), "Image frame out of range");
    EXPECT_RUNTIME_ERROR(call<int>("%ImageWidth%image", img), "Image frame out of range");
    EXPECT_RUNTIME_ERROR(call<void>("MidHandle%image", img), "Image frame out of range");
    EXPECT_RUNTIME_ERROR(call<int>("%CopyImage%image", img), "Image frame out of range");
    call<void>("FreeImage%image", img);
}

TEST_F(ImageTest, UnknownStaleAndForeignHandlesNeverReachAnImage) {
    const int img = createImage(4, 4);
    // This buffer handle outlives its image and serves below as a handle that is not an image.
    const int buffer = call<int>("%ImageBuffer%image%frame=0", img, 0);
    call<void>("FreeImage%image", img);
    call<void>("FreeImage%image", img);  // freeing twice is ignored
    call<void>("FreeImage%image", 12345);
    for (const bool debug : {true, false}) {
        debugMode = debug;
        // The handles are the freed image, 0, -1, a number never issued, a buffer handle and
        // INT_MAX. Each is reported as a missing image in both modes, including when passed to
        // ImagesCollide.
        for (const int handle : {img, 0, -1, 12345, buffer, 0x7FFFFFFF}) {
            EXPECT_RUNTIME_ERROR(call<void>("DrawImage%image%x%y%frame=0", handle, 0, 0, 0), "Image does not exist");
            EXPECT_RUNTIME_ERROR(call<int>("%ImageWidth%image", handle), "Image does not exist");
            EXPECT_RUNTIME_ERROR(
                call<int>("%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2", handle, 0, 0, 0, handle, 0, 0, 0),
                "Image does not exist");
        }
    }
    debugMode = true;
}

TEST_F(ImageTest, LoadImageWithAutoMidHandleAndCopyImageKeepsTheHandle) {
    const int src = createImage(33, 17);
    paint(src, GREY);
    ASSERT_EQ(call<int>("%SaveImage%image$bmpfile%frame=0", src, str(path("a.bmp")), 0), 1);
    call<void>("AutoMidHandle%enable", 1);
    const int img = call<int>("%LoadImage$bmpfile", str(path("a.bmp")));
    ASSERT_NE(img, 0);
    EXPECT_EQ(call<int>("%ImageWidth%image", img), 33);
    // The auto mid handle halves with integer division: 33 / 2 = 16 and 17 / 2 = 8.
    EXPECT_EQ(call<int>("%ImageXHandle%image", img), 16);
    EXPECT_EQ(call<int>("%ImageYHandle%image", img), 8);
    // The far corner keeps its grey through the BMP save and load.
    EXPECT_EQ(frame(img)->getPixelFast(32, 16) & WHITE, GREY);

    call<void>("AutoMidHandle%enable", 0);
    call<void>("HandleImage%image%x%y", img, 3, 4);
    call<void>("MaskImage%image%red%green%blue", img, 1, 2, 3);
    // CopyImage carries over both the handle (3, 4) and the mask colour set just before, which
    // reads back as 0x010203.
    const int copy = call<int>("%CopyImage%image", img);
    EXPECT_EQ(call<int>("%ImageXHandle%image", copy), 3);
    EXPECT_EQ(call<int>("%ImageYHandle%image", copy), 4);
    EXPECT_EQ(frame(copy)->getMask() & WHITE, 0x010203u);
    EXPECT_EQ(frame(copy)->getPixelFast(0, 0) & WHITE, GREY);
    // A missing file returns 0 rather than raising an error.
    EXPECT_EQ(call<int>("%LoadImage$bmpfile", str(path("missing.bmp"))), 0);
}

// A 128 x 128 strip of four 64 x 64 cells, coloured by cell.
TEST_F(ImageTest, LoadAnimImageCutsCellsRowByRow) {
    const uint32_t cells[4] = {RED, GREEN, BLUE, GREY};
    const int strip = createImage(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // The cells are numbered row by row: (y / 64) * 2 + x / 64 gives 0 and 1 on the top
            // row and 2 and 3 below.
            frame(strip)->setPixelFast(x, y, cells[(y / 64) * 2 + x / 64]);
        }
    }
    ASSERT_EQ(call<int>("%SaveImage%image$bmpfile%frame=0", strip, str(path("strip.bmp")), 0), 1);
    const auto load = [&](int first, int count) {
        return call<int>("%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count", str(path("strip.bmp")), 64, 64,
                         first, count);
    };
    // Starting at cell 1 with three cells gives green, blue and grey as frames 0 to 2.
    const int anim = load(1, 3);
    ASSERT_NE(anim, 0);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(frame(anim, n)->getPixelFast(10, 10) & WHITE, cells[n + 1]) << n;
        EXPECT_EQ(frame(anim, n)->width(), 64);
    }
    // Cells 2 to 4 are asked for, but the strip holds only cells 0 to 3.
    EXPECT_RUNTIME_ERROR(load(2, 3), "Not enough frames in bitmap");
    for (const bool debug : {true, false}) {
        debugMode = debug;
        EXPECT_RUNTIME_ERROR(load(0, 0), "Illegal frame count");
        EXPECT_RUNTIME_ERROR(load(-1, 1), "Illegal first frame");
    }
    debugMode = true;
    // A zero cell width is checked here only with debugMode true.
    EXPECT_RUNTIME_ERROR(
        call<int>("%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count", str(path("strip.bmp")), 0, 64, 0, 1),
        "Illegal cell size");
    EXPECT_EQ(call<int>("%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count", str(path("none.bmp")), 64, 64, 0, 1),
              0);
}

struct TileCase {
    int x, y;
    std::vector<std::pair<int, int>> marks;  // where the frame's top-left pixel lands
};

class TileTest : public ImageTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TileTest, TilesPassThroughTheDrawImagePosition) {
    const TileCase& c = GetParam();
    const int img = createImage(64, 64);
    paint(img, GREEN);
    frame(img)->setPixelFast(0, 0, RED);
    // The black pixel is the mask colour, so TileImage shows the blue under it and TileBlock
    // copies the black.
    frame(img)->setPixelFast(1, 0, 0);  // masked out by TileImage only
    clearBuffer(BLUE);
    call<void>("TileImage%image%x=0%y=0%frame=0", img, c.x, c.y, 0);
    for (const auto& [mx, my] : c.marks) {
        EXPECT_EQ(pixel(mx, my), RED) << mx << "," << my;
        EXPECT_EQ(pixel(mx + 1, my), BLUE) << mx << "," << my;
    }
    // Everywhere else the tiles repeat every 64 pixels from the position: the frame's top-left pixel
    // red, the masked one beside it showing the blue below, the rest green.
    const auto tiled = [&](int px, int py) {
        // Adding 64 before the second % keeps u and v in 0..63 when px is left of c.x. For c.x =
        // 10 and px = 0, (-10 % 64 + 64) % 64 = 54.
        const int u = ((px - c.x) % 64 + 64) % 64, v = ((py - c.y) % 64 + 64) % 64;
        return v == 0 && u == 0 ? RED : v == 0 && u == 1 ? BLUE : GREEN;
    };
    // The samples are the four corners, the centre and a column one past a tile start, checked
    // against the expected repeat.
    for (const auto& [px, py] : {std::pair{399, 299}, {0, 0}, {1, 0}, {399, 0}, {0, 299}, {c.x + 65, 299}, {200, 150}}) {
        EXPECT_EQ(pixel(px, py), tiled(px, py)) << px << "," << py;
    }
    call<void>("TileBlock%image%x=0%y=0%frame=0", img, c.x, c.y, 0);
    for (const auto& [mx, my] : c.marks) {
        EXPECT_EQ(pixel(mx + 1, my), 0u);
    }
}

// Tiles extend both ways from the position, so x = -10 puts a tile start at 54. A position of
// (128, 64) still puts one at the buffer's top-left.
INSTANTIATE_TEST_SUITE_P(Positions, TileTest,
                         ::testing::Values(TileCase{0, 0, {{0, 0}, {64, 0}, {0, 64}, {320, 256}}},
                                           TileCase{10, 5, {{10, 5}, {74, 69}, {330, 261}}},
                                           TileCase{-10, -5, {{54, 59}, {118, 123}}},
                                           TileCase{128, 64, {{0, 0}, {64, 64}}}));

TEST_F(ImageTest, TileImageFollowsViewportAndOrigin) {
    const int img = createImage(16, 16);
    paint(img, GREEN);
    frame(img)->setPixelFast(0, 0, RED);
    clearBuffer(BLUE);
    call<void>("Viewport%x%y%width%height", 100, 100, 40, 40);
    call<void>("Origin%x%y", 3, 0);
    call<void>("TileImage%image%x=0%y=0%frame=0", img, 0, 0, 0);
    call<void>("Origin%x%y", 0, 0);
    call<void>("Viewport%x%y%width%height", 0, 0, 400, 300);
    EXPECT_EQ(pixel(99, 100), BLUE);  // outside the viewport
    EXPECT_EQ(pixel(100, 100), GREEN);
    // Tiles start at column 3 + 16k and row 16k, counted from the origin in buffer coordinates and
    // not from the viewport corner: 115 = 3 + 7 * 16 and 112 = 7 * 16.
    EXPECT_EQ(pixel(115, 112), RED);  // columns 3, 19, ... (the origin), rows 0, 16, ...
    EXPECT_EQ(pixel(99, 112), BLUE);
    EXPECT_EQ(pixel(139, 139), GREEN);
    EXPECT_EQ(pixel(140, 140), BLUE);
}

TEST_F(ImageTest, GrabImageCopiesFromTheCurrentBufferAtTheHandle) {
    clearBuffer(BLUE);
    call<void>("Color%red%green%blue", 255, 0, 0);
    call<void>("Rect%x%y%width%height%solid=1", 50, 40, 2, 2, 1);
    const int img = createImage(4, 4);
    call<void>("HandleImage%image%x%y", img, 1, 1);
    call<void>("Origin%x%y", 10, 0);
    // The read starts at the position plus the origin less the handle: (41 + 10 - 1, 41 - 1) =
    // (50, 40), the red square's corner.
    call<void>("GrabImage%image%x%y%frame=0", img, 41, 41, 0);  // rectangle from (50, 40)
    EXPECT_EQ(frame(img)->getPixelFast(0, 0) & WHITE, RED);
    EXPECT_EQ(frame(img)->getPixelFast(1, 1) & WHITE, RED);
    EXPECT_EQ(frame(img)->getPixelFast(2, 2) & WHITE, BLUE);
}

TEST_F(ImageTest, SaveImageWritesABmpOfTheFrame) {
    const int img = createImage(3, 2, 2);
    paint(img, RED, 1);
    ASSERT_EQ(call<int>("%SaveImage%image$bmpfile%frame=0", img, str(path("f.bmp")), 1), 1);
    std::ifstream in(path("f.bmp"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 78 bytes are a 54-byte header plus two rows of three 3-byte pixels, each row padded from
    // 9 to 12 bytes.
    ASSERT_EQ(bytes.size(), 78u);
    // BMP rows are stored bottom-up with blue, green and red bytes, so byte 56 is the red of the
    // bottom-left pixel.
    EXPECT_EQ(static_cast<uint8_t>(bytes[54 + 2]), 0xFF);  // red of the bottom-left pixel
    // A path into a missing directory makes SaveImage return 0 instead of raising an error.
    EXPECT_EQ(call<int>("%SaveImage%image$bmpfile%frame=0", img, str(path("no/such/dir.bmp")), 0), 0);
}

TEST_F(ImageTest, ImageBufferIsADrawableBuffer) {
    const int img = createImage(8, 8);
    const int buffer = call<int>("%ImageBuffer%image%frame=0", img, 0);
    call<void>("SetBuffer%buffer", buffer);
    clearBuffer(GREEN);
    EXPECT_EQ(frame(img)->getPixelFast(7, 7) & WHITE, GREEN);
    // Freeing the image that owns the current buffer makes the front buffer current.
    call<void>("FreeImage%image", img);  // the current buffer goes with it
    EXPECT_EQ(call<int>("%GraphicsBuffer"), call<int>("%FrontBuffer"));
}

// [SECTION] Transforms

TEST_F(ImageTest, ScaleImageAboutTheHandleAndMirror) {
    const int img = createImage(10, 10);
    paint(img, GREEN);
    call<void>("HandleImage%image%x%y", img, 5, 5);
    // Scaling multiplies the handle too, so (5, 5) becomes (10, 10).
    call<void>("ScaleImage%image#xscale#yscale", img, 2.0f, 2.0f);
    EXPECT_EQ(call<int>("%ImageWidth%image", img), 20);
    EXPECT_EQ(call<int>("%ImageHeight%image", img), 20);
    EXPECT_EQ(call<int>("%ImageXHandle%image", img), 10);
    EXPECT_EQ(call<int>("%ImageYHandle%image", img), 10);

    const int wide = createImage(40, 2);
    paint(wide, GREEN);
    frame(wide)->setPixelFast(0, 0, RED);
    // A scale of -1 mirrors in place: the handle moves from 0 to the far edge at 40, and the red
    // pixel at (0, 0) ends up at (39, 0).
    call<void>("ScaleImage%image#xscale#yscale", wide, -1.0f, 1.0f);
    EXPECT_EQ(call<int>("%ImageWidth%image", wide), 40);
    EXPECT_EQ(call<int>("%ImageXHandle%image", wide), 40);
    EXPECT_EQ(call<int>("%ImageYHandle%image", wide), 0);
    EXPECT_EQ(frame(wide)->getPixelFast(39, 0) & WHITE, RED);

    // Resizing to the current size changes neither the width nor the handle.
    call<void>("ResizeImage%image#width#height", wide, 40.0f, 2.0f);
    EXPECT_EQ(call<int>("%ImageWidth%image", wide), 40);
    EXPECT_EQ(call<int>("%ImageXHandle%image", wide), 40);

    // A scale of zero leaves the frames as they were.
    call<void>("ScaleImage%image#xscale#yscale", wide, 0.0f, 1.0f);
    EXPECT_EQ(call<int>("%ImageWidth%image", wide), 40);
}

// Frames that together would pass 1 GB are refused at once (each charged at least 64 KB).
TEST_F(ImageTest, CreateImageRefusesFramesBeyondItsBudget) {
    EXPECT_EQ(call<int>("%CreateImage%width%height%frames=1", 4, 4, 1000000000), 0);
    // 8192 x 8192 pixels at four bytes each is 256 MB a frame, so five frames pass the budget.
    EXPECT_EQ(call<int>("%CreateImage%width%height%frames=1", 8192, 8192, 5), 0);
    // Sizes whose byte count passes 64 bits before the frames are counted (found by the command fuzzer).
    EXPECT_EQ(call<int>("%CreateImage%width%height%frames=1", INT_MAX, INT_MAX, INT_MAX), 0);
    // 2^20 x 2^21 is already 2^41 pixels for a single frame.
    EXPECT_EQ(call<int>("%CreateImage%width%height%frames=1", 1 << 20, 1 << 21, 774974566), 0);
    const int img = call<int>("%CreateImage%width%height%frames=1", 4, 4, 16);
    ASSERT_NE(img, 0);
    // Frame 15 of a 16-frame image can be drawn, and frame 16 is out of range.
    call<void>("DrawImage%image%x%y%frame=0", img, 0, 0, 15);
    EXPECT_RUNTIME_ERROR(call<void>("DrawImage%image%x%y%frame=0", img, 0, 0, 16), "Image frame out of range");
}

// A transform whose result no canvas could hold raises "Out of memory"; the image stays usable.
TEST_F(ImageTest, AbsurdTransformsRaiseAndLeaveTheImageUsable) {
    const int img = createImage(10, 10);
    call<void>("HandleImage%image%x%y", img, 5, 5);
    const struct {
        const char* what;
        std::function<void()> transform;
    } cases[] = {
        {"scale 1e15", [&] { call<void>("ScaleImage%image#xscale#yscale", img, 1e15f, 1e15f); }},
        {"scale 1e5 wide", [&] { call<void>("ScaleImage%image#xscale#yscale", img, 1e5f, 1.0f); }},
        {"resize", [&] { call<void>("ResizeImage%image#width#height", img, 1e12f, 10.0f); }},
        {"shear with det 1", [&] { call<void>("TFormImage%image#a#b#c#d", img, 1e20f, 0.0f, 0.0f, 1e-20f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_RUNTIME_ERROR(c.transform(), "Out of memory");
        EXPECT_EQ(call<int>("%ImageWidth%image", img), 10);
        EXPECT_EQ(call<int>("%ImageXHandle%image", img), 5);
    }
    // After all four refusals, the image still draws.
    call<void>("DrawImage%image%x%y%frame=0", img, 20, 20, 0);
    // A near-singular matrix with a small result samples far outside the source, filtered or not.
    for (int filter : {0, 1}) {
        call<void>("TFormFilter%enable", filter);
        const int thin = createImage(10, 10);
        call<void>("TFormImage%image#a#b#c#d", thin, 1e-37f, 0.0f, 0.0f, 1.0f);
        // A 1e-37 x scale with 1.0 for y keeps the height at 10, in both filter modes.
        EXPECT_EQ(call<int>("%ImageHeight%image", thin), 10);
    }
    // Frames that each fit but together would not (128 frames of 16 MB) fail before any changes.
    const int many = call<int>("%CreateImage%width%height%frames=1", 64, 64, 128);
    EXPECT_RUNTIME_ERROR(call<void>("ScaleImage%image#xscale#yscale", many, 32.0f, 32.0f), "Out of memory");
    EXPECT_EQ(call<int>("%ImageWidth%image", many), 64);
    call<void>("ScaleImage%image#xscale#yscale", many, 2.0f, 2.0f);
    EXPECT_EQ(call<int>("%ImageWidth%image", many), 128);
}

TEST_F(ImageTest, TransformWhileAFrameIsTheCurrentBufferSelectsTheFrontBuffer) {
    const int img = createImage(8, 8);
    call<void>("SetBuffer%buffer", call<int>("%ImageBuffer%image%frame=0", img, 0));
    // Transforming the frame that is the current buffer makes the front buffer current.
    call<void>("RotateImage%image#angle", img, 30.0f);
    EXPECT_EQ(call<int>("%GraphicsBuffer"), call<int>("%FrontBuffer"));
}

// A 4 x 2 picture of distinct colours drawn masked after rotating; (x, y) of the source pixel
// that lands at each screen position of the 2 x 4 result drawn at (10, 10).
class RotateTest : public ImageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RotateTest, RightAnglesMoveWholePixels) {
    call<void>("TFormFilter%enable", GetParam() ? 1 : 0);
    const int img = createImage(4, 2);
    // Each source pixel gets its own colour, and none of them is black. For example, (3, 1) is
    // 0x102030 + 0x600000 + 0x40 = 0x702070.
    auto colour = [](int x, int y) { return 0x102030u + static_cast<uint32_t>(x) * 0x200000u + y * 0x40u; };
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            frame(img)->setPixelFast(x, y, colour(x, y));
        }
    }
    const int copy = call<int>("%CopyImage%image", img);
    // A zero-degree rotation keeps the size and every pixel exactly.
    call<void>("RotateImage%image#angle", copy, 0.0f);
    EXPECT_EQ(call<int>("%ImageWidth%image", copy), 4);
    EXPECT_EQ(call<int>("%ImageHeight%image", copy), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(frame(copy)->getPixelFast(x, y) & WHITE, colour(x, y));
        }
    }

    call<void>("RotateImage%image#angle", img, 90.0f);
    clearBuffer(0);
    call<void>("DrawImage%image%x%y%frame=0", img, 10, 10, 0);
    // (sx, sy) -> screen (10 + sy, 9 - sx): the picture turns a quarter turn, its right column on top.
    std::set<std::pair<int, int>> covered;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // For example, source (0, 0) lands at (10, 9) and source (3, 1) at (11, 6). The
            // rotated image sits above row 10 with the default handle.
            EXPECT_EQ(pixel(10 + y, 9 - x), colour(x, y)) << x << "," << y;
            covered.insert({10 + y, 9 - x});
        }
    }
    // Every other pixel of the 20 x 20 corner stays black, so the rotation adds no stray or
    // blended pixels, even with filtering on.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (!covered.count({x, y})) {
                EXPECT_EQ(pixel(x, y), 0u) << x << "," << y;
            }
        }
    }
}

// Each case runs once with filtering off and once with it on.
INSTANTIATE_TEST_SUITE_P(Filter, RotateTest, ::testing::Bool());

TEST_F(ImageTest, FortyFiveDegreesNearestKeepsColoursBilinearBlendsThem) {
    for (const bool filter : {false, true}) {
        call<void>("TFormFilter%enable", filter ? 1 : 0);
        const int img = createImage(10, 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                frame(img)->setPixelFast(x, y, x < 5 ? RED : BLUE);
            }
        }
        call<void>("MidHandle%image", img);
        call<void>("RotateImage%image#angle", img, 45.0f);
        gxCanvas* f = frame(img);
        // Rotating the 10 x 10 source by 45 degrees gives a 16 x 16 frame with the mid handle at
        // 8.
        EXPECT_EQ(f->width(), 16);
        EXPECT_EQ(f->height(), 16);
        EXPECT_EQ(call<int>("%ImageXHandle%image", img), 8);
        // Result pixels that map outside the source get the mask colour, 0.
        EXPECT_EQ(f->getPixelFast(0, 0) & WHITE, 0u);  // outside the source: mask colour
        std::set<uint32_t> colours;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                colours.insert(f->getPixelFast(x, y) & WHITE);
            }
        }
        EXPECT_TRUE(colours.count(RED) && colours.count(BLUE));
        if (filter) {
            EXPECT_GT(colours.size(), 3u);
        } else {
            // Nearest sampling produces only source colours and the mask colour, while bilinear
            // filtering adds blends between them.
            EXPECT_EQ(colours, (std::set<uint32_t>{0u, RED, BLUE}));
        }
    }
}

TEST_F(ImageTest, ModeChangesFreeImagesAndResetTheImageFlags) {
    const int img = createImage(8, 8);
    call<void>("AutoMidHandle%enable", 1);
    call<void>("TFormFilter%enable", 0);
    call<void>("SetBuffer%buffer", call<int>("%ImageBuffer%image%frame=0", img, 0));
    // This mode change happens while an image's frame is the current buffer and both image flags
    // have been changed.
    call<void>("Graphics%width%height%depth=0%mode=0", 320, 200, 0, 2);
    // The mode change frees every image and returns both flags to their defaults. The font height
    // is back at the default 12.
    EXPECT_EQ(liveImageCount(), 0);
    EXPECT_RUNTIME_ERROR(call<int>("%ImageWidth%image", img), "Image does not exist");
    EXPECT_FALSE(graphicsState().autoMidHandle);
    EXPECT_TRUE(graphicsState().tformFilter);
    EXPECT_EQ(call<int>("%FontHeight"), 12);
}

TEST_F(ImageTest, LoadBufferScalesThePictureToTheBuffer) {
    const int img = createImage(64, 64);
    paint(img, GREEN);
    frame(img)->setPixelFast(63, 63, RED);
    ASSERT_EQ(call<int>("%SaveImage%image$bmpfile%frame=0", img, str(path("p.bmp")), 0), 1);
    call<void>("TFormFilter%enable", 0);
    clearBuffer(BLUE);
    ASSERT_EQ(call<int>("%LoadBuffer%buffer$bmpfile", 0, str(path("p.bmp"))), 1);
    EXPECT_EQ(pixel(0, 0), GREEN);
    // Stretched from 64 x 64 to 400 x 300, the last source pixel covers the bottom-right corner.
    // (392, 294) scaled by 64/400 and 64/300 is (62.72, 62.72), which is still in the green.
    EXPECT_EQ(pixel(399, 299), RED);
    EXPECT_EQ(pixel(392, 294), GREEN);
}

}  // namespace
