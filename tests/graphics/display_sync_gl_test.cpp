// The two homes of a display buffer's pixels: OpenGL rendering and processor drawing meet lazily.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <atomic>

#include "graphics/canvas.h"
#include "graphics_fixture.h"

namespace {

// "Renders" a red rectangle into a buffer the way the 3D device does: bind, then draw.
void renderRed(gxDisplay* d, gxCanvas* buffer, int x, int y, int w, int h) {
    // Binding is where pending 2D drawing gets uploaded first, as the upload count in the first
    // test shows.
    ASSERT_TRUE(d->bindRenderTarget(buffer));
    glEnable(GL_SCISSOR_TEST);
    // For y 0 and h 100 on a 240-high buffer, the scissor starts at GL row 140.
    glScissor(x, buffer->height() - (y + h), w, h);   // OpenGL rows count from the bottom
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

uint32_t framebufferPixel(gxDisplay* d, gxCanvas* buffer, int x, int y) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d->glFramebuffer(buffer));
    uint32_t px = 0;
    // BGRA with the reversed 8_8_8_8 type packs the pixel into the uint32 as 0xAARRGGBB. Row y 60
    // of a 240-high buffer is GL row 179.
    glReadPixels(x, buffer->height() - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &px);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return px;
}

// Atomic, because SDL may call event watches on a thread other than the test's.
std::atomic<int> exposures{0};

int countExposures(void*, SDL_Event* ev) {
    if (ev->type == SDL_WINDOWEVENT && ev->window.event == SDL_WINDOWEVENT_EXPOSED) {
        ++exposures;
    }
    return 1;
}

}  // namespace

// Red is rendered over 0..99 and then a blue rect is drawn over 50..149, which forces one
// read-back. (10,10) is red only, (60,60) blue over red, and (200,200) untouched black.
TEST_F(GraphicsTest, RenderThenRectThenReadPixelSeesBoth) {
    call<void>("Graphics3D%width%height%depth=0%mode=0", 320, 240, 0, 2);
    gxDisplay* d = display();
    gxCanvas* back = d->backBuffer();
    const gxSyncStats before = gxDisplay::syncStats();
    renderRed(d, back, 0, 0, 100, 100);
    call<void>("Color%red%green%blue", 0, 0, 255);
    call<void>("Rect%x%y%width%height%solid=1", 50, 50, 100, 100, 1);
    EXPECT_EQ(gxDisplay::syncStats().readbacks, before.readbacks + 1);
    EXPECT_EQ(static_cast<uint32_t>(call<int>("%ReadPixel%x%y%buffer=0", 10, 10, 0)), 0xFFFF0000u);
    EXPECT_EQ(static_cast<uint32_t>(call<int>("%ReadPixel%x%y%buffer=0", 60, 60, 0)), 0xFF0000FFu);
    EXPECT_EQ(static_cast<uint32_t>(call<int>("%ReadPixel%x%y%buffer=0", 200, 200, 0)), 0xFF000000u);
    // The surface keeps 0 in the alpha byte at offset 3 of pixel (10,10), while ReadPixel reports
    // alpha FF.
    EXPECT_EQ(back->surface()->bits()[10 * 4 + 3 + 10 * back->surface()->pitch()], 0) << "no alpha byte stored";

    // Rendering after 2D work uploads it first, once.
    renderRed(d, back, 300, 0, 20, 20);
    EXPECT_EQ(gxDisplay::syncStats().uploads, before.uploads + 1);
    EXPECT_EQ(framebufferPixel(d, back, 60, 60), 0xFF0000FFu);
    EXPECT_EQ(framebufferPixel(d, back, 310, 5), 0xFFFF0000u);
}

// Flip with only rendering in between moves no pixels either way. A Cls covering the whole buffer
// replaces every pixel, so nothing rendered has to be read back first.
TEST_F(GraphicsTest, RenderingAndFlippingAloneCopyNoPixels) {
    call<void>("Graphics3D%width%height%depth=0%mode=0", 320, 240, 0, 2);
    gxDisplay* d = display();
    const gxSyncStats before = gxDisplay::syncStats();
    for (int frame = 0; frame < 5; ++frame) {
        renderRed(d, d->backBuffer(), 0, 0, 320, 240);
        call<void>("Flip%vwait=1", 0);
    }
    EXPECT_EQ(gxDisplay::syncStats().uploads, before.uploads);
    EXPECT_EQ(gxDisplay::syncStats().readbacks, before.readbacks);
    // A full-buffer Cls after rendering needs no read-back either.
    call<void>("Cls");
    EXPECT_EQ(gxDisplay::syncStats().readbacks, before.readbacks);
}

// In 16 bits, 0x80, 0x40 and 0xC0 keep all their significant bits, so the written pixel comes back
// exact. Rendered red 255 keeps 5 bits and reads back as 0xF8.
TEST_F(GraphicsTest, SixteenBitBuffersRoundTripThroughOpenGL) {
    call<void>("Graphics3D%width%height%depth=0%mode=0", 640, 480, 16, 1);
    gxDisplay* d = display();
    call<void>("WritePixel%x%y%argb%buffer=0", 5, 5, static_cast<int>(0xFF8040C0), 0);
    renderRed(d, d->backBuffer(), 100, 100, 10, 10);
    EXPECT_EQ(static_cast<uint32_t>(call<int>("%ReadPixel%x%y%buffer=0", 5, 5, 0)), 0xFF8040C0u);
    EXPECT_EQ(static_cast<uint32_t>(call<int>("%ReadPixel%x%y%buffer=0", 105, 105, 0)), 0xFFF80000u);
}

// A plot on the front buffer, without any Flip, must make the repaint timer post an expose event.
// The test polls up to 50 times, 10 ms apart, then presents and checks the GL front buffer.
TEST_F(GraphicsTest, FrontBufferDrawingIsRepaintedWithoutFlip) {
    exposures = 0;
    SDL_AddEventWatch(countExposures, nullptr);
    call<void>("SetBuffer%buffer", call<int>("%FrontBuffer"));
    call<void>("Color%red%green%blue", 255, 255, 0);
    call<void>("Plot%x%y", 3, 4);
    for (int i = 0; i < 50 && exposures == 0; ++i) {
        SDL_Delay(10);
        SDL_PumpEvents();
    }
    SDL_DelEventWatch(countExposures, nullptr);
    EXPECT_GE(exposures.load(), 1) << "the repaint timer asks for a repaint";
    host->presentWindow();
    EXPECT_EQ(framebufferPixel(display(), display()->frontBuffer(), 3, 4), 0xFFFFFF00u);
}
