// The seam between textures and the canvases that hold their pixels. Textures never touch a canvas
// directly: every operation they need of one (make, load, free, size, flags, copy, cube faces) goes
// through the TextureCanvases installed by the display layer. Until one is installed no canvas can be
// made, so loads fail (return no frames) and created textures have no frames.
#pragma once

#include <cstdint>
#include <string>

class gxCanvas;   // the display layer's drawing surface; opaque to the scene

class TextureCanvases {
public:
    virtual ~TextureCanvases() = default;

    // A new canvas of width × height with the given canvas flags; null when it cannot be made.
    virtual gxCanvas* create(int width, int height, int flags) = 0;
    // A canvas loaded from a picture file with the given canvas flags; null when it cannot be read.
    virtual gxCanvas* load(const std::string& file, int flags) = 0;
    virtual void free(gxCanvas* canvas) = 0;

    virtual int width(gxCanvas* canvas) = 0;
    virtual int height(gxCanvas* canvas) = 0;
    virtual int flags(gxCanvas* canvas) = 0;
    // The memory the canvas really holds (mip levels and cube faces included).
    virtual int64_t bytes(gxCanvas* canvas) { return int64_t{width(canvas)} * height(canvas) * 4; }
    // Copies the w × h pixels at (sx, sy) of src to (x, y) of dest's current surface, mask ignored.
    virtual void copy(gxCanvas* dest, int x, int y, gxCanvas* src, int sx, int sy, int w, int h) = 0;
    virtual void setCubeFace(gxCanvas* canvas, int face) = 0;   // face 0..5 of a cube canvas
    virtual void setCubeMode(gxCanvas* canvas, int mode) = 0;
    // The handle the graphics commands know the canvas by (TextureBuffer), 0 when it has none.
    virtual int bufferHandle(gxCanvas* canvas) = 0;
    // Writes width × height ARGB pixels, row by row, into the canvas (made by create with that size);
    // false when the canvas cannot be written. BSP lightmaps are filled through it.
    virtual bool setPixels(gxCanvas* canvas, const uint32_t* argb) {
        (void)canvas;
        (void)argb;
        return false;
    }
};

// The canvases of the open display (null: none). The display layer installs them when a 3D mode opens
// and removes them after the scene has ended; the scene does not own them.
void setTextureCanvases(TextureCanvases* canvases);
TextureCanvases* textureCanvases();
