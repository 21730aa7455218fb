// Picture files of the pack through FreeImage: turns the float pictures into the exact stored form each
// engine load expects (24-bit BMP, 8-bit RGBA PNG, JPEG) and decodes pictures back for the contact sheet.
#include <FreeImage.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "pack.h"

namespace ag {

namespace {

// Clamps to 0…1, scales to 0…255 and rounds to the nearest step, so 0.5 becomes 127.5 and then 128
// rather than being truncated to 127.
uint8_t to8(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

// One stored pixel with straight alpha, kept row by row from the top row down, the same order as
// Image::px.
struct Pixel8 {
    uint8_t r, g, b, a;
};

// Fills the colour of fully transparent pixels from their nearest covered neighbours (a few rings), then
// with the mean covered colour, so filtering never pulls in a foreign fringe colour.
void bleedEdges(std::vector<Pixel8>& px, int w, int h) {
    // Pixels with any alpha count as covered, and their colours are summed for the fallback mean.
    std::vector<uint8_t> known(px.size());
    double sr = 0, sg = 0, sb = 0;
    size_t count = 0;
    for (size_t i = 0; i < px.size(); ++i) {
        known[i] = px[i].a != 0;
        if (known[i]) {
            sr += px[i].r;
            sg += px[i].g;
            sb += px[i].b;
            ++count;
        }
    }
    // With nothing covered there is no colour to spread, and the mean below would divide by zero.
    if (count == 0) {
        return;
    }
    // Pixels filled in a pass go into next, so each pass reads only the previous ring; writing
    // into known directly would let one pass smear a colour along a whole row, depending on scan
    // order.
    std::vector<uint8_t> next = known;
    // At most six rings grow outward, and the loop stops as soon as a pass fills nothing.
    for (int pass = 0; pass < 6; ++pass) {
        bool changed = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (known[i]) {
                    continue;
                }
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                            continue;
                        }
                        const size_t j = static_cast<size_t>(ny) * w + nx;
                        if (known[j]) {
                            r += px[j].r;
                            g += px[j].g;
                            b += px[j].b;
                            ++n;
                        }
                    }
                }
                if (n > 0) {
                    // Takes the integer mean of the covered 8-neighbours, so red 200 and 101 give
                    // 150. Alpha stays 0, so the filled colour shows only where filtering blends
                    // it in.
                    px[i] = {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 0};
                    next[i] = 1;
                    changed = true;
                }
            }
        }
        known = next;
        if (!changed) {
            break;
        }
    }
    // Pixels more than six rings from any coverage take the mean covered colour instead.
    const Pixel8 mean = {static_cast<uint8_t>(sr / count), static_cast<uint8_t>(sg / count),
                         static_cast<uint8_t>(sb / count), 0};
    for (size_t i = 0; i < px.size(); ++i) {
        if (!known[i]) {
            px[i] = mean;
        }
    }
}

std::vector<Pixel8> quantise(const Image& img, PicKind kind) {
    std::vector<Pixel8> out(img.px.size());
    for (size_t i = 0; i < img.px.size(); ++i) {
        const Color& c = img.px[i];
        switch (kind) {
            case PicKind::Masked:
                // Alpha is thresholded at 0.5. Pure black is the transparent key, and each opaque
                // channel is floored at 8 so it can never equal it.
                if (c.a >= 0.5f) {
                    // Opaque pixels never touch the key colour, even after later rounding.
                    out[i] = {std::max<uint8_t>(to8(c.r), 8), std::max<uint8_t>(to8(c.g), 8),
                              std::max<uint8_t>(to8(c.b), 8), 255};
                } else {
                    out[i] = {0, 0, 0, 255};
                }
                break;
            // Premultiplies onto black and stores the pixel opaque: red 1.0 at alpha 0.5 is stored
            // as 128.
            case PicKind::OnBlack: {
                const float a = clamp01(c.a);
                out[i] = {to8(c.r * a), to8(c.g * a), to8(c.b * a), 255};
                break;
            }
            case PicKind::Alpha:
                out[i] = {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
                break;
            // A pixel whose alpha rounds to 0 also loses its colour, so it is stored as all zero.
            case PicKind::AlphaBlack: {
                const uint8_t a = to8(c.a);
                out[i] = a == 0 ? Pixel8{0, 0, 0, 0} : Pixel8{to8(c.r), to8(c.g), to8(c.b), a};
                break;
            }
            // Only the coverage is kept; the colour is always white.
            case PicKind::AlphaWhite:
                out[i] = {255, 255, 255, to8(c.a)};
                break;
        }
    }
    // Only plain Alpha pictures get their hidden colours bled, because the other kinds have
    // already fixed the colour under transparency.
    if (kind == PicKind::Alpha) {
        bleedEdges(out, img.w, img.h);
    }
    return out;
}

std::string lowerExtension(const std::string& rel) {
    std::string ext = std::filesystem::path(rel).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return ext;
}

}  // namespace

