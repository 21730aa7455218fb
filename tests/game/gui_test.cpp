// The GUI layer on a live 3D display: glyph widths measured from the font pictures, the text mesh
// layout (words, wrapping, dropped characters, centring), string updates, mouse-over picking through
// the GUI camera, and the virtual 640 x 480 screen filling displays of any aspect ratio.
#include "gui_fixture.h"

namespace {

using namespace game;

class Gui : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        font = gui_loadfont("gfx/fonts/font", ".png", character_set, 8, 2);
        gui_setfont(font);
        gui_initialize();
    }

    // Corners of glyph quad g (0-based, in creation order) on surface s of a text's mesh.
    struct quad {
        float left, top, right, bottom;
    };
    static quad glyph(int object, int s, int g) {
        const int surface = zk::GetSurface(gui_getobjectentity(object), s);
        return {zk::VertexX(surface, 4 * g), zk::VertexY(surface, 4 * g), zk::VertexX(surface, 4 * g + 2),
                zk::VertexY(surface, 4 * g + 2)};
    }
    static int glyphcount(int object, int s) {
        return zk::CountVertices(zk::GetSurface(gui_getobjectentity(object), s)) / 4;
    }
    static int index(char c) { return static_cast<int>(character_set.find(c)); }

    int font = 0;
};

TEST_F(Gui, FontMeasuresEveryGlyphFromItsPictureAlpha) {
    const gui_font* f = gui_fonts.get(font);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pages, 2);
    EXPECT_EQ(f->characters.size(), 94u);  // the final space is an advance, not a glyph
    EXPECT_EQ(f->page[static_cast<unsigned char>(' ')], -1);
    for (const char c : {'A', 'B', 'C', 'z', '`', '!', '?'}) {
        const int i = index(c);
        const unsigned char code = static_cast<unsigned char>(c);
        SCOPED_TRACE(c);
        EXPECT_EQ(f->page[code], i / 64);
        EXPECT_NEAR(f->width[code], guitest::glyphwidth(i), 1e-5f);
        const int cellleft = (i % 64) % 8 * 8;
        EXPECT_NEAR(f->uleft[code], (cellleft + guitest::glyphleft(i) - 0.5f) / 64.0f, 1e-6f);
        const int celltop = (i % 64) / 8 * 8;
        EXPECT_NEAR(f->vtop[code], celltop / 64.0f + 2 / 64.0f, 1e-6f);
        EXPECT_NEAR(f->vbottom[code], (celltop + 8) / 64.0f - 2 / 64.0f, 1e-6f);
    }
}

TEST_F(Gui, MissingFontPageStopsWithItsFileName) {
    EXPECT_RUNTIME_ERROR(gui_loadfont("gfx/fonts/none", ".png", character_set, 8, 2),
                         "Error: File 'gfx/fonts/none01.png' not found.");
}

TEST_F(Gui, TextLaysOutWordsSpacesAndWrappedLines) {
    const float k = gui_font_kerning;
    const float wa = guitest::glyphwidth(index('A'));
    const float wb = guitest::glyphwidth(index('B'));
    const float wc = guitest::glyphwidth(index('C'));
    const float spacex = wa + k + wb + k + 0.3f;  // where "C" starts after "AB "

    // One line: "C" follows the space; a tab is not in the font and is left out of its word.
    const int line = gui_createtext(100, 100, "A\tB C");
    ASSERT_EQ(glyphcount(line, 1), 3);
    EXPECT_NEAR(glyph(line, 1, 0).left, 0, 1e-5f);
    EXPECT_NEAR(glyph(line, 1, 0).right, wa, 1e-5f);
    EXPECT_NEAR(glyph(line, 1, 1).left, wa + k, 1e-5f);
    EXPECT_NEAR(glyph(line, 1, 2).left, spacex, 1e-5f);
    EXPECT_NEAR(glyph(line, 1, 2).top, 0, 1e-5f);
    EXPECT_NEAR(glyph(line, 1, 2).bottom, -1, 1e-5f);

    // A wrap width that "C" would overrun puts it on the next line at x 0.
    const float wrap = (spacex + (wc + k) / 2) * gui_font_height;
    const int wrapped = gui_createtext(100, 100, "AB C", 0, 0, wrap);
    EXPECT_NEAR(glyph(wrapped, 1, 2).left, 0, 1e-5f);
    EXPECT_NEAR(glyph(wrapped, 1, 2).top, -1, 1e-5f);

    // Centred both ways, two lines centre on the last line's width and on the lines' height.
    const int centred = gui_createtext(100, 100, "AB C", 1, 1, wrap);
    EXPECT_NEAR(glyph(centred, 1, 0).left, -wc / 2, 1e-5f);
    EXPECT_NEAR(glyph(centred, 1, 0).top, 1, 1e-5f);
    EXPECT_NEAR(glyph(centred, 1, 2).right, wc / 2, 1e-5f);
    EXPECT_NEAR(glyph(centred, 1, 2).bottom, -1, 1e-5f);

    // A glyph of the second page lands on the second surface; a character return starts a line.
    const int pages = gui_createtext(100, 100, "A\r!");
    EXPECT_EQ(glyphcount(pages, 1), 1);
    ASSERT_EQ(glyphcount(pages, 2), 1);
    EXPECT_NEAR(glyph(pages, 2, 0).top, -1, 1e-5f);
}

