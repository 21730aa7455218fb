// gxDisplay: buffers, the canvas and movie registries, gamma ramps, flipping and presentation, and
// the lazy sync between each buffer's processor pixels and its OpenGL framebuffer.
#include "graphics/display.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "graphics/display_local.h"
#include "graphics/movie.h"
#include "host/host.h"

namespace {

// Assumed video memory when neither OpenGL nor the window system can tell (renderers without a
// memory query, software rendering under EGL).
constexpr int ESTIMATED_VIDEO_MEMORY_MB = 256;
// Caps the figure so that totalVideoMemory's product stays inside int: 2047 * 1048576 =
// 2146435072, while 2048 would reach 2^31.
constexpr int MAX_REPORTED_VIDEO_MEMORY_MB = 2047;

// A surface's sync object is the gxGLTarget that addTarget attached to it. The result is null for
// a null surface and for surfaces without a target, which are all canvases other than the two
// buffers.
gxGLTarget* targetOf(const gxSurface* surface) {
    return surface ? static_cast<gxGLTarget*>(surface->sync()) : nullptr;
}

}  // namespace

// [SECTION] Creation and destruction

gxDisplay::gxDisplay(gxHost* host, int width, int height, const gxPixelLayout& layout, bool windowed, bool is3D)
    : host_(host), windowed_(windowed), is3D_(is3D), gl_(std::make_unique<gxDisplayGL>()) {
    // init reads the window's size, depth-stencil and swap behaviour from the current context.
    // moveIntoWindow later compares the buffers against these values.
    gl_->init();
    auto frontSurface = std::make_shared<gxSurface>(width, height, layout, SURF_DISPLAY);
    // In windowed mode the back buffer shares the front's surface, so drawing on the back buffer
    // is drawing on the front, and flip only has to compare modification counts.
    auto backSurface = windowed ? frontSurface : std::make_shared<gxSurface>(width, height, layout, SURF_DISPLAY);
    front_ = std::make_unique<gxCanvas>(this, frontSurface, 0);
    back_ = std::make_unique<gxCanvas>(this, backSurface, 0);
    // Both buffers are cleared before addTarget records each surface's serial, so the cleared
    // pixels already count as uploaded and nothing is uploaded until the next 2D drawing.
    front_->cls();
    back_->cls();
    gl_->addTarget(frontSurface.get());
    // A shared surface gets only one target.
    if (backSurface != frontSurface) {
        gl_->addTarget(backSurface.get());
    }
    // Starting from the front's current count means a flip with nothing drawn since presents
    // nothing.
    lastPresented_.store(front_->modCount());
    // loadFont registers the font in fonts_, so freeAllFonts frees it with the rest.
    setDefaultFont(loadFont("courier", 12, 0));

    for (int i = 0; i < 256; ++i) {
        // The identity ramp: i * 257 spreads 0..255 over the full 16-bit range (255 * 257 =
        // 65535).
        gamma_[0][i] = gamma_[1][i] = gamma_[2][i] = static_cast<uint16_t>(i * 257);
    }
    // Only full screen takes the gamma control. The saved ramp is put back by the destructor, and
    // gamma_ starts from it so that setGamma edits what the screen currently uses.
    if (!windowed && gxPlatformGetGamma(savedGamma_)) {
        gammaControl_ = true;
        std::copy(&savedGamma_[0][0], &savedGamma_[0][0] + 3 * 256, &gamma_[0][0]);
    }

    // The sources are tried in turn: the OpenGL memory extensions, then the window system, then
    // the fixed estimate.
    videoMemoryMB_ = gl_->videoMemoryMB();
    if (videoMemoryMB_ <= 0) {
        videoMemoryMB_ = gxPlatformVideoMemoryMB();
    }
    if (videoMemoryMB_ <= 0) {
        videoMemoryMB_ = ESTIMATED_VIDEO_MEMORY_MB;
    }
    videoMemoryMB_ = std::min(videoMemoryMB_, MAX_REPORTED_VIDEO_MEMORY_MB);
}

gxDisplay::~gxDisplay() {
    // The 3D device goes first, then the gamma ramp is restored, then movies, fonts and registered
    // canvases are freed, and only then the OpenGL objects and the two buffers.
    free3D(device3D_);
    if (gammaControl_) {
        gxPlatformSetGamma(savedGamma_);
    }
    while (!movies_.empty()) {
        // closeMovie erases the movie it is given, so taking begin() on each pass drains the set.
        // freeCanvas below does the same for canvases and tells the observer of each one.
        closeMovie(*movies_.begin());
    }
    freeAllFonts();
    while (!canvases_.empty()) {
        freeCanvas(*canvases_.begin());
    }
    // releaseAll detaches every target from its surface before the buffer canvases drop those
    // surfaces.
    gl_->releaseAll();
    back_.reset();
    front_.reset();
}

