// gxDisplay: the one open display. Owns the front and back buffer canvases and every canvas and
// movie made through it, the gamma ramps, and the OpenGL side of its buffers: each buffer's pixels
// live in processor memory (for 2D drawing and pixel access) and in an OpenGL framebuffer (for 3D
// rendering and presentation), brought into step lazily in whichever direction the next use needs.
// Also the driver and mode lists the host enumerates.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/surface.h"

class gxHost;
class gxMovie;
class gxRenderDevice;
class gxTypeface;
struct gxDisplayGL;

// [SECTION] Drivers and modes (the host's list; driver and mode indices are 0-based here)

struct gxModeInfo {
    int width = 0, height = 0, depth = 0;
    bool is3D = false;
};

int gxKnownDriverCount();                                       // drivers enumerated so far
bool gxDriverInfo(int driver, std::string* name, bool* has3D);  // false for an unknown index
int gxModeCount(int driver);                                    // 0 for an unknown driver
bool gxModeInfoOf(int driver, int mode, gxModeInfo* info);      // false for an unknown index
bool gxWindowed3D();                                            // the desktop depth can render 3D

// Pixel copies between processor memory and OpenGL since start (uploads and read-backs of buffers).
struct gxSyncStats {
    int64_t uploads = 0;
    int64_t readbacks = 0;
};

// Hears of canvases and fonts a display is about to free, so that state kept above the display (the
// graphics commands' current buffer and font) never holds a freed one.
class gxDisplayObserver {
public:
    virtual ~gxDisplayObserver() = default;
    virtual void canvasFreeing(gxDisplay* display, gxCanvas* canvas) = 0;
    // replacement: the font the display's canvases get instead (the default font, or null).
    virtual void fontFreeing(gxTypeface* font, gxTypeface* replacement) = 0;
};

class gxDisplay {
public:
    // The observer of every display (null: none); the graphics commands install theirs.
    static void setObserver(gxDisplayObserver* observer);

    // Made only by gxOpenGraphics. windowed: front and back are one surface.
    gxDisplay(gxHost* host, int width, int height, const gxPixelLayout& layout, bool windowed, bool is3D);
    ~gxDisplay();
    gxDisplay(const gxDisplay&) = delete;
    gxDisplay& operator=(const gxDisplay&) = delete;

    gxHost* host() const { return host_; }
    gxCanvas* frontBuffer() const { return front_.get(); }
    gxCanvas* backBuffer() const { return back_.get(); }
    int width() const { return front_->width(); }
    int height() const { return front_->height(); }
    bool is3D() const { return is3D_; }
    bool windowed() const { return windowed_; }
    gxPixelLayout frontLayout() const { return front_->format().layout(); }

    // The default font (null until fonts exist); given to every new canvas.
    gxTypeface* defaultFont() const { return defaultFont_; }
    void setDefaultFont(gxTypeface* font);

    // [SECTION] Canvases
    // A new registered canvas, or null when its surface cannot be made.
    gxCanvas* createCanvas(int width, int height, int flags);
    // A registered canvas holding the picture file, or null.
    gxCanvas* loadCanvas(const std::string& file, int flags);
    bool verifyCanvas(gxCanvas* canvas) const;
    void freeCanvas(gxCanvas* canvas);  // unknown canvases are ignored
    // The canvas of a buffer handle when it is the front or back buffer or registered here, or null;
    // requireBuffer raises "Buffer does not exist" instead.
    gxCanvas* findBuffer(int handle) const;
    gxCanvas* requireBuffer(int handle) const;

    // [SECTION] Fonts (display_fonts.cpp)
    // A new registered font (flags: 1 bold, 2 italic, 4 underline), or null.
    gxTypeface* loadFont(const std::string& name, int height, int flags);
    bool verifyFont(gxTypeface* font) const;
    // Frees a registered font (other fonts are ignored); canvases that held it get the default font.
    void freeFont(gxTypeface* font);
    gxTypeface* findFont(int handle) const;
    gxTypeface* requireFont(int handle) const;  // raises "Font does not exist" for no font of this display
    // Records a font file added for this display; false when it was added before.
    bool noteFontFile(const std::string& path);
    bool hasFontFile(const std::string& path) const;

