// The network-game dialog as drawn: centred over the program's picture (which comes back after it),
// clicked with real SDL mouse events at window positions, and in a window of its own size when no
// display is open.
#include "graphics/dialog_painter.h"

#include <SDL.h>

#include <memory>

#include "graphics/display_host.h"
#include "graphics_fixture.h"
#include "libs/net_dialog.h"

namespace {

constexpr uint32_t FACE = 0xC0C0C0, TITLE = 0x000080;

struct Seen {
    int frames = 0;
    uint32_t corner = 0, title = 0, face = 0, outside = 0;
    int displayWidth = 0;
};
Seen seen;

uint32_t frontPixel(int x, int y) { return gxDisplayOf(*gxHost::current())->frontBuffer()->getPixelFast(x, y) & 0xFFFFFF; }

void pushClick(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    SDL_PushEvent(&ev);
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event b{};
        b.type = type;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.x = x;
        b.button.y = y;
        SDL_PushEvent(&b);
    }
}

// Looks at the second frame (the first is drawn after the first call), then clicks Cancel; a click
// that misses would leave the dialog open, so Escape ends it after a while.
void frameHook(NetDialog& dialog) {
    ++seen.frames;
    const gxDisplay* d = gxDisplayOf(*gxHost::current());
    if (seen.frames == 2) {
        const int ox = (d->width() - NetDialog::WIDTH) / 2;
        const int oy = (d->height() - NetDialog::HEIGHT) / 2;
        seen.displayWidth = d->width();
        seen.corner = frontPixel(ox, oy);
        seen.title = frontPixel(ox + 350, oy + 3);  // right of the caption
        seen.face = frontPixel(ox + 5, oy + 30);
        seen.outside = ox > 0 ? frontPixel(ox - 1, oy + 30) : 0xFFFFFFFF;
        const NetDialogRect cancel = NetDialog::rect(NetDialog::CANCEL);
        pushClick(ox + cancel.x + 20, oy + cancel.y + 5);
    }
    if (seen.frames > 60) {
        dialog.keyDown(1);
    }
}

class NetDialogPainterTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        seen = Seen{};
        setNetDialogFrameHook(frameHook);
        setNetDialogSearchAddress("127.0.0.1");
    }
    void TearDown() override {
        setNetDialogFrameHook(nullptr);
        setNetDialogSearchAddress("");
        GraphicsTest::TearDown();
    }
};

TEST_F(NetDialogPainterTest, DrawsCentredTakesClicksAndRestoresThePicture) {
    call<void>("Graphics%width%height%depth=0%mode=0", 640, 480, 0, 2);
    call<void>("ClsColor%red%green%blue", 0, 255, 0);
    call<void>("Cls");
    std::unique_ptr<NetSession> session;
    EXPECT_EQ(runNetDialog(&session), 0);
    EXPECT_LT(seen.frames, 60);  // the click on Cancel ended it
    EXPECT_EQ(seen.corner, 0u);  // the black frame
    EXPECT_EQ(seen.title, TITLE);
    EXPECT_EQ(seen.face, FACE);
    EXPECT_EQ(seen.outside, 0x00FF00u);
    EXPECT_EQ(frontPixel(320, 240), 0x00FF00u);  // the program's picture is back
}

TEST_F(NetDialogPainterTest, WithoutADisplayTheWindowHasTheDialogsSize) {
    graphicsDestroy();
    setNetDialogPainter(dialogPainter());
    ASSERT_EQ(gxDisplayOf(*host), nullptr);
    std::unique_ptr<NetSession> session;
    EXPECT_EQ(runNetDialog(&session), 0);
    EXPECT_EQ(seen.displayWidth, NetDialog::WIDTH);
    EXPECT_EQ(seen.title, TITLE);
    EXPECT_LT(seen.frames, 60);
    EXPECT_EQ(gxDisplayOf(*host), nullptr);
    setNetDialogPainter({});
    ASSERT_TRUE(graphicsCreate());
}

}  // namespace