void initPictureIo() {
    static std::once_flag once;
    // call_once keeps FreeImage_Initialise to a single run, even when several worker threads
    // arrive here together.
    std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

void savePicture(const std::string& root, const std::string& rel, const Image& img, PicKind kind) {
    const std::string ext = lowerExtension(rel);
    const bool rgba = ext == ".png";
    // PNG files must use one of the alpha kinds, and BMP and JPEG files must be Masked or OnBlack.
    // Any other pairing throws before any work is done.
    if (rgba == (kind == PicKind::Masked || kind == PicKind::OnBlack)) {
        throw std::runtime_error("picture kind does not match the file format: " + rel);
    }
    const std::vector<Pixel8> px = quantise(img, kind);
    FIBITMAP* dib = FreeImage_Allocate(img.w, img.h, rgba ? 32 : 24);
    if (dib == nullptr) {
        throw std::runtime_error("out of memory for " + rel);
    }
    const int bpp = rgba ? 4 : 3;
    for (int y = 0; y < img.h; ++y) {
        // FreeImage stores scanlines bottom-up, so picture row y goes to scanline h−1−y. The
        // FI_RGBA_* offsets place each channel where the platform's byte order expects it.
        BYTE* line = FreeImage_GetScanLine(dib, img.h - 1 - y);
        for (int x = 0; x < img.w; ++x) {
            const Pixel8& p = px[static_cast<size_t>(y) * img.w + x];
            BYTE* d = line + static_cast<size_t>(x) * bpp;
            d[FI_RGBA_RED] = p.r;
            d[FI_RGBA_GREEN] = p.g;
            d[FI_RGBA_BLUE] = p.b;
            if (rgba) {
                d[FI_RGBA_ALPHA] = p.a;
            }
        }
    }
    const std::filesystem::path file = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(file.parent_path());
    // For any extension other than .bmp, .png or .jpg, ok stays FALSE and the call throws below.
    BOOL ok = FALSE;
    if (ext == ".bmp") {
        ok = FreeImage_Save(FIF_BMP, dib, file.c_str(), BMP_DEFAULT);
    } else if (ext == ".png") {
        ok = FreeImage_Save(FIF_PNG, dib, file.c_str(), PNG_Z_DEFAULT_COMPRESSION);
    } else if (ext == ".jpg") {
        // JPEG quality is 92, with full-resolution 4:4:4 chroma and a baseline (non-progressive)
        // file.
        ok = FreeImage_Save(FIF_JPEG, dib, file.c_str(), 92 | JPEG_SUBSAMPLING_444 | JPEG_BASELINE);
    }
    // The bitmap is freed before the failure check, so a failed save does not leak it.
    FreeImage_Unload(dib);
    if (!ok) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

bool loadPicture(const std::string& file, Image& out) {
    // The format is taken from the file's contents, not its name. Unknown or undecodable files
    // return false and leave out unchanged.
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(file.c_str(), 0);
    if (fif == FIF_UNKNOWN) {
        return false;
    }
    FIBITMAP* dib = FreeImage_Load(fif, file.c_str(), 0);
    if (dib == nullptr) {
        return false;
    }
    // Converts any bit depth to 32 bits so one loop can read every source. The original bitmap is
    // freed right away, whether or not the conversion worked.
    FIBITMAP* dib32 = FreeImage_ConvertTo32Bits(dib);
    FreeImage_Unload(dib);
    if (dib32 == nullptr) {
        return false;
    }
    const int w = static_cast<int>(FreeImage_GetWidth(dib32));
    const int h = static_cast<int>(FreeImage_GetHeight(dib32));
    out = Image(w, h);
    for (int y = 0; y < h; ++y) {
        // The same bottom-up flip as in savePicture, so row 0 of out is the top of the picture.
        const BYTE* line = FreeImage_GetScanLine(dib32, h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const BYTE* s = line + static_cast<size_t>(x) * 4;
            out.at(x, y) = {s[FI_RGBA_RED] / 255.0f, s[FI_RGBA_GREEN] / 255.0f, s[FI_RGBA_BLUE] / 255.0f,
                            s[FI_RGBA_ALPHA] / 255.0f};
        }
    }
    FreeImage_Unload(dib32);
    return true;
}

}  // namespace ag
