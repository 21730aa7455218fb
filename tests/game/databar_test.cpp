// Data bars: where a bar of each anchor and orientation lies for a value, and the colour it takes
// between its empty and full colours, read back from the rendered screen.
#include "hud_fixture.h"

namespace {

using namespace game;

class DataBarTest : public HudFixture {
protected:
    // The screen pixel at (x, y) after one rendered frame over black.
    static int renderedpixel(int x, int y) {
        zk::ClsColor(0, 0, 0);
        zk::Cls();
        zk::RenderWorld();
        return zk::ReadPixel(x, y, zk::BackBuffer()) & 0xffffff;
    }

    static void expectcolour(int pixel, int red, int green, int blue) {
        EXPECT_NEAR((pixel >> 16) & 255, red, 2);
        EXPECT_NEAR((pixel >> 8) & 255, green, 2);
        EXPECT_NEAR(pixel & 255, blue, 2);
    }
};

struct BarCase {
    const char* name;
    int anchor, vertical;
    float insidex, insidey, outsidex, outsidey;
};

// A bar at (300, 200), 10 thick, 100 long, at value 0.5: 50 pixels along its axis.
const BarCase barcases[] = {
    {"horizontal_from_x", 0, 0, 345, 205, 295, 205}, {"horizontal_centred", 1, 0, 280, 205, 330, 205},
    {"horizontal_to_x", 2, 0, 255, 205, 305, 205},   {"vertical_from_y", 0, 1, 305, 245, 305, 195},
    {"vertical_centred", 1, 1, 305, 180, 305, 230},  {"vertical_to_y", 2, 1, 305, 155, 305, 205},
};

TEST_F(DataBarTest, AnchorAndOrientationPlaceTheBar) {
    for (const BarCase& c : barcases) {
        SCOPED_TRACE(c.name);
        run([&] {
            const int bar = gui_createdatabar(300, 200, 10, 100, 0, 0, 0, 255, 255, 255, 0.5f, c.anchor, c.vertical);
            EXPECT_TRUE(shownat(bar, c.insidex, c.insidey));
            EXPECT_FALSE(shownat(bar, c.outsidex, c.outsidey));
        });
    }
}

TEST_F(DataBarTest, ColourLiesBetweenEmptyAndFullAndFollowsNewColours) {
    run([] {
        gui_hidegroup(1);
        const int bar = gui_createdatabar(300, 200, 10, 100, 255, 35, 35, 35, 255, 35, 0.5f, 0, 0);
        const int fullbright = zk::CreateBrush();
        zk::BrushFX(fullbright, 1);
        zk::PaintEntity(gui_getobjectentity(bar), fullbright);
        gui_setvalue(bar, 0.5f, 1);
        expectcolour(renderedpixel(320, 205), 145, 145, 35);
        gui_setdatacolors(bar, 0, 0, 0, 200, 100, 50);
        expectcolour(renderedpixel(320, 205), 100, 50, 25);
        gui_setvalue(bar, 1);
        expectcolour(renderedpixel(390, 205), 200, 100, 50);
    });
}

}  // namespace
