// The scene's side of the device layer: the 3D mode's start and end, the texture canvases over the
// display's canvases (textures are freed through the device, which drops their OpenGL copies), and
// the surface vertex buffers over gxVertexBuffer.
#include "scene/scene_device.h"

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/graphics_group.h"
#include "host/host.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/texture_canvas.h"

namespace {

// [SECTION] Texture canvases over the display
class DisplayTextureCanvases final : public TextureCanvases {
public:
    // Set by startScene3D and cleared by endScene3D; while display is null, create and load return
    // null, and free and setPixels do nothing.
    gxDisplay* display = nullptr;
    gxRenderDevice* device = nullptr;

    gxCanvas* create(int width, int height, int flags) override {
        return display ? display->createCanvas(width, height, flags) : nullptr;
    }
    gxCanvas* load(const std::string& file, int flags) override {
        return display ? display->loadCanvas(file, flags) : nullptr;
    }
    void free(gxCanvas* canvas) override {
        if (display == nullptr || !display->verifyCanvas(canvas)) {
            return;
        }
        // The device drops its copy of the canvas before the display frees the canvas itself; a
        // canvas the display does not verify is left alone.
        if (device != nullptr) {
            device->releaseCanvas(canvas);
        }
        display->freeCanvas(canvas);
    }
    int width(gxCanvas* canvas) override { return canvas->width(); }
    int height(gxCanvas* canvas) override { return canvas->height(); }
    int flags(gxCanvas* canvas) override { return canvas->flags(); }
    int64_t bytes(gxCanvas* canvas) override { return canvas->mainSurface()->bytes(); }
    // Copies the w×h block pixel by pixel while both canvases are locked; if either lock fails
    // nothing is copied, and a source that was locked is unlocked in every case.
    void copy(gxCanvas* dest, int x, int y, gxCanvas* src, int sx, int sy, int w, int h) override {
        if (!src->lock()) {
            return;
        }
        if (dest->lock()) {
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    dest->setPixelFast(x + i, y + j, src->getPixelFast(sx + i, sy + j));
                }
            }
            dest->unlock();
        }
        src->unlock();
    }
    void setCubeFace(gxCanvas* canvas, int face) override { canvas->setCubeFace(face); }
    void setCubeMode(gxCanvas* canvas, int mode) override { canvas->setCubeMode(mode); }
    int bufferHandle(gxCanvas* canvas) override { return canvas->bufferHandle(); }
    // argb holds width×height pixels row by row at index y×w+x, so on a 4×2 canvas pixel (1,1)
    // reads argb[5]; false when there is no display, the canvas is unknown or it cannot be locked.
    bool setPixels(gxCanvas* canvas, const uint32_t* argb) override {
        if (display == nullptr || !display->verifyCanvas(canvas) || !canvas->lock()) {
            return false;
        }
        const int w = canvas->width(), h = canvas->height();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                canvas->setPixelFast(x, y, argb[static_cast<size_t>(y) * w + x]);
            }
        }
        canvas->unlock();
        return true;
    }
};

// [SECTION] Surface buffers over the device
class DeviceSurfaceBuffers final : public SurfaceBufferDevice {
public:
    // Set by startScene3D and cleared by endScene3D; every method checks it, so once it is cleared
    // the calls return null or do nothing.
    gxRenderDevice* device = nullptr;

    gxVertexBuffer* createBuffer(int vertexCapacity, int triangleCapacity) override {
        return device ? device->createVertexBuffer(vertexCapacity, triangleCapacity) : nullptr;
    }
    void freeBuffer(gxVertexBuffer* buffer) override {
        if (live(buffer)) {
            device->freeVertexBuffer(buffer);
        }
    }
    gxVertex* lockVertices(gxVertexBuffer* buffer) override {
        return live(buffer) ? buffer->lock(false) : nullptr;
    }
    uint16_t* indices(gxVertexBuffer* buffer) override { return live(buffer) ? buffer->indices() : nullptr; }
    gxVertex* lockVertexRange(gxVertexBuffer* buffer, int first, int count) override {
        return live(buffer) ? buffer->lockRange(first, count) : nullptr;
    }
    uint16_t* triangleIndices(gxVertexBuffer* buffer, int firstTriangle, int count) override {
        return live(buffer) ? buffer->indexRange(firstTriangle, count) : nullptr;
    }
    void unlock(gxVertexBuffer* buffer) override {
        if (live(buffer)) {
            buffer->unlock();
        }
    }

private:
    // Buffers of an earlier device are never touched.
    bool live(gxVertexBuffer* buffer) const { return device != nullptr && device->verifyVertexBuffer(buffer); }
};

// One instance of each for the whole run, shared by startScene3D, endScene3D and
// surfaceBufferDevice.
DisplayTextureCanvases& canvases() {
    static DisplayTextureCanvases c;
    return c;
}

DeviceSurfaceBuffers& buffers() {
    static DeviceSurfaceBuffers b;
    return b;
}

}  // namespace

// [SECTION] 3D mode

bool startScene3D() {
    // Host, display and device are looked up in turn; if any is missing the result is false and no
    // state changes. The canvases, buffers and texture hook point at the new device before the
    // scene starts.
    gxHost* host = gxHost::current();
    gxDisplay* display = host ? gxDisplayOf(*host) : nullptr;
    gxRenderDevice* device = display ? display->create3D() : nullptr;
    if (device == nullptr) {
        return false;
    }
    canvases().display = display;
    canvases().device = device;
    buffers().device = device;
    setTextureCanvases(&canvases());
    Scene::start(device);
    return true;
}

// The scene ends first, so its textures and buffers are freed through canvases and buffers while
// they still reach the device; only then are the pointers cleared and the device handed back. With
// no 3D mode open, display and device are null and nothing is freed.
void endScene3D() {
    Scene::end();
    gxDisplay* display = canvases().display;
    gxRenderDevice* device = canvases().device;
    setTextureCanvases(nullptr);
    canvases().display = nullptr;
    canvases().device = nullptr;
    buffers().device = nullptr;
    if (display != nullptr && device != nullptr) {
        display->free3D(device);
    }
}

void installSceneDeviceHooks() {
    graphicsHooks().start3D = startScene3D;
    graphicsHooks().end3D = endScene3D;
}

// Ends any open 3D mode, then clears the hooks only if they still point at these functions, so
// hooks installed elsewhere stay in place.
void removeSceneDeviceHooks() {
    endScene3D();
    if (graphicsHooks().start3D == startScene3D) {
        graphicsHooks().start3D = nullptr;
        graphicsHooks().end3D = nullptr;
    }
}

SurfaceBufferDevice& surfaceBufferDevice() {
    return buffers();
}

// [SECTION] Conversions

gxTform toDeviceTform(const Transform& t) {
    // The matrix's three rows i, j and k go first, then the translation v, each copied component
    // by component.
    return {{{t.m.i.x, t.m.i.y, t.m.i.z}, {t.m.j.x, t.m.j.y, t.m.j.z}, {t.m.k.x, t.m.k.y, t.m.k.z}, {t.v.x, t.v.y, t.v.z}}};
}
