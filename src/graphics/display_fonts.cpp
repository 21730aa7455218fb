// The display's font registry: every font made through the display, its default font, and the font
// files added for it (forgotten when the display goes).
#include <algorithm>

#include "graphics/display.h"
#include "graphics/font_raster.h"
#include "graphics/typeface.h"

gxTypeface* gxDisplay::loadFont(const std::string& name, int height, int flags) {
    gxTypeface* font = makeTypeface(this, name, height, flags);
    if (font) {
        fonts_.insert(font);
    }
    return font;
}

bool gxDisplay::verifyFont(gxTypeface* font) const {
    return font && fonts_.count(font) != 0;
}

gxTypeface* gxDisplay::findFont(int handle) const {
    gxTypeface* font = gxTypeface::handles().get(handle);
    return verifyFont(font) ? font : nullptr;
}

gxTypeface* gxDisplay::requireFont(int handle) const {
    return &gxTypeface::handles().require(handle, nullptr, [this](gxTypeface* f) { return verifyFont(f); });
}

// No canvas keeps a pointer to a freed font: those that held it get the default font (none when
// the default font itself goes).
void gxDisplay::freeFont(gxTypeface* font) {
    if (fonts_.erase(font) == 0) {
        return;
    }
    if (font == defaultFont_) {
        defaultFont_ = nullptr;
    }
    auto replace = [&](gxCanvas* c) {
        if (c->font() == font) {
            c->setFont(defaultFont_);
        }
    };
    replace(front_.get());
    replace(back_.get());
    for (gxCanvas* c : canvases_) {
        replace(c);
    }
    notifyFontFreeing(font);
    delete font;
}

void gxDisplay::freeAllFonts() {
    const std::vector<gxTypeface*> fonts(fonts_.begin(), fonts_.end());
    for (gxTypeface* font : fonts) {
        if (font != defaultFont_) {
            freeFont(font);
        }
    }
    freeFont(defaultFont_);
    if (!fontFiles_.empty()) {
        gxRemoveFontFiles();
        fontFiles_.clear();
    }
}

bool gxDisplay::noteFontFile(const std::string& path) {
    if (hasFontFile(path)) {
        return false;
    }
    fontFiles_.push_back(path);
    return true;
}

bool gxDisplay::hasFontFile(const std::string& path) const {
    return std::find(fontFiles_.begin(), fontFiles_.end(), path) != fontFiles_.end();
}