void gxDisplay::setDefaultFont(gxTypeface* font) {
    // Only the two buffers are updated here; canvases that already exist keep the font they have.
    defaultFont_ = font;
    front_->setFont(font);
    back_->setFont(font);
}

void gxDisplay::setTextureCaps(const gxTextureCaps* caps) {
    // A null pointer means there is no device, and textureCaps() then returns null.
    hasTextureCaps_ = caps != nullptr;
    if (caps) {
        textureCaps_ = *caps;
    }
}

// [SECTION] Canvases

gxCanvas* gxDisplay::createCanvas(int width, int height, int flags) {
    std::unique_ptr<gxSurface> surface = createSurface(width, height, flags, this);
    if (!surface) {
        return nullptr;
    }
    // The canvas shares ownership of the surface. Registering it is what lets verifyCanvas,
    // freeCanvas and the destructor find it.
    auto* canvas = new gxCanvas(this, std::shared_ptr<gxSurface>(std::move(surface)), flags);
    canvases_.insert(canvas);
    return canvas;
}

gxCanvas* gxDisplay::loadCanvas(const std::string& file, int flags) {
    std::unique_ptr<gxSurface> surface = loadSurface(file, flags, this);
    if (!surface) {
        return nullptr;
    }
    auto* canvas = new gxCanvas(this, std::shared_ptr<gxSurface>(std::move(surface)), flags);
    canvases_.insert(canvas);
    return canvas;
}

namespace {
// A single observer serves every display, since it is file-wide rather than a member.
gxDisplayObserver* displayObserver = nullptr;
}  // namespace

void gxDisplay::setObserver(gxDisplayObserver* observer) {
    displayObserver = observer;
}

void gxDisplay::notifyCanvasFreeing(gxCanvas* canvas) {
    if (displayObserver != nullptr) {
        // The observer hears of the canvas while it still exists, before it is erased and deleted.
        displayObserver->canvasFreeing(this, canvas);
    }
}

void gxDisplay::notifyFontFreeing(gxTypeface* font) {
    if (displayObserver != nullptr) {
        // When the font being freed is the default, freeFont has already nulled defaultFont_, so
        // the replacement passed here is null.
        displayObserver->fontFreeing(font, defaultFont_);
    }
}

bool gxDisplay::verifyCanvas(gxCanvas* canvas) const {
    // The front and back buffers are never in canvases_, so freeCanvas ignores them while
    // verifyCanvas still accepts them.
    return canvas && (canvas == front_.get() || canvas == back_.get() || canvases_.count(canvas) != 0);
}

void gxDisplay::freeCanvas(gxCanvas* canvas) {
    if (canvases_.count(canvas) != 0) {
        notifyCanvasFreeing(canvas);
        canvases_.erase(canvas);
        delete canvas;
    }
}

gxCanvas* gxDisplay::findBuffer(int handle) const {
    // A handle that names a canvas of another display yields null here, because the canvas is not
    // one of this display's.
    gxCanvas* canvas = gxCanvas::handles().get(handle);
    return verifyCanvas(canvas) ? canvas : nullptr;
}

gxCanvas* gxDisplay::requireBuffer(int handle) const {
    // require raises when the check fails and otherwise returns a reference, whose address is
    // returned.
    return &gxCanvas::handles().require(handle, nullptr, [this](gxCanvas* c) { return verifyCanvas(c); });
}

// [SECTION] Movies

gxMovie* gxDisplay::openMovie(const std::string& file) {
    std::unique_ptr<gxMovie> movie = gxMovie::open(this, file);
    if (!movie) {
        return nullptr;
    }
    // The set holds the only record of the movie; release hands the raw pointer to the caller, and
    // closeMovie or the destructor deletes it.
    movies_.insert(movie.get());
    return movie.release();
}

bool gxDisplay::verifyMovie(gxMovie* movie) const {
    return movie && movies_.count(movie) != 0;
}

void gxDisplay::closeMovie(gxMovie* movie) {
    // erase returns 0 for a movie that is not registered, so such a pointer is never deleted.
    if (movies_.erase(movie) != 0) {
        delete movie;
    }
}

gxMovie* gxDisplay::findMovie(int handle) const {
    gxMovie* movie = gxMovie::handles().get(handle);
    return verifyMovie(movie) ? movie : nullptr;
}

