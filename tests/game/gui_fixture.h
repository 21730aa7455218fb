// A live engine for the GUI and menu tests: every command group created as the runtime does, a 3D
// window, and a scratch working folder holding a small test font (8 x 8 pixel cells whose glyph
// extents are known) so that widths, layout and picking can be checked exactly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/command_group.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/menus.h"
#include "game/ngui.h"
#include "support/host_fixture.h"
#include "zk/zk.h"

namespace guitest {

// Columns (inside an 8-pixel cell) that glyph i of the test font covers.
inline int glyphleft(int i) { return i % 3; }
inline int glyphright(int i) { return 4 + i % 4; }
// The glyph width the font loader should measure, in glyph heights.
inline float glyphwidth(int i) { return static_cast<float>(glyphright(i) - glyphleft(i) + 1) / 8.0f; }

}  // namespace guitest

class GuiFixture : public HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a windowed 3D display of the given size (replacing the current one).
    void opendisplay(int width, int height);
    // Writes the two test font pages into gfx/fonts/ of the scratch folder.
    static void writetestfont();
    // Clears the game's GUI and menu state so that each test starts from nothing.
    static void resetgamestate();

    std::string scratch;
    std::string previousdir;
};

namespace guitest {

inline void put16(std::vector<unsigned char>& out, int value) {
    out.push_back(static_cast<unsigned char>(value & 0xff));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xff));
}
inline void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xff));
    }
}

// A 64 x 64 32-bit BMP (its fourth byte is alpha) with glyphs first ... first + 63 drawn in their cells.
inline void writepage(const std::string& path, int first, int count) {
    constexpr int size = 64;
    std::vector<std::uint32_t> pixels(size * size, 0);  // ARGB, top row first
    for (int i = 0; i < 64 && first + i < count; ++i) {
        const int glyph = first + i;
        const int cx = (i % 8) * 8;
        const int cy = (i / 8) * 8;
        for (int y = 2; y < 6; ++y) {
            for (int x = guitest::glyphleft(glyph); x <= guitest::glyphright(glyph); ++x) {
                pixels[static_cast<std::size_t>((cy + y) * size + cx + x)] = 0xffffffffu;
            }
        }
    }
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + size * size * 4);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, size);
    put32(out, size);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, size * size * 4);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * size + x)];
            out.push_back(static_cast<unsigned char>(p & 0xff));
            out.push_back(static_cast<unsigned char>((p >> 8) & 0xff));
            out.push_back(static_cast<unsigned char>((p >> 16) & 0xff));
            out.push_back(static_cast<unsigned char>((p >> 24) & 0xff));
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace guitest

inline void GuiFixture::SetUp() {
    HostFixture::SetUp();
    char cwd[4096];
    previousdir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    char pattern[] = "/tmp/zkguitestXXXXXX";
    scratch = mkdtemp(pattern);
    ASSERT_EQ(chdir(scratch.c_str()), 0);
    writetestfont();
    resetgamestate();
    for (int i = 0; i < libraryGroupCount(); ++i) {
        const LibraryGroup& group = libraryGroups()[i];
        if (group.create != nullptr) {
            ASSERT_TRUE(group.create()) << group.name;
        }
    }
    opendisplay(640, 480);
}

inline void GuiFixture::TearDown() {
    for (int i = libraryGroupCount() - 1; i >= 0; --i) {
        const LibraryGroup& group = libraryGroups()[i];
        if (group.destroy != nullptr) {
            group.destroy();
        }
    }
    resetgamestate();
    if (chdir(previousdir.c_str()) != 0) {
        ADD_FAILURE() << "cannot return to " << previousdir;
    }
    std::error_code error;
    std::filesystem::remove_all(scratch, error);
    HostFixture::TearDown();
}

inline void GuiFixture::opendisplay(int width, int height) {
    zk::Graphics3D(width, height, 0, 2);
    zk::SetBuffer(zk::BackBuffer());
}

inline void GuiFixture::writetestfont() {
    std::filesystem::create_directories("gfx/fonts");
    const int glyphs = 94;  // the character set without its final space
    guitest::writepage("gfx/fonts/font01.png", 0, glyphs);
    guitest::writepage("gfx/fonts/font02.png", 64, glyphs);
}

inline void GuiFixture::resetgamestate() {
    using namespace game;
    gui_objects.clear();
    gui_sprites.clear();
    gui_texts.clear();
    gui_databars.clear();
    gui_fonts.clear();
    gui_camera = 0;
    gui_current_group = 0;
    gui_current_brush = 0;
    gui_current_font = 0;
    gui_font_height = 16.0f;
    gui_font_kerning = 0.05f;
    for (menu& m : menus) {
        m = menu{};
    }
    currentmenu = 0;
    currentmouseover = 0;
    mouseisdown = 0;
    menumouse = 0;
    nomousemovetime = 0;
    keyforcex = keyforcey = 0;
    nokeys = 0;
    backmenu = 0;
    tempskill = 0;
    clearinputbuffer();
    lastkey = 0;
    deldown = 0;
    for (nguitype& quad : nguiquads) {
        quad = nguitype{};
    }
    whiteflashalpha = whiteflashtargetalpha = whiteflashspeed = 0;
    whiteflashdirection = whiteflashpriority = 0;
    skiptext = 0;
}
