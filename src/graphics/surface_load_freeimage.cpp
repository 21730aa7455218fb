// Picture loading for canvases and textures: ".dds" files (by name or by content) go to our own
// block decoder, everything else through FreeImage (identified by content, else by the name's
// extension as a format name), converted to 32 bits, given alpha by the canvas flags' rules and
// stretched upright into a new surface of the canvas's format.
#include <FreeImage.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/surface.h"

namespace {

// The largest picture loaded: the limits of a surface.
constexpr uint64_t MAX_PICTURE_SIDE = 32768;
constexpr uint64_t MAX_PICTURE_BYTES = uint64_t{1} << 30;

void reportFreeImage(FREE_IMAGE_FORMAT, const char* message) {
    std::fprintf(stderr, "graphics: FreeImage: %s\n", message);
}

void initFreeImageOnce() {
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(reportFreeImage);
    }
}

bool endsWithDds(const std::string& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".dds") == 0;
}

// The alpha rules of the canvas flags, on 32-bit pixels (ARGB in memory order B, G, R, A).
void applyAlphaRules(FIBITMAP* dib, int flags, bool ownAlpha) {
    const unsigned w = FreeImage_GetWidth(dib);
    const unsigned h = FreeImage_GetHeight(dib);
    const bool alpha = (flags & CANVAS_ALPHA) != 0;
    const bool masked = (flags & CANVAS_MASKED) != 0;
    const bool colour = (flags & CANVAS_COLOR) != 0;
    if (alpha && !masked && ownAlpha) {
        return;
    }
    for (unsigned y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(FreeImage_GetScanLine(dib, static_cast<int>(y)));
        for (unsigned x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t rgb = p & 0xFFFFFFu;
            if (alpha && masked) {
                row[x] = rgb | (rgb != 0 ? 0xFF000000u : 0u);
            } else if (alpha) {
                const uint32_t a = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
                row[x] = (colour ? rgb : 0xFFFFFFu) | (a << 24);
            } else {
                row[x] = rgb | 0xFF000000u;
            }
        }
    }
}

// The first bytes of a file (up to `size`) and its length, for the header checks below; returns how
// many bytes were read, 0 when the file cannot be opened.
size_t readFileHead(const std::string& file, uint8_t* head, size_t size, uint64_t& length) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        return 0;
    }
    const size_t got = std::fread(head, 1, size, f);
    std::fseek(f, 0, SEEK_END);
    const long end = std::ftell(f);
    std::fclose(f);
    length = end < 0 ? 0 : static_cast<uint64_t>(end);
    return end < 0 ? 0 : got;
}

// A TGA file's header against the file's length: uncompressed pixels take their full size, run-length
// ones at least a packet byte and a pixel for every 128 pixels. The picture library would allocate
// and fill what a 20-byte header claims (hundreds of megabytes) from a file holding none of it.
bool targaFitsItsFile(const std::string& file) {
    uint8_t h[18];
    uint64_t length = 0;
    if (readFileHead(file, h, sizeof h, length) != sizeof h) {
        return false;
    }
    const auto word = [&](int at) { return static_cast<uint64_t>(h[at] | h[at + 1] << 8); };
    const uint64_t mapBytes = h[1] != 0 ? word(5) * ((h[7] + 7u) / 8u) : 0;
    const uint64_t pixels = word(12) * word(14);
    const uint64_t pixelBytes = (h[16] + 7u) / 8u;
    const int type = h[2];
    uint64_t needed = 0;
    if (type >= 1 && type <= 3) {
        needed = pixels * pixelBytes;
    } else if (type >= 9 && type <= 11) {
        needed = (pixels + 127) / 128 * (1 + pixelBytes);
    }
    return 18 + h[0] + mapBytes + needed <= length;
}

