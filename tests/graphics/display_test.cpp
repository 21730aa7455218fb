/*
 * Tests drive the display commands through call<T> with signature strings, starting from the
 * fixture's 400 x 300 window. They check mode setting and its failures, mode and driver queries,
 * debug-only index checks, buffer handles and pixel access, 16-bit colour, Flip, scaled windows,
 * gamma tables and BMP saving and loading. Results are read back through command return values,
 * graphicsState(), and the gxDisplay and gxCanvas objects directly. Toggling debugMode separates
 * errors that always raise from index checks that quietly return defaults when debug is off.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/canvas.h"
#include "graphics_fixture.h"
#include "langrt/string.h"

namespace {

// Turns a runtime string returned by a command into a std::string through zkStrTake.
std::string take(zkString* s) {
    return zkStrTake(s);
}

}  // namespace

TEST_F(GraphicsTest, StartUpWindowIs400By300) {
    EXPECT_EQ(host->displayKind(), DISPLAY_WINDOW);
    EXPECT_EQ(call<int>("%GraphicsWidth"), 400);
    EXPECT_EQ(call<int>("%GraphicsHeight"), 300);
    EXPECT_EQ(call<int>("%GraphicsDepth"), 32);
    EXPECT_EQ(call<int>("%GraphicsBuffer"), call<int>("%FrontBuffer"));
}

// Illegal mode numbers raise whether or not debugMode is set: 5 for Graphics, and 4 or -1 for
// Graphics3D. The window stays 400 wide afterwards.
TEST_F(GraphicsTest, IllegalModesRaiseInEveryMode) {
    for (bool debug : {true, false}) {
        debugMode = debug;
        EXPECT_RUNTIME_ERROR((call<void>("Graphics%width%height%depth=0%mode=0", 640, 480, 0, 5)),
                             "Illegal Graphics mode");
        EXPECT_RUNTIME_ERROR((call<void>("Graphics3D%width%height%depth=0%mode=0", 640, 480, 0, 4)),
                             "Illegal Graphics3D mode");
        EXPECT_RUNTIME_ERROR((call<void>("Graphics3D%width%height%depth=0%mode=0", 640, 480, 0, -1)),
                             "Illegal Graphics3D mode");
    }
    EXPECT_EQ(call<int>("%GraphicsWidth"), 400) << "the display is untouched";
}

// Unlike an illegal mode number, a legal mode that cannot be opened leaves no display at all.
TEST_F(GraphicsTest, UnopenableModeRaises) {
    EXPECT_RUNTIME_ERROR((call<void>("Graphics%width%height%depth=0%mode=0", 641, 479, 0, 1)),
                         "Unable to set graphics mode");
    EXPECT_EQ(host->displayKind(), DISPLAY_NONE);
}

// Depth 0 is not itself a listed mode, while 16 and 32 are. Mode and driver indices count from 1.
TEST_F(GraphicsTest, ModeListQueries) {
    EXPECT_EQ(call<int>("%GfxModeExists%width%height%depth", 640, 480, 0), 0);
    EXPECT_EQ(call<int>("%GfxModeExists%width%height%depth", 640, 480, 16), 1);
    EXPECT_EQ(call<int>("%GfxModeExists%width%height%depth", 640, 480, 32), 1);
    EXPECT_EQ(call<int>("%GfxMode3DExists%width%height%depth", 640, 480, 16), 1);

    const int all = call<int>("%CountGfxModes");
    ASSERT_GT(all, 0);
    EXPECT_EQ(call<int>("%GfxModeWidth%mode", 1), 640);
    EXPECT_EQ(call<int>("%GfxModeDepth%mode", 1), 16);
    const int only3D = call<int>("%CountGfxModes3D");
    EXPECT_LE(only3D, all);
    EXPECT_EQ(call<int>("%GfxMode3D%mode", 1), 1);

    EXPECT_EQ(take(call<zkString*>("$GfxDriverName%driver", 1)), "Primary Display Driver");
    EXPECT_GE(call<int>("%CountGfxDrivers"), 1);
    EXPECT_EQ(call<int>("%GfxDriver3D%driver", 1), 1);
    EXPECT_EQ(call<int>("%Windowed3D"), 1);

    call<void>("SetGfxDriver%driver", 1);
    EXPECT_RUNTIME_ERROR(call<int>("%GfxModeWidth%mode", 1), "Illegal graphics mode index");
}

// With debugMode off, out-of-range indices give an empty name or 0 instead of raising, and
// SetGfxDriver -3 leaves the stored driver at 0.
TEST_F(GraphicsTest, IndexChecksOnlyInDebugMode) {
    EXPECT_RUNTIME_ERROR(take(call<zkString*>("$GfxDriverName%driver", 0)), "Illegal graphics driver index");
    debugMode = false;
    EXPECT_EQ(take(call<zkString*>("$GfxDriverName%driver", 99)), "");
    EXPECT_EQ(call<int>("%GfxModeHeight%mode", 100000), 0);
    call<void>("SetGfxDriver%driver", -3);
    EXPECT_EQ(graphicsState().driver, 0);
}

// Windowed front and back buffers have different handles but one set of pixels, so a write through
// back reads back through front.
TEST_F(GraphicsTest, WindowedBuffersShareTheirPixels) {
    const int front = call<int>("%FrontBuffer");
    const int back = call<int>("%BackBuffer");
    EXPECT_NE(front, back);
    call<void>("WritePixel%x%y%argb%buffer=0", 7, 8, static_cast<int>(0xFF102030), back);
    EXPECT_EQ(static_cast<uint32_t>(call<int>("%ReadPixel%x%y%buffer=0", 7, 8, front)), 0xFF102030u);
}

// At 16 bits, 255 keeps 5 bits for red and blue (248) and 6 bits for green (252). WritePixel with
// -1 therefore reads back as 0xFFF8FCF8.
TEST_F(GraphicsTest, FullScreen16BitQuantises) {
    call<void>("Graphics%width%height%depth=0%mode=0", 640, 480, 16, 1);
    EXPECT_EQ(host->displayKind(), DISPLAY_FULLSCREEN);
    EXPECT_EQ(call<int>("%GraphicsWidth"), 640);
    EXPECT_EQ(call<int>("%GraphicsDepth"), 16);
    call<void>("Color%red%green%blue", 255, 255, 255);
    EXPECT_EQ(call<int>("%ColorRed"), 248);
    EXPECT_EQ(call<int>("%ColorGreen"), 252);
    EXPECT_EQ(call<int>("%ColorBlue"), 248);
    call<void>("WritePixel%x%y%argb%buffer=0", 1, 1, -1, 0);
    EXPECT_EQ(static_cast<uint32_t>(call<int>("%ReadPixel%x%y%buffer=0", 1, 1, 0)), 0xFFF8FCF8u);
}

// Depth 0 picks 16 for 2D and 32 for 3D here, and Graphics3D makes the back buffer current.
TEST_F(GraphicsTest, FullScreenDepthChoice) {
    call<void>("Graphics%width%height%depth=0%mode=0", 800, 600, 0, 1);
    EXPECT_EQ(call<int>("%GraphicsDepth"), 16) << "2D: the first depth with every capability";
    call<void>("Graphics3D%width%height%depth=0%mode=0", 800, 600, 0, 1);
    EXPECT_EQ(call<int>("%GraphicsDepth"), 32) << "3D: the deepest depth that renders";
    EXPECT_EQ(call<int>("%GraphicsBuffer"), call<int>("%BackBuffer"));
}

// Modes 2, 1 and 3 in turn: a rect drawn on the back buffer is read back from the front buffer
// after Flip.
TEST_F(GraphicsTest, FlipShowsTheBackBufferInEveryKind) {
    for (int mode : {2, 1, 3}) {
        call<void>("Graphics%width%height%depth=0%mode=0", 640, 480, 32, mode);
        call<void>("SetBuffer%buffer", call<int>("%BackBuffer"));
        call<void>("Color%red%green%blue", 0, 255, 0);
        call<void>("Rect%x%y%width%height%solid=1", 10, 10, 20, 20, 1);
        call<void>("Flip%vwait=1", 0);
        EXPECT_EQ(static_cast<uint32_t>(call<int>("%ReadPixel%x%y%buffer=0", 15, 15, call<int>("%FrontBuffer"))),
                  0xFF00FF00u)
            << "mode " << mode;
    }
}

// Mode 3 keeps a 400 x 300 window for an 800 x 600 display, so window coordinates double:
// (200,150) maps to (400,300). Positions outside clamp to 0 and 799. EndGraphics returns to the
// 400 x 300 window.
TEST_F(GraphicsTest, ScaledWindowKeepsItsSize) {
    call<void>("Graphics%width%height%depth=0%mode=0", 320, 200, 0, 3);
    EXPECT_EQ(host->displayKind(), DISPLAY_SCALED);
    call<void>("Graphics%width%height%depth=0%mode=0", 800, 600, 0, 3);
    int dx = 0, dy = 0;
    host->windowToDisplay(200, 150, &dx, &dy);   // the centre of the 400 x 300 client area
    EXPECT_EQ(dx, 400);
    EXPECT_EQ(dy, 300);
    host->windowToDisplay(5000, -20, &dx, &dy);
    EXPECT_EQ(dx, 799);
    EXPECT_EQ(dy, 0);
    call<void>("EndGraphics");
    EXPECT_EQ(call<int>("%GraphicsWidth"), 400);
    EXPECT_EQ(call<int>("%GraphicsHeight"), 300);
    EXPECT_EQ(host->displayKind(), DISPLAY_WINDOW);
}

// The ramp index is masked with 255, so 263 reads entry 7, which holds 7. Stored values clamp to
// 0..255: 300 becomes 255 and -5 becomes 0. NaN and -infinity become 0, and +infinity becomes 255.
TEST_F(GraphicsTest, GammaRampsStoredExactly) {
    EXPECT_EQ(call<float>("#GammaRed%red", 255), 255.0f);
    EXPECT_EQ(call<float>("#GammaGreen%green", 256 + 7), 7.0f) << "index AND 255";
    call<void>("SetGamma%src_red%src_green%src_blue#dest_red#dest_green#dest_blue", 10, 10, 10, 300.0f, -5.0f,
               128.0f);
    EXPECT_EQ(call<float>("#GammaRed%red", 10), 255.0f);
    EXPECT_EQ(call<float>("#GammaGreen%green", 10), 0.0f);
    EXPECT_EQ(call<float>("#GammaBlue%blue", 10), 128.0f);
    call<void>("SetGamma%src_red%src_green%src_blue#dest_red#dest_green#dest_blue", 11, 11, 11, NAN, INFINITY,
               -INFINITY);
    EXPECT_EQ(call<float>("#GammaRed%red", 11), 0.0f);
    EXPECT_EQ(call<float>("#GammaGreen%green", 11), 255.0f);
    EXPECT_EQ(call<float>("#GammaBlue%blue", 11), 0.0f);
    call<void>("UpdateGamma%calibrate=0", 0);   // windowed: no gamma control, nothing happens
    EXPECT_FALSE(display()->hasGammaControl());
}

// A freed canvas's handle, made-up handles and negative handles all raise, with debugMode on or
// off.
TEST_F(GraphicsTest, UnknownBuffersRaiseInEveryMode) {
    gxCanvas* c = display()->createCanvas(8, 8, 0);
    const int stale = c->bufferHandle();
    display()->freeCanvas(c);
    for (bool debug : {true, false}) {
        debugMode = debug;
        EXPECT_RUNTIME_ERROR(call<void>("SetBuffer%buffer", 12345), "Buffer does not exist");
        EXPECT_RUNTIME_ERROR(call<int>("%ReadPixel%x%y%buffer=0", 0, 0, stale), "Buffer does not exist");
        EXPECT_RUNTIME_ERROR(call<void>("WritePixelFast%x%y%argb%buffer=0", 0, 0, 0, -7), "Buffer does not exist");
        EXPECT_RUNTIME_ERROR((call<void>("CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0",
                                         0, 0, 1, 1, 0, 0, 99, 0)),
                             "Buffer does not exist");
    }
}

// Changing buffers puts the origin back to 0,0 and the viewport back to the full 400 x 300.
TEST_F(GraphicsTest, SetBufferResetsOriginAndViewport) {
    call<void>("Origin%x%y", 10, 10);
    call<void>("Viewport%x%y%width%height", 5, 5, 10, 10);
    call<void>("SetBuffer%buffer", call<int>("%FrontBuffer"));
    gxCanvas* c = graphicsState().buffer;
    int ox, oy;
    c->getOrigin(&ox, &oy);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(c->viewport().right, 400);
    EXPECT_EQ(c->viewport().bottom, 300);
}

// 64 << 20 is 64 MiB.
TEST_F(GraphicsTest, VideoMemoryIsSane) {
    const int total = call<int>("%TotalVidMem");
    EXPECT_GE(total, 64 << 20);
    const int avail = call<int>("%AvailVidMem");
    EXPECT_GT(avail, 0);
    EXPECT_LE(avail, total);
}

// Each 3-pixel row is 9 bytes padded to 12, so the file is 54 header bytes plus 2 × 12 = 78. Rows
// are stored bottom first with blue first, so pixel (2,1) appears as C0 B0 A0 in the first row.
TEST_F(GraphicsTest, SaveBufferWritesA24BitBmp) {
    gxCanvas* c = display()->createCanvas(3, 2, 0);
    c->setPixel(0, 0, 0xFF010203);
    c->setPixel(2, 1, 0xFFA0B0C0);
    const std::string path = std::string(ZK_BINARY_DIR) + "/save_buffer_test.bmp";
    EXPECT_EQ(call<int>("%SaveBuffer%buffer$bmpfile", c->bufferHandle(), zkStrMake(path)), 1);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> expected = {
        'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                  // file header
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,   // info header
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0xC0, 0xB0, 0xA0, 0, 0, 0,                   // bottom row
        3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,                             // top row
    };
    EXPECT_EQ(bytes, expected);
    // A path in a missing directory makes SaveBuffer return 0.
    EXPECT_EQ(call<int>("%SaveBuffer%buffer$bmpfile", 0, zkStrMake("/nonexistent-dir/x.bmp")), 0);
    std::remove(path.c_str());
}

// The 64 x 64 red image is stretched over all of 400 x 300, so the centre is red and every corner
// holds some red. LoadBuffer ignores the origin and leaves it unchanged, and a missing file
// returns 0.
TEST_F(GraphicsTest, LoadBufferStretchesOverTheWholeBuffer) {
    gxCanvas* small = display()->createCanvas(64, 64, 0);
    small->setColor(0xFFFF0000);
    small->rect(0, 0, 64, 64, true);
    const std::string path = std::string(ZK_BINARY_DIR) + "/load_buffer_test.bmp";
    ASSERT_EQ(call<int>("%SaveBuffer%buffer$bmpfile", small->bufferHandle(), zkStrMake(path)), 1);
    call<void>("Origin%x%y", 50, 50);
    EXPECT_EQ(call<int>("%LoadBuffer%buffer$bmpfile", 0, zkStrMake(path)), 1);
    gxCanvas* front = display()->frontBuffer();
    EXPECT_EQ(front->getPixelFast(200, 150), 0xFFFF0000u);
    for (auto [x, y] : {std::pair{0, 0}, {399, 0}, {0, 299}, {399, 299}}) {
        EXPECT_GT((front->getPixelFast(x, y) >> 16) & 0xFF, 0u) << x << "," << y;
    }
    int ox, oy;
    front->getOrigin(&ox, &oy);
    EXPECT_EQ(ox, 50) << "the origin is left as it was";
    EXPECT_EQ(call<int>("%LoadBuffer%buffer$bmpfile", 0, zkStrMake("missing.png")), 0);
    std::remove(path.c_str());
}

// The canvas handle at 5,5 puts the blit's top left at 95,95. CopyRect then copies 2 x 2 pixels
// from there within the front buffer to 0,0.
TEST_F(GraphicsTest, CopyRectFromAHandledCanvas) {
    gxCanvas* img = display()->createCanvas(4, 4, 0);
    img->setColor(0xFF0000FF);
    img->rect(0, 0, 4, 4, true);
    img->setHandle(5, 5);
    img->setOrigin(0, 0);
    display()->frontBuffer()->blit(100, 100, img, 0, 0, 4, 4, true);
    EXPECT_EQ(display()->frontBuffer()->getPixelFast(95, 95), 0xFF0000FFu);
    call<void>("CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0", 95, 95, 2, 2, 0,
               0, 0, 0);
    EXPECT_EQ(display()->frontBuffer()->getPixelFast(1, 1), 0xFF0000FFu);
}

// Under the lock, fast writes outside 400 x 300 are dropped, and fast reads outside return 0.
TEST_F(GraphicsTest, FastPixelsUnderOneLock) {
    call<void>("LockBuffer%buffer=0", 0);
    call<void>("WritePixelFast%x%y%argb%buffer=0", 3, 4, static_cast<int>(0xFFABCDEF), 0);
    call<void>("WritePixelFast%x%y%argb%buffer=0", 400, 4, -1, 0);
    call<void>("WritePixelFast%x%y%argb%buffer=0", 3, -1, -1, 0);
    EXPECT_EQ(static_cast<uint32_t>(call<int>("%ReadPixelFast%x%y%buffer=0", 3, 4, 0)), 0xFFABCDEFu);
    EXPECT_EQ(call<int>("%ReadPixelFast%x%y%buffer=0", 3, 300, 0), 0);
    call<void>("UnlockBuffer%buffer=0", 0);
    EXPECT_FALSE(display()->frontBuffer()->locked());
}