TEST_F(Gui, SetStringRebuildsOnlyAChangedTextUnlessForced) {
    const int text = gui_createtext(50, 50, "AB");
    const int surface = zk::GetSurface(gui_getobjectentity(text), 1);
    zk::VertexCoords(surface, 0, 9, 9, 0);  // a mark that a rebuild would erase
    gui_setstring(text, "AB");
    EXPECT_FLOAT_EQ(zk::VertexX(surface, 0), 9);
    gui_setstring(text, "AB", 1);
    EXPECT_FLOAT_EQ(zk::VertexX(surface, 0), 0);
    gui_setstring(text, "ABC");
    EXPECT_EQ(glyphcount(text, 1), 3);
    EXPECT_EQ(gui_getstring(text), "ABC");
}

TEST_F(Gui, StaleOrForgedHandlesAreIgnored) {
    const int sprite = gui_createsprite(10, 10, 5, 5);
    gui_freeobject(sprite);
    const int reused = gui_createsprite(10, 10, 5, 5);
    for (const int handle : {sprite, 0, -1, 0x7fffffff, reused + 1}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(gui_getobjectentity(handle), 0);
        EXPECT_EQ(gui_mouseover(handle), 0);
        gui_positionobject(handle, 1, 1);
        gui_setstring(handle, "A");
        gui_freeobject(handle);
    }
    EXPECT_NE(gui_getobjectentity(reused), 0);
}

// Mouse-over goes through the GUI camera's pick; the pointer maps through the virtual screen on any
// display shape.
TEST_F(Gui, MouseOverFollowsThePointerThroughTheVirtualScreen) {
    struct display {
        int width, height;
    };
    for (const display d : {display{640, 480}, display{800, 450}, display{1024, 768}}) {
        SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
        resetgamestate();
        opendisplay(d.width, d.height);
        gui_setfont(gui_loadfont("gfx/fonts/font", ".png", character_set, 8, 2));
        gui_initialize();
        const int sprite = gui_createsprite(100, 400, 20, 20, 0, 0, 1, 1, 1);
        auto over = [&](float vx, float vy) {
            zk::MoveMouse(static_cast<int>(gui_reprojectedx(vx)), static_cast<int>(gui_reprojectedy(vy)));
            return gui_mouseover(sprite);
        };
        EXPECT_EQ(over(100, 400), 1);
        EXPECT_EQ(over(108, 392), 1);
        EXPECT_EQ(over(100, 414), 0);
        EXPECT_EQ(over(114, 400), 0);
        // The object is unpickable again after the test.
        EXPECT_EQ(zk::CameraPick(gui_camera, gui_reprojectedx(100), gui_reprojectedy(400)), 0);

        zk::MoveMouse(static_cast<int>(gui_reprojectedx(100)), static_cast<int>(gui_reprojectedy(400)));
        EXPECT_EQ(gui_mouseentered(sprite), 1);
        EXPECT_EQ(gui_mouseentered(sprite), 0);
        zk::MoveMouse(0, 0);
        EXPECT_EQ(gui_mouseexited(sprite), 1);
        EXPECT_EQ(gui_mouseexited(sprite), 0);
    }
}

TEST_F(Gui, VirtualScreenFillsDisplaysOfAnyAspect) {
    struct display {
        int width, height;
    };
    for (const display d : {display{640, 480}, display{800, 450}, display{800, 600}}) {
        SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
        resetgamestate();
        opendisplay(d.width, d.height);
        gui_initialize();
        // The left half of the virtual screen, white and full bright.
        const int half = gui_createsprite(0, 0, 320, 480);
        zk::EntityFX(gui_getobjectentity(half), 1);
        zk::ClsColor(0, 0, 0);
        zk::Cls();
        zk::RenderWorld();
        auto white = [](int x, int y) { return (zk::ReadPixel(x, y, zk::BackBuffer()) & 0xffffff) == 0xffffff; };
        const int w = d.width;
        const int h = d.height;
        EXPECT_TRUE(white(0, 0));
        EXPECT_TRUE(white(0, h - 1));
        EXPECT_TRUE(white(w / 2 - 2, h - 1));
        EXPECT_FALSE(white(w / 2 + 2, 0));
        EXPECT_FALSE(white(w - 1, h - 1));
    }
}

TEST_F(Gui, GroupsHideAndShowTogether) {
    gui_setgroup(7);
    const int left = gui_createsprite(0, 0, 320, 480);
    gui_setgroup(0);
    const int right = gui_createsprite(320, 0, 320, 480);
    for (const int sprite : {left, right}) {
        zk::EntityFX(gui_getobjectentity(sprite), 1);
    }
    auto shown = [](int x) {
        zk::Cls();
        zk::RenderWorld();
        return (zk::ReadPixel(x, 240, zk::BackBuffer()) & 0xffffff) == 0xffffff;
    };
    gui_hidegroup(7);
    EXPECT_FALSE(shown(100));
    EXPECT_TRUE(shown(500));
    gui_hidegroup(-1);
    EXPECT_FALSE(shown(500));
    gui_showgroup(-1);
    EXPECT_TRUE(shown(100));
    EXPECT_TRUE(shown(500));
}

}  // namespace