gxMovie* gxDisplay::requireMovie(int handle) const {
    return &gxMovie::handles().require(handle, nullptr, [this](gxMovie* m) { return verifyMovie(m); });
}

// [SECTION] Gamma

void gxDisplay::setGamma(int r, int g, int b, float dr, float dg, float db) {
    // NaN passes std::clamp unchanged; it takes the bottom of the ramp.
    auto entry = [](float v) {
        // Values above 255 become 255; negatives and NaN fail v > 0 and become 0. The result is
        // scaled by 257 and truncated, so 128.0 gives 32896 and 1.5 gives 385.
        return static_cast<uint16_t>(static_cast<int>((v > 0.0f ? std::min(v, 255.0f) : 0.0f) * 257.0f));
    };
    // Indices wrap through & 255, so 256 addresses entry 0 and -1 addresses entry 255.
    gamma_[0][r & 255] = entry(dr);
    gamma_[1][g & 255] = entry(dg);
    gamma_[2][b & 255] = entry(db);
}

void gxDisplay::getGamma(int r, int g, int b, float* dr, float* dg, float* db) const {
    *dr = static_cast<float>(gamma_[0][r & 255] / 257.0);
    *dg = static_cast<float>(gamma_[1][g & 255] / 257.0);
    *db = static_cast<float>(gamma_[2][b & 255] / 257.0);
}

void gxDisplay::updateGamma(bool) {
    // The calibrate flag is not used. Ramps reach the screen only when the constructor won the
    // gamma control.
    if (gammaControl_) {
        gxPlatformSetGamma(gamma_);
    }
}

// [SECTION] Presentation

void gxDisplay::flip(bool vwait) {
    const int kind = host_->displayKind();
    if (kind == DISPLAY_WINDOW || kind == DISPLAY_SCALED) {
        // The front takes the back's modification count. A change since the last presentation
        // triggers a present; otherwise vwait still costs one refresh period.
        front_->setModCount(back_->modCount());
        const uint32_t count = front_->modCount();
        if (count != lastPresented_.load()) {
            lastPresented_.store(count);
            present(vwait);
        } else if (vwait) {
            waitVerticalBlank();
        }
    } else if (kind == DISPLAY_FULLSCREEN) {
        // Full screen exchanges the buffers' surfaces and presents every time.
        gxCanvas::swapSurfaces(*front_, *back_);
        lastPresented_.store(front_->modCount());
        present(vwait);
    }
}

void gxDisplay::present(bool vsync) {
    gxGLTarget* t = targetOf(front_->surface());
    if (!t) {
        return;
    }
    int winW = 0, winH = 0;
    gxPlatformWindowSize(&winW, &winH);
    const int w = width();
    const int h = height();
    // A buffer in the window's framebuffer needs the window to keep the display's size.
    if (t->inWindow && winW > 0 && winH > 0 && (winW != w || winH != h)) {
        // This copies the window's pixels back into the buffer's framebuffer object, so the buffer
        // leaves the window before its size stops matching.
        gl_->moveOutOfWindow(*t, winW, winH);
    }
    // ensureGpu runs before the window-size check, so pending 2D drawing is uploaded even when the
    // window has no area to show it in.
    gl_->ensureGpu(*t);
    if (winW <= 0 || winH <= 0) {
        return;
    }
    if (t->inWindow) {
        // The pixels are already in the window's framebuffer, so a swap alone shows them.
        gxPlatformSwap(*gl_, vsync);
        return;
    }
    switch (host_->displayKind()) {
        case DISPLAY_SCALED:
            // Scaled mode stretches the whole buffer over the whole window.
            gl_->blitToWindow(*t, 0, 0, w, h, 0, 0, winW, winH, winW, winH);
            break;
        case DISPLAY_FULLSCREEN: {
            // Letterboxed: the largest size of the display's aspect that fits, centred.
            int dw = winW;
            // For example, a 640 x 480 display in a 1920 x 1080 window gives dh = 1440, which is
            // too tall. So dh = 1080 and dw = 1440, placed at x 240. The 64-bit product keeps the
            // multiplication from overflowing.
            int dh = static_cast<int>(int64_t(winW) * h / w);
            if (dh > winH) {
                dh = winH;
                dw = static_cast<int>(int64_t(winH) * w / h);
            }
            gl_->blitToWindow(*t, 0, 0, w, h, (winW - dw) / 2, (winH - dh) / 2, dw, dh, winW, winH);
            break;
        }
        default: {
            // The windowed case copies 1:1 from the top left corner, cut to whichever of the
            // window and the display is smaller.
            const int cw = std::min(winW, w);
            const int ch = std::min(winH, h);
            gl_->blitToWindow(*t, 0, 0, cw, ch, 0, 0, cw, ch, winW, winH);
            break;
        }
    }
    gxPlatformSwap(*gl_, vsync);
}

