// 24-bit BMP output: a 14-byte file header, a 40-byte info header and rows of blue, green, red
// bytes from the bottom of the canvas up, each padded with zeros to a multiple of four bytes.
#include "graphics/canvas_io.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "graphics/canvas.h"

namespace {

// Values are written little-endian, the low byte first.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

bool saveCanvasBmp(gxCanvas* canvas, const std::string& file) {
    const int w = canvas->width();
    const int h = canvas->height();
    // Each row is rounded up to a multiple of four bytes: for w = 5, 15 + 3 = 18, and 18 & ~3 is
    // 16.
    const uint32_t rowSize = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    std::vector<uint8_t> header;
    header.reserve(54);
    header.push_back('B');
    header.push_back('M');
    // The file size is the 54 header bytes plus one padded row for each canvas row.
    put32(header, static_cast<uint32_t>(h) * rowSize + 54);
    put16(header, 0);
    put16(header, 0);
    // The pixel data starts right after both headers; 40 is the size of the info header.
    put32(header, 54);
    put32(header, 40);
    put32(header, static_cast<uint32_t>(w));
    put32(header, static_cast<uint32_t>(h));
    // The image has one plane and 24 bits per pixel; the six zero words leave compression, image
    // size, resolution and palette at their defaults.
    put16(header, 1);
    put16(header, 24);
    for (int i = 0; i < 6; ++i) {
        put32(header, 0);
    }

    // The file is closed on every return.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!f) {
        return false;
    }
    if (std::fwrite(header.data(), 1, header.size(), f.get()) != header.size()) {
        return false;
    }
    if (!canvas->lock()) {
        return false;
    }
    // The row buffer is zeroed once; since only the first w * 3 bytes are rewritten, the padding
    // stays zero.
    std::vector<uint8_t> row(rowSize, 0);
    bool ok = true;
    for (int y = h - 1; y >= 0 && ok; --y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t argb = canvas->getPixelFast(x, y);
            // The low three bytes of each pixel are stored in order as blue, green, red, and the
            // top byte is dropped.
            row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(argb);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(argb >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(argb >> 16);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f.get()) == row.size();
    }
    canvas->unlock();
    // The flush pushes out buffered bytes, so a late write failure still gives false.
    return ok && std::fflush(f.get()) == 0;
}