// The same for a BMP file whose rows are stored uncompressed (plain or with bit-field masks): the rows
// the header claims, each padded to four bytes, must lie in the file after the pixel offset. A 56-byte
// file claiming 12291 x 17153 pixels made the picture library fill 600 MB. Run-length rows can skip
// whole areas with a few bytes, so they are left to the size limit below, as are empty pictures.
bool bitmapFitsItsFile(const std::string& file) {
    uint8_t h[34] = {};
    uint64_t length = 0;
    const size_t got = readFileHead(file, h, sizeof h, length);
    const auto word = [&](int at) { return static_cast<uint64_t>(h[at] | h[at + 1] << 8); };
    const auto dword = [&](int at) { return word(at) | word(at + 2) << 16; };
    if (got < 26) {
        return false;
    }
    const uint64_t offset = dword(10), headerSize = dword(14);
    uint64_t width = 0, height = 0, bpp = 0;
    if (headerSize == 12) {
        width = word(18), height = word(20), bpp = word(24);
    } else {
        if (got < 34) {
            return false;
        }
        const uint64_t compression = dword(30);
        if (compression != 0 && compression != 3) {
            return true;
        }
        const int64_t w = static_cast<int32_t>(dword(18)), hgt = static_cast<int32_t>(dword(22));
        width = static_cast<uint64_t>(w < 0 ? -w : w);
        height = static_cast<uint64_t>(hgt < 0 ? -hgt : hgt);
        bpp = word(28);
    }
    // Worked out by division so that no product of header fields can wrap; the last row may lack
    // its padding, as some writers leave it out.
    const uint64_t rowBytes = (width * bpp + 31) / 32 * 4, lastRow = (width * bpp + 7) / 8;
    if (height == 0 || rowBytes == 0) {
        return true;
    }
    return offset <= length && lastRow <= length - offset && height - 1 <= (length - offset - lastRow) / rowBytes;
}

}  // namespace

std::unique_ptr<gxSurface> loadSurface(const std::string& file, int flags, gxDisplay* display) {
    if (endsWithDds(file)) {
        return loadDdsSurface(file);
    }
    initFreeImageOnce();
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(file.c_str(), 0);
    if (fif == FIF_UNKNOWN) {
        const size_t dot = file.find('.');
        if (dot == std::string::npos) {
            return nullptr;
        }
        fif = FreeImage_GetFIFFromFormat(file.c_str() + dot + 1);
        if (fif == FIF_UNKNOWN) {
            return nullptr;
        }
    }
    if (!FreeImage_FIFSupportsReading(fif)) {
        return nullptr;
    }
    // A DDS file under another name goes to our own decoder too: it checks the header against the
    // file's length, where the picture library would allocate whatever the header claims first.
    if (fif == FIF_DDS) {
        return loadDdsSurface(file);
    }
    if ((fif == FIF_TARGA && !targaFitsItsFile(file)) || (fif == FIF_BMP && !bitmapFitsItsFile(file))) {
        return nullptr;
    }
    // The header first, where the format allows: a picture larger than any surface may be is
    // refused before its pixels are allocated (a few header bytes can claim gigabytes).
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        FIBITMAP* header = FreeImage_Load(fif, file.c_str(), FIF_LOAD_NOPIXELS);
        if (!header) {
            return nullptr;
        }
        const uint64_t w = FreeImage_GetWidth(header), h = FreeImage_GetHeight(header);
        const uint64_t bpp = std::max<uint64_t>(FreeImage_GetBPP(header), 32);
        FreeImage_Unload(header);
        if (w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE || w * h * bpp / 8 > MAX_PICTURE_BYTES) {
            return nullptr;
        }
    }
    FIBITMAP* dib = FreeImage_Load(fif, file.c_str(), 0);
    if (!dib) {
        return nullptr;
    }
    const bool ownAlpha = FreeImage_GetBPP(dib) == 32 || FreeImage_IsTransparent(dib);
    if (FreeImage_GetBPP(dib) != 32 || FreeImage_GetImageType(dib) != FIT_BITMAP) {
        FIBITMAP* converted = FreeImage_ConvertTo32Bits(dib);
        FreeImage_Unload(dib);
        dib = converted;
        if (!dib) {
            return nullptr;
        }
    }
    const int w = static_cast<int>(FreeImage_GetWidth(dib));
    const int h = static_cast<int>(FreeImage_GetHeight(dib));
    const int pitch = static_cast<int>(FreeImage_GetPitch(dib));
    if (w <= 0 || h <= 0) {
        FreeImage_Unload(dib);
        return nullptr;
    }
    applyAlphaRules(dib, flags, ownAlpha);
    // FreeImage keeps rows bottom-up: the wrapper's row 0 is the picture's last row.
    gxSurface wrapper(w, h, LAYOUT_ARGB8888, FreeImage_GetBits(dib), pitch);
    std::unique_ptr<gxSurface> dest = createSurface(w, h, flags, display);
    if (dest) {
        stretchCopy(*dest, 0, 0, dest->width(), dest->height(), wrapper, 0, h - 1, w, -h);
    }
    FreeImage_Unload(dib);
    return dest;
}
