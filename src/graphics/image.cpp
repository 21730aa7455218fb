// The image set and the image operations: loading, copying, creating, cutting animation strips,
// grabbing, tiling, masks and handles on every frame, and transforms that replace every frame.
#include "graphics/image.h"

#include <algorithm>
#include <memory>

#include "graphics/canvas.h"
#include "graphics/canvas_transform.h"
#include "graphics/display.h"
#include "graphics/graphics_group.h"
#include "langrt/error.h"
#include "langrt/handle_pool.h"

namespace {

constexpr int64_t MAX_IMAGE_BYTES = int64_t{1} << 30;

HandlePool<zkImage>& images() {
    static HandlePool<zkImage> pool{HANDLE_IMAGE};
    return pool;
}

void freeFrames(const std::vector<gxCanvas*>& frames) {
    for (gxCanvas* frame : frames) {
        frame->display()->freeCanvas(frame);
    }
}

int registerImage(std::vector<gxCanvas*> frames) {
    auto image = std::make_unique<zkImage>();
    image->frames = std::move(frames);
    zkImage* raw = image.get();
    const int handle = images().add(std::move(image));
    if (handle == 0) {
        freeFrames(raw->frames);
        return 0;
    }
    raw->handle = handle;
    return handle;
}

void setMidHandle(gxCanvas* frame) {
    frame->setHandle(frame->width() / 2, frame->height() / 2);
}

// Selects the front buffer when the current buffer is one of the image's frames.
void leaveImageBuffer(zkImage* image) {
    gxCanvas* current = graphicsState().buffer;
    for (gxCanvas* frame : image->frames) {
        if (frame == current) {
            selectBuffer(currentDisplay()->frontBuffer());
            return;
        }
    }
}

}  // namespace

// [SECTION] Look-ups

zkImage* lookupImage(int handle) {
    return &images().require(handle);
}

gxCanvas* imageFrame(zkImage* image, int frame) {
    if (frame < 0 || static_cast<size_t>(frame) >= image->frames.size()) {
        runtimeError("Image frame out of range");
    }
    return image->frames[static_cast<size_t>(frame)];
}

int liveImageCount() {
    return images().size();
}

// [SECTION] Making and freeing

int loadImage(const std::string& file) {
    gxCanvas* canvas = currentDisplay()->loadCanvas(file, 0);
    if (!canvas) {
        return 0;
    }
    if (graphicsState().autoMidHandle) {
        setMidHandle(canvas);
    }
    return registerImage({canvas});
}

int copyImage(zkImage* image) {
    gxDisplay* display = currentDisplay();
    std::vector<gxCanvas*> copies;
    for (gxCanvas* frame : image->frames) {
        gxCanvas* copy = display->createCanvas(frame->width(), frame->height(), 0);
        if (!copy) {
            freeFrames(copies);
            return 0;
        }
        int hx, hy;
        frame->getHandle(&hx, &hy);
        frame->setHandle(0, 0);
        copy->blit(0, 0, frame, 0, 0, frame->width(), frame->height(), true);
        frame->setHandle(hx, hy);
        copy->setHandle(hx, hy);
        copy->setMask(frame->getMask());
        copies.push_back(copy);
    }
    return registerImage(std::move(copies));
}

int createImage(int width, int height, int frames) {
    gxDisplay* display = currentDisplay();
    // Frames that together would pass 1 GB (each charged at least 64 KB) cannot all be made: the
    // image fails at once, as it would once memory ran out, instead of taking all of it first.
    // Counted without overflow for any sizes: the pixel count is capped before it becomes bytes, and
    // the budget is divided instead of the cost multiplied.
    const int64_t pixels = std::min(int64_t{std::max(width, 0)} * std::max(height, 0), MAX_IMAGE_BYTES);
    const int64_t frameCost = std::max<int64_t>(pixels * 4, 65536);
    if (frames > 0 && frameCost > MAX_IMAGE_BYTES / frames) {
        return 0;
    }
    std::vector<gxCanvas*> made;
    for (int i = 0; i < frames; ++i) {
        gxCanvas* canvas = display->createCanvas(width, height, 0);
        if (!canvas) {
            freeFrames(made);
            return 0;
        }
        if (graphicsState().autoMidHandle) {
            setMidHandle(canvas);
        }
        made.push_back(canvas);
    }
    return registerImage(std::move(made));
}