// No platform call waits for the vertical blank without presenting: sleep to the next boundary of
// the refresh period instead.
void gxDisplay::waitVerticalBlank() {
    using namespace std::chrono;
    // Clamping to at least 1 keeps the division from failing when the rate is 0. At 60 Hz the
    // period is 16666666 ns.
    const int hz = std::max(1, gxPlatformRefreshRate());
    const auto period = nanoseconds(1000000000LL / hz);
    const auto now = steady_clock::now().time_since_epoch();
    // The integer division rounds down, so next is the first multiple of the period after now.
    const auto next = (now / period + 1) * period;
    std::this_thread::sleep_for(next - now);
}

int gxDisplay::scanLine() const {
    // Always 0; no scan line position is read.
    return 0;
}

int gxDisplay::totalVideoMemory() const {
    // Converts megabytes to bytes; the cap in the constructor keeps this inside int.
    return videoMemoryMB_ * 1048576;
}

int gxDisplay::availableVideoMemory() const {
    // Each surface and its whole mip chain is counted as pitch * height bytes, with a shared back
    // buffer counted once. The result never goes below 0.
    int64_t used = 0;
    auto count = [&used](const gxSurface* s) {
        for (; s; s = s->mipLevel()) {
            used += int64_t(s->pitch()) * s->height();
        }
    };
    count(front_->mainSurface());
    if (back_->mainSurface() != front_->mainSurface()) {
        count(back_->mainSurface());
    }
    for (const gxCanvas* c : canvases_) {
        count(c->mainSurface());
    }
    return static_cast<int>(std::max<int64_t>(0, int64_t(totalVideoMemory()) - used));
}

void gxDisplay::backupSurfaces() {
    // Backup goes through canvases, then the back buffer, then the front; restoreSurfaces runs in
    // the reverse order.
    for (gxCanvas* c : canvases_) {
        c->backup();
    }
    if (back_->mainSurface() != front_->mainSurface()) {
        back_->backup();
    }
    front_->backup();
}

void gxDisplay::restoreSurfaces() {
    front_->restore();
    if (back_->mainSurface() != front_->mainSurface()) {
        back_->restore();
    }
    for (gxCanvas* c : canvases_) {
        c->restore();
    }
}

// [SECTION] OpenGL side

bool gxDisplay::bindRenderTarget(gxCanvas* target) {
    // Only the two buffers have OpenGL targets.
    if (target != front_.get() && target != back_.get()) {
        return false;
    }
    gxGLTarget* t = targetOf(target->surface());
    if (!t) {
        return false;
    }
    // Pending 2D drawing is uploaded before binding. glNewer then makes the next processor-side
    // use read the rendered pixels back through pullToCpu.
    gl_->ensureGpu(*t);
    gl_->bind(*t);
    t->glNewer = true;
    target->markRendered();
    return true;
}

unsigned gxDisplay::glFramebuffer(gxCanvas* buffer) const {
    // Only the two buffers have OpenGL targets, so any other canvas gets 0.
    if (buffer != front_.get() && buffer != back_.get()) {
        return 0;
    }
    const gxGLTarget* t = targetOf(buffer->surface());
    return t ? t->framebuffer() : 0;
}

bool gxDisplay::rendersIntoWindow(gxCanvas* buffer) const {
    if (buffer != front_.get() && buffer != back_.get()) {
        return false;
    }
    const gxGLTarget* t = targetOf(buffer->surface());
    return t && t->inWindow;
}

void gxDisplay::renderIntoWindow() {
    gxGLTarget* t = targetOf(front_->surface());
    // This applies only when front and back share one surface. moveIntoWindow may refuse, in which
    // case the buffer stays in its framebuffer object.
    if (t && front_->surface() == back_->surface()) {
        gl_->moveIntoWindow(*t);
    }
}

void gxDisplay::discardRendered(gxSurface* surface) {
    if (gxGLTarget* t = targetOf(surface)) {
        // With glNewer cleared, pullToCpu skips the readback of pixels that are about to be
        // overwritten anyway.
        t->glNewer = false;
    }
}

const gxSyncStats& gxDisplay::syncStats() {
    // The counters are one function-local static shared by every display.
    return gxMutableSyncStats();
}
