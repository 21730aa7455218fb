// The 2D drawing commands with positions, sizes, origins and image handles at the ends of int: each
// either clips to what really falls on the buffer or draws nothing, and none of them overflows (the
// sanitizer build reports any signed overflow) or walks rows that cannot be seen.
#include <cctype>
#include <climits>
#include <functional>
#include <string>

#include "image_fixture.h"

namespace {

constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF;

struct ExtremeCase {
    const char* what;
    std::function<void(int image)> draw;  // draws in red; the 16 x 16 image is red all over
    int minInk, maxInk;                   // red pixels expected on the 400 x 300 buffer afterwards
};

// The fixture's calls by signature, for the table's lambdas.
struct Commands : GraphicsTest {
    using GraphicsTest::call;
};

void origin(int x, int y) { Commands::call<void>("Origin%x%y", x, y); }

void rect(int x, int y, int w, int h, int solid) {
    Commands::call<void>("Rect%x%y%width%height%solid=1", x, y, w, h, solid);
}

void oval(int x, int y, int w, int h, int solid) {
    Commands::call<void>("Oval%x%y%width%height%solid=1", x, y, w, h, solid);
}

void line(int x1, int y1, int x2, int y2) { Commands::call<void>("Line%x1%y1%x2%y2", x1, y1, x2, y2); }

void drawImage(int image, int x, int y) { Commands::call<void>("DrawImage%image%x%y%frame=0", image, x, y, 0); }

void drawImageRect(int image, int x, int y, int rx, int ry, int rw, int rh) {
    Commands::call<void>("DrawImageRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0", image, x, y, rx, ry,
                         rw, rh, 0);
}

void text(int x, int y, const char* s, int centreX, int centreY) {
    Commands::call<void>("Text%x%y$text%centre_x=0%centre_y=0", x, y, zkStrMake(s), centreX, centreY);
}

constexpr int BIG = INT_MAX, SMALL = INT_MIN, ALL = 400 * 300;

const ExtremeCase CASES[] = {
    {"Rect as wide as int from a moved origin", [](int) { origin(10, 10), rect(0, 0, BIG, BIG, 1); }, 390 * 290,
     390 * 290},
    {"Rect outline as wide as int", [](int) { origin(10, 10), rect(0, 0, BIG, BIG, 0); }, 390 + 289, 390 + 289},
    {"Rect moved past the end of int", [](int) { origin(BIG, BIG), rect(BIG, BIG, 10, 10, 1); }, 0, 0},
    {"Rect from the far end of int", [](int) { rect(BIG - 1, SMALL, BIG, BIG, 1); }, 0, 0},
    {"Rect outline at both ends of int", [](int) { origin(SMALL, SMALL), rect(SMALL, SMALL, BIG, BIG, 0); }, 0, 0},
    // 101 rows: the middle row is the one through the far left end.
    {"Oval as wide as int", [](int) { oval(10, 10, BIG, 101, 1), oval(10, 10, BIG, 101, 0); }, 1, ALL},
    {"Oval around the buffer, far larger than it",
     [](int) { oval(200 - 1000000000, 150 - 1000000000, 2000000000, 2000000000, 1); }, ALL, ALL},
    {"Oval outline around the buffer, far larger than it",
     [](int) { oval(200 - 1000000000, 150 - 1000000000, 2000000000, 2000000000, 0); }, 0, 0},
    {"Oval moved past the end of int", [](int) { origin(BIG, SMALL), oval(BIG, SMALL, BIG, BIG, 0); }, 0, 0},
    {"Line moved past the end of int onto the diagonal", [](int) { origin(1, 1), line(BIG, BIG, -BIG, -BIG); }, 300,
     300},
    {"Line from end to end of int", [](int) { line(SMALL, SMALL, BIG, BIG); }, 300, 300},
    {"Line along a row past the end of int", [](int) { origin(100, 100), line(0, 0, BIG, 0); }, 300, 300},
    {"Plot moved past the ends of int", [](int) { origin(BIG, SMALL), Commands::call<void>("Plot%x%y", BIG, SMALL); },
     0, 0},
    {"Viewport as wide as int, then Cls",
     [](int) {
         Commands::call<void>("Viewport%x%y%width%height", 10, 10, BIG, BIG);
         Commands::call<void>("Cls");
     },
     390 * 290, 390 * 290},
    {"DrawImage moved past the end of int", [](int img) { origin(BIG, 0), drawImage(img, BIG, 0); }, 0, 0},
    {"DrawImage less a handle at the end of int",
     [](int img) {
         Commands::call<void>("HandleImage%image%x%y", img, SMALL, SMALL);
         origin(8, 8), drawImage(img, SMALL, SMALL);
     },
     256, 256},
    {"DrawImageRect as wide as int", [](int img) { drawImageRect(img, 10, 10, 0, 0, BIG, BIG); }, 256, 256},
    {"DrawImageRect from the far ends of int", [](int img) { drawImageRect(img, 0, 0, BIG, SMALL, BIG, BIG); }, 0, 0},
    {"CopyRect as wide as int",
     [](int img) {
         const int src = Commands::call<int>("%ImageBuffer%image%frame=0", img, 0);
         Commands::call<void>("CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0", 0, 0,
                              BIG, BIG, 20, 20, src, 0);
     },
     256, 256},
    {"TileImage with the origin and the handle at the ends of int",
     [](int img) {
         Commands::call<void>("HandleImage%image%x%y", img, SMALL, SMALL);
         origin(BIG, BIG), Commands::call<void>("TileImage%image%x=0%y=0%frame=0", img, SMALL, BIG, 0);
     },
     ALL, ALL},
    {"Text centred on the ends of int", [](int) { text(SMALL, SMALL, "Hello", 1, 1), text(BIG, BIG, "Hello", 1, 1); },
     0, 0},
};

class ExtremeCoordinates : public ImageTest, public ::testing::WithParamInterface<ExtremeCase> {};

TEST_P(ExtremeCoordinates, ClipInsteadOfOverflowing) {
    const ExtremeCase& c = GetParam();
    const int img = createImage(16, 16);
    paint(img, 0xFFFF0000u);
    clearBuffer(BLUE);
    call<void>("ClsColor%red%green%blue", 255, 0, 0);  // a Cls inside the case paints red
    call<void>("Color%red%green%blue", 255, 0, 0);
    c.draw(img);
    origin(0, 0);
    call<void>("Viewport%x%y%width%height", 0, 0, 400, 300);
    gxCanvas* buffer = currentBuffer();
    int ink = 0;
    for (int y = 0; y < buffer->height(); ++y) {
        for (int x = 0; x < buffer->width(); ++x) {
            ink += (buffer->getPixelFast(x, y) & 0xFFFFFF) == RED;
        }
    }
    EXPECT_GE(ink, c.minInk);
    EXPECT_LE(ink, c.maxInk);
}

INSTANTIATE_TEST_SUITE_P(Commands, ExtremeCoordinates, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ExtremeCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) {
                                     name += *p;
                                 }
                             }
                             return name;
                         });

// GrabImage reads at the position plus the origin less the handle: moved past the end of int, that
// is far outside the buffer, so the frame keeps what it held.
TEST_F(ImageTest, GrabImageBeyondTheEndOfIntLeavesTheFrame) {
    clearBuffer(BLUE);
    const int img = createImage(8, 8);
    paint(img, 0xFF00FF00u);
    origin(INT_MAX, INT_MAX);
    call<void>("GrabImage%image%x%y%frame=0", img, INT_MAX, INT_MAX, 0);
    origin(0, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, {2, 2}, {7, 7}}) {
        EXPECT_EQ(frame(img)->getPixelFast(x, y) & 0xFFFFFF, GREEN) << x << "," << y;
    }
}

}  // namespace
