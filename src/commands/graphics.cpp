// The graphics command group: drivers and modes, displays, gamma, buffers, pixels, 2D drawing,
// movies, images with their collision tests, fonts, text and the console commands.
#include <cmath>
#include <string>

#include "commands/command_group.h"
#include "graphics/canvas.h"
#include "graphics/canvas_io.h"
#include "graphics/canvas_transform.h"
#include "graphics/dialog_painter.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/graphics_group.h"
#include "graphics/image.h"
#include "graphics/movie.h"
#include "graphics/text_console.h"
#include "graphics/typeface.h"
#include "host/host.h"
#include "langrt/error.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"
#include "libs/net_dialog.h"

namespace {

gxMovie* lookupMovie(int handle) {
    // Movie and font handles are resolved by the current display's require functions, and callers
    // dereference the result without a null test.
    return currentDisplay()->requireMovie(handle);
}

uint32_t rgb(int r, int g, int b) {
    // Packs the channels as 0xRRGGBB with no alpha byte and no clamping. For example, Color
    // 255,128,0 gives 0xFF8000.
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

gxTypeface* lookupFont(int handle) {
    return currentDisplay()->requireFont(handle);
}

const gxTypeface* currentFont() {
    // The font last chosen by SetFont or FreeFont. It can be null, so every text measure below
    // tests it before use.
    return graphicsState().font;
}

}  // namespace

// [SECTION] Drivers and modes

static int cmdCountGfxDrivers() {
    gxHost* host = gxHost::current();
    // Counting drivers needs only the host, not an open display. Without a host there are no
    // drivers.
    return host ? gxCountDrivers(*host) : 0;
}

static zkString* cmdGfxDriverName(int driver) {
    std::string name;
    bool has3D = false;
    // Driver numbers are 1-based for the script. checkDriverIndex validates the number, then
    // gxDriverInfo takes driver - 1. A rejected number returns an empty name.
    if (checkDriverIndex(driver)) {
        gxDriverInfo(driver - 1, &name, &has3D);
    }
    return zkStrMake(name);
}

static void cmdSetGfxDriver(int driver) {
    if (checkDriverIndex(driver)) {
        // The new driver is stored 0-based, and the cached mode list is cleared because it belongs
        // to the previous driver.
        graphicsState().driver = driver - 1;
        graphicsState().modes.clear();
    }
}

static int cmdCountGfxModes() {
    // buildModeList returns the mode count. The 2D and 3D counts differ only in its flag.
    return buildModeList(false);
}

static int cmdGfxModeExists(int width, int height, int depth) {
    return modeExists(width, height, depth, false) ? 1 : 0;
}

static int cmdGfxModeWidth(int mode) {
    // A mode that modeEntry does not give yields 0, here and in the height, depth and 3D-flag
    // queries.
    const gxModeInfo* m = modeEntry(mode);
    return m ? m->width : 0;
}

static int cmdGfxModeHeight(int mode) {
    const gxModeInfo* m = modeEntry(mode);
    return m ? m->height : 0;
}

static int cmdGfxModeDepth(int mode) {
    const gxModeInfo* m = modeEntry(mode);
    return m ? m->depth : 0;
}

static int cmdAvailVidMem() {
    return currentDisplay()->availableVideoMemory();
}

static int cmdTotalVidMem() {
    return currentDisplay()->totalVideoMemory();
}

static int cmdGfxDriver3D(int driver) {
    std::string name;
    bool has3D = false;
    // Short-circuit order matters here. gxDriverInfo runs only for a valid index, and has3D is
    // read only after gxDriverInfo succeeds. A failure at any step returns 0.
    return checkDriverIndex(driver) && gxDriverInfo(driver - 1, &name, &has3D) && has3D ? 1 : 0;
}

static int cmdCountGfxModes3D() {
    return buildModeList(true);
}

static int cmdGfxMode3DExists(int width, int height, int depth) {
    return modeExists(width, height, depth, true) ? 1 : 0;
}

static int cmdGfxMode3D(int mode) {
    const gxModeInfo* m = modeEntry(mode);
    return m && m->is3D ? 1 : 0;
}

static int cmdWindowed3D() {
    return gxWindowed3D() ? 1 : 0;
}

// [SECTION] Displays

static void cmdGraphics(int width, int height, int depth, int mode) {
    // Graphics and Graphics3D share openGraphicsMode and differ only in the 3D flag. Depth and
    // mode default to 0 in their registrations.
    openGraphicsMode(width, height, depth, mode, false);
}

static void cmdGraphics3D(int width, int height, int depth, int mode) {
    openGraphicsMode(width, height, depth, mode, true);
}

static void cmdEndGraphics() {
    endGraphicsMode();
}

static void cmdSetGamma(int srcRed, int srcGreen, int srcBlue, float destRed, float destGreen, float destBlue) {
    currentDisplay()->setGamma(srcRed, srcGreen, srcBlue, destRed, destGreen, destBlue);
}

static void cmdUpdateGamma(int calibrate) {
    currentDisplay()->updateGamma(calibrate != 0);
}

static float cmdGammaRed(int red) {
    float r, g, b;
    // getGamma maps all three channels at once, so each single-channel query passes 0 for the
    // other two and keeps only its own output. GammaRed 128 calls getGamma(128,0,0) and returns r.
    currentDisplay()->getGamma(red, 0, 0, &r, &g, &b);
    return r;
}

static float cmdGammaGreen(int green) {
    float r, g, b;
    currentDisplay()->getGamma(0, green, 0, &r, &g, &b);
    return g;
}

static float cmdGammaBlue(int blue) {
    float r, g, b;
    currentDisplay()->getGamma(0, 0, blue, &r, &g, &b);
    return b;
}

static int cmdFrontBuffer() {
    // Buffers go to the script as handles. SetBuffer and the buffer-taking commands map those
    // handles back to canvases.
    return currentDisplay()->frontBuffer()->bufferHandle();
}

static int cmdBackBuffer() {
    return currentDisplay()->backBuffer()->bufferHandle();
}

static int cmdScanLine() {
    return currentDisplay()->scanLine();
}

static void cmdVWait(int) {
    waitVerticalBlankAndPump();
}

static void cmdFlip(int vwait) {
    // Flip's vwait defaults to 1, and any nonzero value asks flipDisplay to wait.
    flipDisplay(vwait != 0);
}

static int cmdGraphicsWidth() {
    // The display's size and depth are read from its front buffer, whichever buffer is selected.
    return currentDisplay()->frontBuffer()->width();
}

static int cmdGraphicsHeight() {
    return currentDisplay()->frontBuffer()->height();
}

static int cmdGraphicsDepth() {
    return currentDisplay()->frontBuffer()->depth();
}

// [SECTION] Buffers and pixels

static void cmdSetBuffer(int buffer) {
    // requireBuffer resolves the handle on the current display. selectBuffer then makes it the
    // buffer used by the commands that draw through currentBuffer.
    selectBuffer(currentDisplay()->requireBuffer(buffer));
}

static int cmdGraphicsBuffer() {
    gxCanvas* c = graphicsState().buffer;
    // Returns 0 when no buffer has been selected yet.
    return c ? c->bufferHandle() : 0;
}

static int cmdLoadBuffer(int buffer, zkString* file) {
    ZkStrArg name(file);
    gxCanvas* dest = lookupBuffer(buffer);
    gxDisplay* d = currentDisplay();
    // The file is loaded into a temporary canvas, stretched to the destination's size and drawn
    // over it. For example, a 320x240 file loaded into a 640x480 buffer gets sx = sy = 2.
    gxCanvas* loaded = d->loadCanvas(name.str(), 0);
    if (!loaded) {
        return 0;
    }
    const float sx = static_cast<float>(dest->width()) / static_cast<float>(loaded->width());
    const float sy = static_cast<float>(dest->height()) / static_cast<float>(loaded->height());
    // The matrix is a pure scale (sx, 0, 0, sy) with no offset. Filtering follows the flag set by
    // TFormFilter.
    gxCanvas* scaled = transformCanvas(loaded, sx, 0, 0, sy, 0, 0, graphicsState().tformFilter);
    // The loaded canvas is freed as soon as transformCanvas returns, including when that returns
    // null.
    d->freeCanvas(loaded);
    if (!scaled) {
        return 0;
    }
    int ox, oy;
    // The origin is saved and zeroed so the stretched image lands at the buffer's top-left
    // whatever Origin set, and it is restored after the blit.
    dest->getOrigin(&ox, &oy);
    dest->setOrigin(0, 0);
    // The last flag is true, as in DrawBlock and CopyRect, unlike DrawImage.
    dest->blit(0, 0, scaled, 0, 0, scaled->width(), scaled->height(), true);
    dest->setOrigin(ox, oy);
    d->freeCanvas(scaled);
    return 1;
}

static int cmdSaveBuffer(int buffer, zkString* file) {
    ZkStrArg name(file);
    // Returns 1 when saveCanvasBmp succeeds.
    return saveCanvasBmp(lookupBuffer(buffer), name.str()) ? 1 : 0;
}

static void cmdLockBuffer(int buffer) {
    // Here and in the pixel commands, buffer defaults to 0 in the registration and lookupBuffer
    // turns it into a canvas.
    lookupBuffer(buffer)->lock();
}

static void cmdUnlockBuffer(int buffer) {
    lookupBuffer(buffer)->unlock();
}

static int cmdReadPixel(int x, int y, int buffer) {
    // Pixel values cross as int by casts in both directions, so an ARGB word with the top bit set
    // reads back as a negative number.
    return static_cast<int>(lookupBuffer(buffer)->getPixel(x, y));
}

static void cmdWritePixel(int x, int y, int argb, int buffer) {
    lookupBuffer(buffer)->setPixel(x, y, static_cast<uint32_t>(argb));
}

static int cmdReadPixelFast(int x, int y, int buffer) {
    // The Fast variants take the same arguments but call the canvas's separate getPixelFast and
    // setPixelFast.
    return static_cast<int>(lookupBuffer(buffer)->getPixelFast(x, y));
}

static void cmdWritePixelFast(int x, int y, int argb, int buffer) {
    lookupBuffer(buffer)->setPixelFast(x, y, static_cast<uint32_t>(argb));
}

static void cmdCopyPixel(int srcX, int srcY, int srcBuffer, int destX, int destY, int destBuffer) {
    // The source buffer is resolved before the destination.
    gxCanvas* src = lookupBuffer(srcBuffer);
    lookupBuffer(destBuffer)->copyPixel(destX, destY, src, srcX, srcY);
}

static void cmdCopyPixelFast(int srcX, int srcY, int srcBuffer, int destX, int destY, int destBuffer) {
    gxCanvas* src = lookupBuffer(srcBuffer);
    lookupBuffer(destBuffer)->copyPixelFast(destX, destY, src, srcX, srcY);
}

// [SECTION] Drawing state and 2D drawing

static void cmdOrigin(int x, int y) {
    // Origin and Viewport change only the selected buffer, not graphicsState.
    currentBuffer()->setOrigin(x, y);
}

static void cmdViewport(int x, int y, int width, int height) {
    currentBuffer()->setViewport(x, y, width, height);
}

static void cmdColor(int red, int green, int blue) {
    // The colour is stored in graphicsState and set on the current buffer. ColorRed, ColorGreen
    // and ColorBlue read it back from the buffer.
    graphicsState().color = rgb(red, green, blue);
    currentBuffer()->setColor(graphicsState().color);
}

static void cmdGetColor(int x, int y) {
    gxCanvas* c = currentBuffer();
    // GetColor makes the pixel at x,y the drawing colour, using the same two stores as Color.
    graphicsState().color = c->getPixel(x, y);
    c->setColor(graphicsState().color);
}

static int cmdColorRed() {
    // The channels are unpacked from the buffer's colour: 0xFF8000 gives red 255, green 128 and
    // blue 0.
    return static_cast<int>((currentBuffer()->getColor() >> 16) & 0xFF);
}

static int cmdColorGreen() {
    return static_cast<int>((currentBuffer()->getColor() >> 8) & 0xFF);
}

static int cmdColorBlue() {
    return static_cast<int>(currentBuffer()->getColor() & 0xFF);
}

static void cmdClsColor(int red, int green, int blue) {
    // The Cls colour is kept in both places, like the drawing colour.
    graphicsState().clsColor = rgb(red, green, blue);
    currentBuffer()->setClsColor(graphicsState().clsColor);
}

static void cmdCls() {
    currentBuffer()->cls();
}

static void cmdPlot(int x, int y) {
    currentBuffer()->plot(x, y);
}

static void cmdLine(int x1, int y1, int x2, int y2) {
    currentBuffer()->line(x1, y1, x2, y2);
}

static void cmdRect(int x, int y, int width, int height, int solid) {
    // solid defaults to 1, and any nonzero value passes true.
    currentBuffer()->rect(x, y, width, height, solid != 0);
}

static void cmdOval(int x, int y, int width, int height, int solid) {
    currentBuffer()->oval(x, y, width, height, solid != 0);
}

static void cmdCopyRect(int sourceX, int sourceY, int width, int height, int destX, int destY, int srcBuffer,
                        int destBuffer) {
    gxCanvas* src = lookupBuffer(srcBuffer);
    // CopyRect draws with blit's last flag true. Both buffer arguments default to 0.
    lookupBuffer(destBuffer)->blit(destX, destY, src, sourceX, sourceY, width, height, true);
}

// [SECTION] Movies

static int cmdOpenMovie(zkString* file) {
    ZkStrArg name(file);
    gxMovie* m = currentDisplay()->openMovie(name.str());
    // Returns 0 when the display cannot open the file.
    return m ? m->handle() : 0;
}

static int cmdDrawMovie(int movie, int x, int y, int w, int h) {
    gxMovie* m = lookupMovie(movie);
    gxCanvas* dest = currentBuffer();
    // A negative w or h, as in the registered defaults of -1, uses the movie's own width or
    // height.
    const bool playing = m->draw(dest, x, y, w < 0 ? m->width() : w, h < 0 ? m->height() : h);
    // Each DrawMovie call pumps host messages and ends the run silently when the host must end.
    // The return value says whether the movie still plays.
    if (!gxHost::current()->pumpMessages()) {
        endSilently();
    }
    return playing ? 1 : 0;
}

static int cmdMovieWidth(int movie) {
    return lookupMovie(movie)->width();
}

static int cmdMovieHeight(int movie) {
    return lookupMovie(movie)->height();
}

static int cmdMoviePlaying(int movie) {
    return lookupMovie(movie)->playing() ? 1 : 0;
}

static void cmdCloseMovie(int movie) {
    gxDisplay* d = currentDisplay();
    // CloseMovie uses findMovie, not requireMovie, so closing an unknown handle does nothing.
    if (gxMovie* m = d->findMovie(movie)) {
        d->closeMovie(m);
    }
}

// [SECTION] Images

static int cmdLoadImage(zkString* file) {
    ZkStrArg name(file);
    return loadImage(name.str());
}

static int cmdCopyImage(int image) {
    zkImage* img = lookupImage(image);
    imageFirstFrame(img);
    return copyImage(img);
}

static int cmdCreateImage(int width, int height, int frames) {
    return createImage(width, height, frames);
}

static int cmdLoadAnimImage(zkString* file, int cellWidth, int cellHeight, int first, int count) {
    ZkStrArg name(file);
    return loadAnimImage(name.str(), cellWidth, cellHeight, first, count);
}

static void cmdFreeImage(int image) {
    freeImage(image);
}

static int cmdSaveImage(int image, zkString* file, int frame) {
    ZkStrArg name(file);
    // imageFrame picks the frame, and frame defaults to 0 in the registration.
    return saveCanvasBmp(imageFrame(lookupImage(image), frame), name.str()) ? 1 : 0;
}

static void cmdGrabImage(int image, int x, int y, int frame) {
    grabImage(imageFrame(lookupImage(image), frame), x, y);
}

static int cmdImageBuffer(int image, int frame) {
    return imageFrame(lookupImage(image), frame)->bufferHandle();
}

static void cmdDrawImage(int image, int x, int y, int frame) {
    // DrawImage and DrawBlock both draw the whole frame at x,y on the current buffer. They differ
    // only in blit's last flag: false for DrawImage, true for DrawBlock.
    gxCanvas* f = imageFrame(lookupImage(image), frame);
    currentBuffer()->blit(x, y, f, 0, 0, f->width(), f->height(), false);
}

static void cmdDrawBlock(int image, int x, int y, int frame) {
    gxCanvas* f = imageFrame(lookupImage(image), frame);
    currentBuffer()->blit(x, y, f, 0, 0, f->width(), f->height(), true);
}

static void cmdTileImage(int image, int x, int y, int frame) {
    // TileImage and TileBlock keep the same false and true split through tileImage.
    tileImage(imageFrame(lookupImage(image), frame), x, y, false);
}

static void cmdTileBlock(int image, int x, int y, int frame) {
    tileImage(imageFrame(lookupImage(image), frame), x, y, true);
}

static void cmdDrawImageRect(int image, int x, int y, int rectX, int rectY, int rectWidth, int rectHeight, int frame) {
    // Only the rect_width by rect_height part of the frame at rect_x, rect_y is drawn, placed at
    // x,y.
    gxCanvas* f = imageFrame(lookupImage(image), frame);
    currentBuffer()->blit(x, y, f, rectX, rectY, rectWidth, rectHeight, false);
}

static void cmdDrawBlockRect(int image, int x, int y, int rectX, int rectY, int rectWidth, int rectHeight, int frame) {
    gxCanvas* f = imageFrame(lookupImage(image), frame);
    currentBuffer()->blit(x, y, f, rectX, rectY, rectWidth, rectHeight, true);
}

static void cmdMaskImage(int image, int red, int green, int blue) {
    // The mask colour is packed with rgb, the same way as Color.
    maskImage(lookupImage(image), rgb(red, green, blue));
}

static void cmdHandleImage(int image, int x, int y) {
    handleImage(lookupImage(image), x, y);
}

static void cmdMidHandle(int image) {
    midHandleImage(lookupImage(image));
}

static void cmdAutoMidHandle(int enable) {
    // Stores the flag in graphicsState only; existing images are not changed here.
    graphicsState().autoMidHandle = enable != 0;
}

static int cmdImageWidth(int image) {
    // Width, height and handle are read from the image's first frame.
    return imageFirstFrame(lookupImage(image))->width();
}

static int cmdImageHeight(int image) {
    return imageFirstFrame(lookupImage(image))->height();
}

static int cmdImageXHandle(int image) {
    int x, y;
    imageFirstFrame(lookupImage(image))->getHandle(&x, &y);
    return x;
}

static int cmdImageYHandle(int image) {
    int x, y;
    imageFirstFrame(lookupImage(image))->getHandle(&x, &y);
    return y;
}

static void cmdScaleImage(int image, float xscale, float yscale) {
    // Scale, resize and rotate all go through transformImage with a 2x2 matrix a, b, c, d.
    // ScaleImage uses xscale and yscale on the diagonal.
    transformImage(lookupImage(image), xscale, 0, 0, yscale);
}

static void cmdResizeImage(int image, float width, float height) {
    zkImage* img = lookupImage(image);
    gxCanvas* f = imageFirstFrame(img);
    // Target sizes become scale factors from the first frame. For example, a 32x16 image resized
    // to 64x64 gets 2 and 4.
    transformImage(img, width / static_cast<float>(f->width()), 0, 0, height / static_cast<float>(f->height()));
}

static void cmdRotateImage(int image, float angle) {
    // 0.0174532924 is pi/180, so the angle is turned into radians and negated. For RotateImage 90,
    // phi = -pi/2 gives a = 0, b = 1, c = -1, d = 0.
    const float phi = -(angle * 0.0174532924f);
    transformImage(lookupImage(image), std::cos(phi), -std::sin(phi), std::sin(phi), std::cos(phi));
}

static void cmdTFormImage(int image, float a, float b, float c, float d) {
    transformImage(lookupImage(image), a, b, c, d);
}

static void cmdTFormFilter(int enable) {
    // The flag is kept for later transforms, including LoadBuffer's stretching.
    graphicsState().tformFilter = enable != 0;
}

static int cmdImagesOverlap(int image1, int x1, int y1, int image2, int x2, int y2) {
    gxCanvas* a = imageFirstFrame(lookupImage(image1));
    gxCanvas* b = imageFirstFrame(lookupImage(image2));
    // ImagesOverlap tests first frames with collide's last flag true. ImagesCollide takes explicit
    // frames and passes false.
    return a->collide(x1, y1, b, x2, y2, true) ? 1 : 0;
}

static int cmdImagesCollide(int image1, int x1, int y1, int frame1, int image2, int x2, int y2, int frame2) {
    gxCanvas* a = imageFrame(lookupImage(image1), frame1);
    gxCanvas* b = imageFrame(lookupImage(image2), frame2);
    return a->collide(x1, y1, b, x2, y2, false) ? 1 : 0;
}

static int cmdRectsOverlap(int x1, int y1, int width1, int height1, int x2, int y2, int width2, int height2) {
    // Each axis is tested as two strict comparisons, widened to 64 bits so x + width cannot
    // overflow int. A rectangle at x 0 with width 10 and one at x 10 with width 5 give 0, because
    // 10 < 10 fails.
    return int64_t(x2) < int64_t(x1) + width1 && int64_t(x1) < int64_t(x2) + width2 &&
                   int64_t(y2) < int64_t(y1) + height1 && int64_t(y1) < int64_t(y2) + height2
               ? 1
               : 0;
}

static int cmdImageRectOverlap(int image, int x, int y, int rectX, int rectY, int rectWidth, int rectHeight) {
    // The image-and-rectangle tests keep the same split: ImageRectOverlap uses the first frame and
    // true, ImageRectCollide a chosen frame and false.
    return imageFirstFrame(lookupImage(image))->rectCollide(x, y, rectX, rectY, rectWidth, rectHeight, true) ? 1 : 0;
}

static int cmdImageRectCollide(int image, int x, int y, int frame, int rectX, int rectY, int rectWidth,
                               int rectHeight) {
    gxCanvas* f = imageFrame(lookupImage(image), frame);
    return f->rectCollide(x, y, rectX, rectY, rectWidth, rectHeight, false) ? 1 : 0;
}

// [SECTION] Fonts and text

static int cmdLoadFont(zkString* fontname, int height, int bold, int italic, int underline) {
    ZkStrArg name(fontname);
    // Style options pack as bits: bold is 1, italic 2 and underline 4. For example, bold with
    // underline gives 5.
    const int flags = (bold != 0) + 2 * (italic != 0) + 4 * (underline != 0);
    gxTypeface* f = currentDisplay()->loadFont(name.str(), height, flags);
    return f ? f->handle() : 0;
}

// The display's default font belongs to the display and stays.
static void cmdFreeFont(int font) {
    gxDisplay* d = currentDisplay();
    gxTypeface* f = lookupFont(font);
    // Freeing the display's default font is ignored.
    if (f == d->defaultFont()) {
        return;
    }
    // If the freed font is selected, the default font is selected in both graphicsState and the
    // current buffer before the free. Neither is left holding the freed font.
    if (graphicsState().font == f) {
        graphicsState().font = d->defaultFont();
        currentBuffer()->setFont(d->defaultFont());
    }
    d->freeFont(f);
}

static void cmdSetFont(int font) {
    gxTypeface* f = lookupFont(font);
    // The font is recorded in graphicsState, which the text measures and Text read, and set on the
    // current buffer, which draws with it.
    graphicsState().font = f;
    currentBuffer()->setFont(f);
}

static int cmdFontWidth() {
    // Returns 0 when no font is selected.
    return currentFont() ? currentFont()->maxWidth() : 0;
}

static int cmdFontHeight() {
    return currentFont() ? currentFont()->height() : 0;
}

static int cmdStringWidth(zkString* string) {
    ZkStrArg text(string);
    return currentFont() ? currentFont()->stringWidth(text.view()) : 0;
}

static int cmdStringHeight(zkString* string) {
    ZkStrArg text(string);
    // StringHeight returns the font height whatever the text is.
    return cmdFontHeight();
}

static void cmdText(int left, int top, zkString* string, int centreX, int centreY) {
    ZkStrArg text(string);
    // Coordinates are widened to 64 bits before centring subtracts half the string width or font
    // height. With a 24-pixel-wide string and a 12-pixel font, Text 100,50 with both centre flags
    // draws at 88,44.
    int64_t x = left;
    int64_t y = top;
    if (centreX != 0) {
        x -= (currentFont() ? currentFont()->stringWidth(text.view()) : 0) / 2;
    }
    if (centreY != 0) {
        y -= cmdFontHeight() / 2;
    }
    currentBuffer()->text(x, y, text.view());
}

static void cmdWrite(zkString* string) {
    ZkStrArg text(string);
    // Write, Print, Input and Locate go through the text console, not through currentBuffer.
    consoleWrite(text.view());
}

static void cmdPrint(zkString* string) {
    ZkStrArg text(string);
    consolePrint(text.view());
}

static zkString* cmdInput(zkString* prompt) {
    ZkStrArg text(prompt);
    return zkStrMake(consoleInput(text.view()));
}

static void cmdLocate(int x, int y) {
    consoleLocate(x, y);
}

// [SECTION] Pointer

static void cmdShowPointer() {
    // Pointer visibility needs only a host; without one these commands do nothing.
    if (gxHost* h = gxHost::current()) {
        h->setPointerVisible(true);
    }
}

static void cmdHidePointer() {
    if (gxHost* h = gxHost::current()) {
        h->setPointerVisible(false);
    }
}

// [SECTION] Group

bool graphicsCreate() {
    // The image and text-input hooks are installed before graphicsGroupCreate, whose result
    // becomes the group's creation result.
    graphicsHooks().freeImages = freeAllImages;
    graphicsHooks().freeTextInput = freeTextInput;
    setNetDialogPainter(dialogPainter());  // StartNetGame's dialog draws on the display
    return graphicsGroupCreate();
}

void graphicsDestroy() {
    graphicsGroupDestroy();
    // The painter is reset to an empty value after the group is gone, so dialogPainter's painter
    // is not kept past the display.
    setNetDialogPainter({});
}

void graphicsLink(RegisterSymbolFn reg) {
    // Here as in the other groups, a leading %, # or $ gives the result type, and each later one
    // types a parameter. Defaults such as buffer=0 or w=-1 follow the name.
    reg("%CountGfxDrivers", ZK_ENTRY(cmdCountGfxDrivers));
    reg("$GfxDriverName%driver", ZK_ENTRY(cmdGfxDriverName));
    reg("SetGfxDriver%driver", ZK_ENTRY(cmdSetGfxDriver));
    reg("%CountGfxModes", ZK_ENTRY(cmdCountGfxModes));
    reg("%GfxModeExists%width%height%depth", ZK_ENTRY(cmdGfxModeExists));
    reg("%GfxModeWidth%mode", ZK_ENTRY(cmdGfxModeWidth));
    reg("%GfxModeHeight%mode", ZK_ENTRY(cmdGfxModeHeight));
    reg("%GfxModeDepth%mode", ZK_ENTRY(cmdGfxModeDepth));
    reg("%AvailVidMem", ZK_ENTRY(cmdAvailVidMem));
    reg("%TotalVidMem", ZK_ENTRY(cmdTotalVidMem));
    reg("%GfxDriver3D%driver", ZK_ENTRY(cmdGfxDriver3D));
    reg("%CountGfxModes3D", ZK_ENTRY(cmdCountGfxModes3D));
    reg("%GfxMode3DExists%width%height%depth", ZK_ENTRY(cmdGfxMode3DExists));
    reg("%GfxMode3D%mode", ZK_ENTRY(cmdGfxMode3D));
    reg("%Windowed3D", ZK_ENTRY(cmdWindowed3D));
    reg("Graphics%width%height%depth=0%mode=0", ZK_ENTRY(cmdGraphics));
    reg("Graphics3D%width%height%depth=0%mode=0", ZK_ENTRY(cmdGraphics3D));
    reg("EndGraphics", ZK_ENTRY(cmdEndGraphics));
    reg("SetGamma%src_red%src_green%src_blue#dest_red#dest_green#dest_blue", ZK_ENTRY(cmdSetGamma));
    reg("UpdateGamma%calibrate=0", ZK_ENTRY(cmdUpdateGamma));
    reg("#GammaRed%red", ZK_ENTRY(cmdGammaRed));
    reg("#GammaGreen%green", ZK_ENTRY(cmdGammaGreen));
    reg("#GammaBlue%blue", ZK_ENTRY(cmdGammaBlue));
    reg("%FrontBuffer", ZK_ENTRY(cmdFrontBuffer));
    reg("%BackBuffer", ZK_ENTRY(cmdBackBuffer));
    reg("%ScanLine", ZK_ENTRY(cmdScanLine));
    reg("VWait%frames=1", ZK_ENTRY(cmdVWait));
    reg("Flip%vwait=1", ZK_ENTRY(cmdFlip));
    reg("%GraphicsWidth", ZK_ENTRY(cmdGraphicsWidth));
    reg("%GraphicsHeight", ZK_ENTRY(cmdGraphicsHeight));
    reg("%GraphicsDepth", ZK_ENTRY(cmdGraphicsDepth));
    reg("SetBuffer%buffer", ZK_ENTRY(cmdSetBuffer));
    reg("%GraphicsBuffer", ZK_ENTRY(cmdGraphicsBuffer));
    reg("%LoadBuffer%buffer$bmpfile", ZK_ENTRY(cmdLoadBuffer));
    reg("%SaveBuffer%buffer$bmpfile", ZK_ENTRY(cmdSaveBuffer));
    reg("LockBuffer%buffer=0", ZK_ENTRY(cmdLockBuffer));
    reg("UnlockBuffer%buffer=0", ZK_ENTRY(cmdUnlockBuffer));
    reg("%ReadPixel%x%y%buffer=0", ZK_ENTRY(cmdReadPixel));
    reg("WritePixel%x%y%argb%buffer=0", ZK_ENTRY(cmdWritePixel));
    reg("%ReadPixelFast%x%y%buffer=0", ZK_ENTRY(cmdReadPixelFast));
    reg("WritePixelFast%x%y%argb%buffer=0", ZK_ENTRY(cmdWritePixelFast));
    reg("CopyPixel%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0", ZK_ENTRY(cmdCopyPixel));
    reg("CopyPixelFast%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0", ZK_ENTRY(cmdCopyPixelFast));
    reg("Origin%x%y", ZK_ENTRY(cmdOrigin));
    reg("Viewport%x%y%width%height", ZK_ENTRY(cmdViewport));
    reg("Color%red%green%blue", ZK_ENTRY(cmdColor));
    reg("GetColor%x%y", ZK_ENTRY(cmdGetColor));
    reg("%ColorRed", ZK_ENTRY(cmdColorRed));
    reg("%ColorGreen", ZK_ENTRY(cmdColorGreen));
    reg("%ColorBlue", ZK_ENTRY(cmdColorBlue));
    reg("ClsColor%red%green%blue", ZK_ENTRY(cmdClsColor));
    reg("Cls", ZK_ENTRY(cmdCls));
    reg("Plot%x%y", ZK_ENTRY(cmdPlot));
    reg("Line%x1%y1%x2%y2", ZK_ENTRY(cmdLine));
    reg("Rect%x%y%width%height%solid=1", ZK_ENTRY(cmdRect));
    reg("Oval%x%y%width%height%solid=1", ZK_ENTRY(cmdOval));
    reg("CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0", ZK_ENTRY(cmdCopyRect));
    reg("%OpenMovie$file", ZK_ENTRY(cmdOpenMovie));
    reg("%DrawMovie%movie%x=0%y=0%w=-1%h=-1", ZK_ENTRY(cmdDrawMovie));
    reg("%MovieWidth%movie", ZK_ENTRY(cmdMovieWidth));
    reg("%MovieHeight%movie", ZK_ENTRY(cmdMovieHeight));
    reg("%MoviePlaying%movie", ZK_ENTRY(cmdMoviePlaying));
    reg("CloseMovie%movie", ZK_ENTRY(cmdCloseMovie));
    reg("%LoadImage$bmpfile", ZK_ENTRY(cmdLoadImage));
    reg("%CopyImage%image", ZK_ENTRY(cmdCopyImage));
    reg("%CreateImage%width%height%frames=1", ZK_ENTRY(cmdCreateImage));
    reg("%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count", ZK_ENTRY(cmdLoadAnimImage));
    reg("FreeImage%image", ZK_ENTRY(cmdFreeImage));
    reg("%SaveImage%image$bmpfile%frame=0", ZK_ENTRY(cmdSaveImage));
    reg("GrabImage%image%x%y%frame=0", ZK_ENTRY(cmdGrabImage));
    reg("%ImageBuffer%image%frame=0", ZK_ENTRY(cmdImageBuffer));
    reg("DrawImage%image%x%y%frame=0", ZK_ENTRY(cmdDrawImage));
    reg("DrawBlock%image%x%y%frame=0", ZK_ENTRY(cmdDrawBlock));
    reg("TileImage%image%x=0%y=0%frame=0", ZK_ENTRY(cmdTileImage));
    reg("TileBlock%image%x=0%y=0%frame=0", ZK_ENTRY(cmdTileBlock));
    reg("DrawImageRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0", ZK_ENTRY(cmdDrawImageRect));
    reg("DrawBlockRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0", ZK_ENTRY(cmdDrawBlockRect));
    reg("MaskImage%image%red%green%blue", ZK_ENTRY(cmdMaskImage));
    reg("HandleImage%image%x%y", ZK_ENTRY(cmdHandleImage));
    reg("MidHandle%image", ZK_ENTRY(cmdMidHandle));
    reg("AutoMidHandle%enable", ZK_ENTRY(cmdAutoMidHandle));
    reg("%ImageWidth%image", ZK_ENTRY(cmdImageWidth));
    reg("%ImageHeight%image", ZK_ENTRY(cmdImageHeight));
    reg("%ImageXHandle%image", ZK_ENTRY(cmdImageXHandle));
    reg("%ImageYHandle%image", ZK_ENTRY(cmdImageYHandle));
    reg("ScaleImage%image#xscale#yscale", ZK_ENTRY(cmdScaleImage));
    reg("ResizeImage%image#width#height", ZK_ENTRY(cmdResizeImage));
    reg("RotateImage%image#angle", ZK_ENTRY(cmdRotateImage));
    reg("TFormImage%image#a#b#c#d", ZK_ENTRY(cmdTFormImage));
    reg("TFormFilter%enable", ZK_ENTRY(cmdTFormFilter));
    reg("%ImagesOverlap%image1%x1%y1%image2%x2%y2", ZK_ENTRY(cmdImagesOverlap));
    reg("%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2", ZK_ENTRY(cmdImagesCollide));
    reg("%RectsOverlap%x1%y1%width1%height1%x2%y2%width2%height2", ZK_ENTRY(cmdRectsOverlap));
    reg("%ImageRectOverlap%image%x%y%rect_x%rect_y%rect_width%rect_height", ZK_ENTRY(cmdImageRectOverlap));
    reg("%ImageRectCollide%image%x%y%frame%rect_x%rect_y%rect_width%rect_height", ZK_ENTRY(cmdImageRectCollide));
    reg("%LoadFont$fontname%height=12%bold=0%italic=0%underline=0", ZK_ENTRY(cmdLoadFont));
    reg("FreeFont%font", ZK_ENTRY(cmdFreeFont));
    reg("SetFont%font", ZK_ENTRY(cmdSetFont));
    reg("%FontWidth", ZK_ENTRY(cmdFontWidth));
    reg("%FontHeight", ZK_ENTRY(cmdFontHeight));
    reg("%StringWidth$string", ZK_ENTRY(cmdStringWidth));
    reg("%StringHeight$string", ZK_ENTRY(cmdStringHeight));
    reg("Text%x%y$text%centre_x=0%centre_y=0", ZK_ENTRY(cmdText));
    reg("Write$string", ZK_ENTRY(cmdWrite));
    reg("Print$string=\"\"", ZK_ENTRY(cmdPrint));
    reg("$Input$prompt=\"\"", ZK_ENTRY(cmdInput));
    reg("Locate%x%y", ZK_ENTRY(cmdLocate));
    reg("ShowPointer", ZK_ENTRY(cmdShowPointer));
    reg("HidePointer", ZK_ENTRY(cmdHidePointer));
}