    // [SECTION] Movies
    gxMovie* openMovie(const std::string& file);  // null on failure
    bool verifyMovie(gxMovie* movie) const;
    void closeMovie(gxMovie* movie);  // unknown movies are ignored
    gxMovie* findMovie(int handle) const;
    gxMovie* requireMovie(int handle) const;  // raises "Movie does not exist" for no movie of this display

    // [SECTION] Gamma (ramps of 256 16-bit entries; they reach the screen only with a gamma control)
    void setGamma(int r, int g, int b, float dr, float dg, float db);
    void getGamma(int r, int g, int b, float* dr, float* dg, float* db) const;
    void updateGamma(bool calibrate);
    bool hasGammaControl() const { return gammaControl_; }

    // [SECTION] Presentation
    void flip(bool vwait);
    void waitVerticalBlank();
    int scanLine() const;
    // Shows the front buffer in the window (scaled, or letterboxed in full screen).
    void present(bool vsync);
    // The front buffer's modification count at the last windowed presentation (the repaint timer
    // compares it from its own thread).
    std::atomic<uint32_t>& lastPresentedCount() { return lastPresented_; }
    int totalVideoMemory() const;
    int availableVideoMemory() const;
    void backupSurfaces();
    void restoreSurfaces();

    // [SECTION] 3D device (render_device.cpp)
    // Makes the render device on the back buffer; null when one exists already or none can be made.
    // Also fills the texture format table and the texture limits.
    gxRenderDevice* create3D();
    // Frees the device with its lights and vertex buffers; anything but this display's device is ignored.
    void free3D(gxRenderDevice* device);
    gxRenderDevice* device3D() const { return device3D_; }

    // [SECTION] OpenGL side (used by the 3D device layer)
    // Brings the buffer's framebuffer up to date with its processor pixels, binds it, and counts the
    // buffer as rendered: its processor pixels are read back before the next 2D use. False (nothing
    // bound) when the canvas is not a buffer of this display.
    bool bindRenderTarget(gxCanvas* target);
    // The framebuffer name of a buffer without any sync: 0 for a buffer rendered straight into the
    // window (and for canvases that are not buffers of this display).
    unsigned glFramebuffer(gxCanvas* buffer) const;
    // True when the buffer renders straight into the window's framebuffer.
    bool rendersIntoWindow(gxCanvas* buffer) const;
    // Forgets rendered pixels that are about to be overwritten on the processor side.
    void discardRendered(gxSurface* surface);
    static const gxSyncStats& syncStats();

    const gxTextureFormats& textureFormats(int set) const { return textureFormats_[set & 1]; }
    void setTextureFormats(int set, const gxTextureFormats& formats) { textureFormats_[set & 1] = formats; }
    // Texture limits of the 3D device; null without a device (textures then come out 256 x 256).
    const gxTextureCaps* textureCaps() const { return hasTextureCaps_ ? &textureCaps_ : nullptr; }
    void setTextureCaps(const gxTextureCaps* caps);

private:
    friend struct gxDisplayGL;
    friend gxDisplay* gxOpenGraphics(gxHost& host, int width, int height, int depth, int driver, int flags);
    void freeAllFonts();  // with the default font, and the font files added
    void notifyCanvasFreeing(gxCanvas* canvas);
    void notifyFontFreeing(gxTypeface* font);
    // Fixed windows: the one buffer renders straight into the window's framebuffer when that keeps
    // its pixels across swaps, so a Flip is a swap alone (gxOpenGraphics calls it).
    void renderIntoWindow();
    gxHost* host_;
    bool windowed_;
    bool is3D_;
    std::unique_ptr<gxDisplayGL> gl_;
    std::unique_ptr<gxCanvas> front_;
    std::unique_ptr<gxCanvas> back_;
    gxTypeface* defaultFont_ = nullptr;
    std::set<gxCanvas*> canvases_;
    std::set<gxMovie*> movies_;
    std::set<gxTypeface*> fonts_;
    std::vector<std::string> fontFiles_;
    uint16_t gamma_[3][256];
    bool gammaControl_ = false;
    gxTextureFormats textureFormats_[2];
    gxTextureCaps textureCaps_;
    bool hasTextureCaps_ = false;
    gxRenderDevice* device3D_ = nullptr;
    std::atomic<uint32_t> lastPresented_{0};
    uint16_t savedGamma_[3][256];
    int videoMemoryMB_ = 0;
};