int loadAnimImage(const std::string& file, int cellWidth, int cellHeight, int first, int count) {
    if (count < 1) {
        runtimeError("Illegal frame count");
    }
    if (first < 0) {
        runtimeError("Illegal first frame");
    }
    if (cellWidth < 1 || cellHeight < 1) {
        runtimeError("Illegal cell size");
    }
    gxDisplay* display = currentDisplay();
    gxCanvas* strip = display->loadCanvas(file, CANVAS_SYSMEM);
    if (!strip) {
        return 0;
    }
    const int columns = strip->width() / cellWidth;
    const int rows = strip->height() / cellHeight;
    if (int64_t(columns) * rows < int64_t(first) + count) {
        display->freeCanvas(strip);
        runtimeError("Not enough frames in bitmap");
    }
    int x = cellWidth * (first % columns);
    int y = cellHeight * (first / columns);
    std::vector<gxCanvas*> frames;
    for (int i = 0; i < count; ++i) {
        gxCanvas* frame = display->createCanvas(cellWidth, cellHeight, 0);
        if (!frame) {
            freeFrames(frames);
            display->freeCanvas(strip);
            return 0;
        }
        frame->blit(0, 0, strip, x, y, cellWidth, cellHeight, true);
        if (graphicsState().autoMidHandle) {
            setMidHandle(frame);
        }
        frames.push_back(frame);
        if (strip->width() >= x + 2 * cellWidth) {
            x += cellWidth;
        } else {
            x = 0;
            y += cellHeight;
        }
    }
    display->freeCanvas(strip);
    return registerImage(std::move(frames));
}

void freeImage(int handle) {
    std::unique_ptr<zkImage> image = images().take(handle);
    if (image) {
        freeFrames(image->frames);  // freeing the current buffer selects the front buffer
    }
}

void freeAllImages() {
    for (const int handle : images().handles()) {
        freeImage(handle);
    }
}

// [SECTION] Drawing

void grabImage(gxCanvas* frame, int x, int y) {
    gxCanvas* buffer = currentBuffer();
    int ox, oy, hx, hy;
    buffer->getOrigin(&ox, &oy);
    frame->getHandle(&hx, &hy);
    frame->setViewport(0, 0, frame->width(), frame->height());
    frame->blit(0, 0, buffer, int64_t{x} + ox - hx, int64_t{y} + oy - hy, frame->width(), frame->height(), true);
}

// Copies on a grid through the point where DrawImage at (x, y) would put the frame, covering the
// viewport; the viewport clips the copies at its edges.
void tileImage(gxCanvas* frame, int x, int y, bool solid) {
    gxCanvas* buffer = currentBuffer();
    const int w = frame->width();
    const int h = frame->height();
    if (w <= 0 || h <= 0) {
        return;
    }
    int ox, oy, hx, hy;
    buffer->getOrigin(&ox, &oy);
    frame->getHandle(&hx, &hy);
    const gxRect& v = buffer->viewport();
    auto phase = [](int64_t offset, int size) {
        return static_cast<int>(offset >= 0 ? offset % size : size - (-offset) % size);
    };
    const int64_t ex = int64_t(v.left) + hx - ox;
    const int64_t ey = int64_t(v.top) + hy - oy;
    const int fx = phase(x - ex, w);
    const int fy = phase(y - ey, h);
    const int64_t by = ey + fy;
    for (int k = -h; k < v.height(); k += h) {
        for (int l = -w; l < v.width(); l += w) {
            buffer->blit(ex + fx + l, by + k, frame, 0, 0, w, h, solid);
        }
    }
}

// [SECTION] Every frame

void maskImage(zkImage* image, uint32_t argb) {
    imageFirstFrame(image);
    for (gxCanvas* frame : image->frames) {
        frame->setMask(argb);
    }
}

void handleImage(zkImage* image, int x, int y) {
    imageFirstFrame(image);
    for (gxCanvas* frame : image->frames) {
        frame->setHandle(x, y);
    }
}

void midHandleImage(zkImage* image) {
    imageFirstFrame(image);
    for (gxCanvas* frame : image->frames) {
        setMidHandle(frame);
    }
}

void transformImage(zkImage* image, float a, float b, float c, float d) {
    imageFirstFrame(image);
    // The new frames together get the budget a new image gets (each charged at least 64 KB): frames
    // that each fit but together would take all memory fail at once, before any frame has changed.
    int64_t total = 0;
    for (gxCanvas* frame : image->frames) {
        int hx, hy;
        frame->getHandle(&hx, &hy);
        total += std::max<int64_t>(std::min(transformedPixels(frame, a, b, c, d, hx, hy), MAX_IMAGE_BYTES) * 4, 65536);
        if (total > MAX_IMAGE_BYTES) {
            runtimeError("Out of memory");
        }
    }
    leaveImageBuffer(image);
    const bool filter = graphicsState().tformFilter;
    for (gxCanvas*& frame : image->frames) {
        int hx, hy;
        frame->getHandle(&hx, &hy);
        gxCanvas* result = transformCanvas(frame, a, b, c, d, hx, hy, filter);
        if (!result) {
            continue;
        }
        frame->display()->freeCanvas(frame);
        frame = result;
    }
}
