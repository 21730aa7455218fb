// The graphics command group: drivers and modes, displays, gamma, buffers, pixels, 2D drawing and
// movies. Images and fonts join this group in their places in the registration list.
#include <string>

#include "commands/command_group.h"
#include "graphics/canvas.h"
#include "graphics/canvas_io.h"
#include "graphics/canvas_transform.h"
#include "graphics/display.h"
#include "graphics/graphics_group.h"
#include "graphics/movie.h"
#include "host/host.h"
#include "langrt/error.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"

namespace {

gxMovie* lookupMovie(int handle) {
    gxMovie* m = currentDisplay()->findMovie(handle);
    if (!m) {
        runtimeError("Movie does not exist");
    }
    return m;
}

uint32_t rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// [SECTION] Drivers and modes

int cmdCountGfxDrivers() {
    return gxHost::current() ? gxHost::current()->countDrivers() : 0;
}

zkString* cmdGfxDriverName(int driver) {
    std::string name;
    bool has3D = false;
    if (checkDriverIndex(driver)) {
        gxDriverInfo(driver - 1, &name, &has3D);
    }
    return zkStrMake(name);
}

void cmdSetGfxDriver(int driver) {
    if (checkDriverIndex(driver)) {
        graphicsState().driver = driver - 1;
        graphicsState().modes.clear();
    }
}

int cmdCountGfxModes() {
    return buildModeList(false);
}

int cmdGfxModeExists(int width, int height, int depth) {
    return modeExists(width, height, depth, false) ? 1 : 0;
}

int cmdGfxModeWidth(int mode) {
    const gxModeInfo* m = modeEntry(mode);
    return m ? m->width : 0;
}

int cmdGfxModeHeight(int mode) {
    const gxModeInfo* m = modeEntry(mode);
    return m ? m->height : 0;
}

int cmdGfxModeDepth(int mode) {
    const gxModeInfo* m = modeEntry(mode);
    return m ? m->depth : 0;
}

int cmdAvailVidMem() {
    return currentDisplay()->availableVideoMemory();
}

int cmdTotalVidMem() {
    return currentDisplay()->totalVideoMemory();
}

int cmdGfxDriver3D(int driver) {
    std::string name;
    bool has3D = false;
    return checkDriverIndex(driver) && gxDriverInfo(driver - 1, &name, &has3D) && has3D ? 1 : 0;
}

int cmdCountGfxModes3D() {
    return buildModeList(true);
}

int cmdGfxMode3DExists(int width, int height, int depth) {
    return modeExists(width, height, depth, true) ? 1 : 0;
}

int cmdGfxMode3D(int mode) {
    const gxModeInfo* m = modeEntry(mode);
    return m && m->is3D ? 1 : 0;
}

int cmdWindowed3D() {
    return gxWindowed3D() ? 1 : 0;
}

// [SECTION] Displays

void cmdGraphics(int width, int height, int depth, int mode) {
    openGraphicsMode(width, height, depth, mode, false);
}

void cmdGraphics3D(int width, int height, int depth, int mode) {
    openGraphicsMode(width, height, depth, mode, true);
}

void cmdEndGraphics() {
    endGraphicsMode();
}

void cmdSetGamma(int srcRed, int srcGreen, int srcBlue, float destRed, float destGreen, float destBlue) {
    currentDisplay()->setGamma(srcRed, srcGreen, srcBlue, destRed, destGreen, destBlue);
}

void cmdUpdateGamma(int calibrate) {
    currentDisplay()->updateGamma(calibrate != 0);
}

float cmdGammaRed(int red) {
    float r, g, b;
    currentDisplay()->getGamma(red, 0, 0, &r, &g, &b);
    return r;
}

float cmdGammaGreen(int green) {
    float r, g, b;
    currentDisplay()->getGamma(0, green, 0, &r, &g, &b);
    return g;
}

float cmdGammaBlue(int blue) {
    float r, g, b;
    currentDisplay()->getGamma(0, 0, blue, &r, &g, &b);
    return b;
}

int cmdFrontBuffer() {
    return currentDisplay()->frontBuffer()->bufferHandle();
}

int cmdBackBuffer() {
    return currentDisplay()->backBuffer()->bufferHandle();
}

int cmdScanLine() {
    return currentDisplay()->scanLine();
}

void cmdVWait(int) {
    waitVerticalBlankAndPump();
}

void cmdFlip(int vwait) {
    flipDisplay(vwait != 0);
}

int cmdGraphicsWidth() {
    return currentDisplay()->frontBuffer()->width();
}

int cmdGraphicsHeight() {
    return currentDisplay()->frontBuffer()->height();
}

int cmdGraphicsDepth() {
    return currentDisplay()->frontBuffer()->depth();
}

// [SECTION] Buffers and pixels

void cmdSetBuffer(int buffer) {
    gxCanvas* c = currentDisplay()->findBuffer(buffer);
    if (!c) {
        runtimeError("Buffer does not exist");
    }
    selectBuffer(c);
}

int cmdGraphicsBuffer() {
    gxCanvas* c = graphicsState().buffer;
    return c ? c->bufferHandle() : 0;
}

int cmdLoadBuffer(int buffer, zkString* file) {
    ZkStrArg name(file);
    gxCanvas* dest = lookupBuffer(buffer);
    gxDisplay* d = currentDisplay();
    gxCanvas* loaded = d->loadCanvas(name.str(), 0);
    if (!loaded) {
        return 0;
    }
    const float sx = static_cast<float>(dest->width()) / static_cast<float>(loaded->width());
    const float sy = static_cast<float>(dest->height()) / static_cast<float>(loaded->height());
    gxCanvas* scaled = transformCanvas(loaded, sx, 0, 0, sy, 0, 0, graphicsState().tformFilter);
    d->freeCanvas(loaded);
    if (!scaled) {
        return 0;
    }
    int ox, oy;
    dest->getOrigin(&ox, &oy);
    dest->setOrigin(0, 0);
    dest->blit(0, 0, scaled, 0, 0, scaled->width(), scaled->height(), true);
    dest->setOrigin(ox, oy);
    d->freeCanvas(scaled);
    return 1;
}

int cmdSaveBuffer(int buffer, zkString* file) {
    ZkStrArg name(file);
    return saveCanvasBmp(lookupBuffer(buffer), name.str()) ? 1 : 0;
}

void cmdLockBuffer(int buffer) {
    lookupBuffer(buffer)->lock();
}

void cmdUnlockBuffer(int buffer) {
    lookupBuffer(buffer)->unlock();
}

int cmdReadPixel(int x, int y, int buffer) {
    return static_cast<int>(lookupBuffer(buffer)->getPixel(x, y));
}

void cmdWritePixel(int x, int y, int argb, int buffer) {
    lookupBuffer(buffer)->setPixel(x, y, static_cast<uint32_t>(argb));
}

int cmdReadPixelFast(int x, int y, int buffer) {
    return static_cast<int>(lookupBuffer(buffer)->getPixelFast(x, y));
}

void cmdWritePixelFast(int x, int y, int argb, int buffer) {
    lookupBuffer(buffer)->setPixelFast(x, y, static_cast<uint32_t>(argb));
}

void cmdCopyPixel(int srcX, int srcY, int srcBuffer, int destX, int destY, int destBuffer) {
    gxCanvas* src = lookupBuffer(srcBuffer);
    lookupBuffer(destBuffer)->copyPixel(destX, destY, src, srcX, srcY);
}

void cmdCopyPixelFast(int srcX, int srcY, int srcBuffer, int destX, int destY, int destBuffer) {
    gxCanvas* src = lookupBuffer(srcBuffer);
    lookupBuffer(destBuffer)->copyPixelFast(destX, destY, src, srcX, srcY);
}

// [SECTION] Drawing state and 2D drawing

void cmdOrigin(int x, int y) {
    currentBuffer()->setOrigin(x, y);
}

void cmdViewport(int x, int y, int width, int height) {
    currentBuffer()->setViewport(x, y, width, height);
}

void cmdColor(int red, int green, int blue) {
    graphicsState().color = rgb(red, green, blue);
    currentBuffer()->setColor(graphicsState().color);
}

void cmdGetColor(int x, int y) {
    gxCanvas* c = currentBuffer();
    graphicsState().color = c->getPixel(x, y);
    c->setColor(graphicsState().color);
}

int cmdColorRed() {
    return static_cast<int>((currentBuffer()->getColor() >> 16) & 0xFF);
}

int cmdColorGreen() {
    return static_cast<int>((currentBuffer()->getColor() >> 8) & 0xFF);
}

int cmdColorBlue() {
    return static_cast<int>(currentBuffer()->getColor() & 0xFF);
}

void cmdClsColor(int red, int green, int blue) {
    graphicsState().clsColor = rgb(red, green, blue);
    currentBuffer()->setClsColor(graphicsState().clsColor);
}

void cmdCls() {
    currentBuffer()->cls();
}

void cmdPlot(int x, int y) {
    currentBuffer()->plot(x, y);
}

void cmdLine(int x1, int y1, int x2, int y2) {
    currentBuffer()->line(x1, y1, x2, y2);
}

void cmdRect(int x, int y, int width, int height, int solid) {
    currentBuffer()->rect(x, y, width, height, solid != 0);
}

void cmdOval(int x, int y, int width, int height, int solid) {
    currentBuffer()->oval(x, y, width, height, solid != 0);
}

void cmdCopyRect(int sourceX, int sourceY, int width, int height, int destX, int destY, int srcBuffer,
                 int destBuffer) {
    gxCanvas* src = lookupBuffer(srcBuffer);
    lookupBuffer(destBuffer)->blit(destX, destY, src, sourceX, sourceY, width, height, true);
}

// [SECTION] Movies

int cmdOpenMovie(zkString* file) {
    ZkStrArg name(file);
    gxMovie* m = currentDisplay()->openMovie(name.str());
    return m ? m->handle() : 0;
}

int cmdDrawMovie(int movie, int x, int y, int w, int h) {
    gxMovie* m = lookupMovie(movie);
    gxCanvas* dest = currentBuffer();
    const bool playing = m->draw(dest, x, y, w < 0 ? m->width() : w, h < 0 ? m->height() : h);
    if (!gxHost::current()->pumpMessages()) {
        endSilently();
    }
    return playing ? 1 : 0;
}

int cmdMovieWidth(int movie) {
    return lookupMovie(movie)->width();
}

int cmdMovieHeight(int movie) {
    return lookupMovie(movie)->height();
}

int cmdMoviePlaying(int movie) {
    return lookupMovie(movie)->playing() ? 1 : 0;
}

void cmdCloseMovie(int movie) {
    gxDisplay* d = currentDisplay();
    if (gxMovie* m = d->findMovie(movie)) {
        d->closeMovie(m);
    }
}

// [SECTION] Pointer

void cmdShowPointer() {
    if (gxHost* h = gxHost::current()) {
        h->setPointerVisible(true);
    }
}

void cmdHidePointer() {
    if (gxHost* h = gxHost::current()) {
        h->setPointerVisible(false);
    }
}

}  // namespace

// [SECTION] Group

bool graphicsCreate() {
    return graphicsGroupCreate();
}

void graphicsDestroy() {
    graphicsGroupDestroy();
}

void graphicsLink(RegisterSymbolFn reg) {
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
    // Images (LoadImage ... ImageRectCollide) and fonts and text (LoadFont ... Locate) register here.
    reg("ShowPointer", ZK_ENTRY(cmdShowPointer));
    reg("HidePointer", ZK_ENTRY(cmdHidePointer));
}
