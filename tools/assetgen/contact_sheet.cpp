// The review contact sheet: every picture of a generated pack, scaled into a labelled grid cell, on one PNG.
// Pictures with an alpha channel are shown over a dark checkerboard, black-keyed ones with their key colour
// as the checkerboard too, so transparency reads at a glance.
#include <algorithm>
#include <stdexcept>

#include "generator.h"
#include "pack.h"

namespace ag {

namespace {

// Collects every pack path under gfx/ that contains the filter text and lays the pictures out row
// by row in fixed 176x196 cells, at most 14 columns wide, below a 40-pixel title band. Each
// picture is fitted into a 160-pixel square with its path underneath, and one that fails to load
// gets a red MISSING marker instead. Fonts and picture I/O are set up first, and the finished
// sheet is saved as a PNG with alpha. convertToPng is a separate single-file load and re-save that
// uses the same picture I/O.
constexpr int CELL_W = 176;
constexpr int CELL_H = 196;
constexpr int THUMB = 160;
constexpr int COLUMNS = 14;

bool endsWith(const std::string& s, const char* suffix) {
    const std::string suf = suffix;
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

// Files whose black pixels are transparent in the game (loaded with the black key).
bool blackKeyed(const std::string& rel) {
    // Only .bmp files qualify, minus six named files and anything under the effects, weapons or
    // explosion folders; rfind(prefix, 0) == 0 is a starts-with test.
    return endsWith(rel, ".bmp") && rel != "gfx/menu/menutex.bmp" && rel != "gfx/loadbar.bmp" &&
           rel != "gfx/crosshair.bmp" && rel != "gfx/redbar.bmp" && rel != "gfx/shields.bmp" &&
           rel != "gfx/ships/thrust1.bmp" && rel.rfind("gfx/effects", 0) != 0 && rel.rfind("gfx/weapons", 0) != 0 &&
           rel.rfind("gfx/explosion", 0) != 0;
}

}  // namespace

void writeContactSheet(const std::string& dir, const std::string& outPng, const std::string& only) {
    initFonts();
    initPictureIo();
    std::vector<std::string> pictures;
    for (const auto& p : packPaths()) {
        if (p.rfind("gfx/", 0) == 0 && p.find(only) != std::string::npos) {
            pictures.push_back(p);
        }
    }
    // Clamped to 1..14 so the division below is never by zero; for example 30 pictures give 14
    // columns and (30+13)/14 = 3 rows, while none give 1 column, 0 rows and a sheet that is only
    // the title band.
    const int columns = std::min(COLUMNS, std::max(1, static_cast<int>(pictures.size())));
    const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    Image sheet(columns * CELL_W, rows * CELL_H + 40, hex(0x14161C));
    paintText(sheet, FontId::SansBold, 16.0f, "Asset pack contact sheet: " + dir, 12, 28, Align::Left, hex(0xE0E8F0));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string& rel = pictures[i];
        // Centres the 160-pixel thumbnail square in the 176-pixel cell with an 8-pixel margin;
        // rows start below the 40-pixel header plus 6.
        const int cx = static_cast<int>(i % columns) * CELL_W + (CELL_W - THUMB) / 2;
        const int cy = static_cast<int>(i / columns) * CELL_H + 40 + 6;
        Image pic;
        if (!loadPicture(dir + "/" + rel, pic)) {
            paintText(sheet, FontId::SansBold, 14.0f, "MISSING", cx + THUMB / 2.0f, cy + THUMB / 2.0f, Align::Centre,
                      hex(0xFF4040));
        } else {
            if (blackKeyed(rel)) {
                for (auto& c : pic.px) {
                    // Exact comparison, so only pure black becomes transparent; near-black pixels
                    // stay opaque.
                    if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f) {
                        c.a = 0.0f;
                    }
                }
            }
            // Fits the longer side to 160 while keeping the aspect ratio: 320x80 gives scale 0.5,
            // so 160x40, placed 60 pixels down inside the square.
            const float scale = std::min(static_cast<float>(THUMB) / pic.w, static_cast<float>(THUMB) / pic.h);
            // Keeps very thin pictures at least one pixel wide or high.
            const int tw = std::max(1, static_cast<int>(pic.w * scale));
            const int th = std::max(1, static_cast<int>(pic.h * scale));
            const int ox = cx + (THUMB - tw) / 2;
            const int oy = cy + (THUMB - th) / 2;
            for (int y = 0; y < th; ++y) {
                for (int x = 0; x < tw; ++x) {
                    // The 8-pixel checkerboard covers only the thumbnail's own area and is painted
                    // before drawImage, so it shows through transparent pixels.
                    const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
                    sheet.at(ox + x, oy + y) = dark ? hex(0x202430) : hex(0x2C3140);
                }
            }
            drawImage(sheet, resized(pic, tw, th), static_cast<float>(ox), static_cast<float>(oy));
        }
        // Drops the "gfx/" prefix, which the filter guarantees; long labels keep their last 27
        // characters after "...", 30 in all.
        std::string label = rel.substr(4);
        if (label.size() > 30) {
            label = "..." + label.substr(label.size() - 27);
        }
        paintText(sheet, FontId::Condensed, 8.0f, label, cx + THUMB / 2.0f, cy + THUMB + 18.0f, Align::Centre,
                  hex(0xC8D0DC));
    }
    // savePicture takes a folder and a name separately; a path with no slash goes into the current
    // directory.
    const auto slash = outPng.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : outPng.substr(0, slash);
    const std::string name = slash == std::string::npos ? outPng : outPng.substr(slash + 1);
    savePicture(folder, name, sheet, PicKind::Alpha);
}

// Returns false without writing anything when the input fails to load; otherwise saves under
// outPng relative to the current directory.
bool convertToPng(const std::string& in, const std::string& outPng) {
    initPictureIo();
    Image img;
    if (!loadPicture(in, img)) {
        return false;
    }
    savePicture(".", outPng, img, PicKind::Alpha);
    return true;
}

}  // namespace ag
