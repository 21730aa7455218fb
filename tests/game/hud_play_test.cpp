// The HUD's play frame: the life bar gliding to a new value, the bonus icons steady and then
// blinking, the charge bar, and what stays on screen under a menu.
#include <vector>

#include "hud_fixture.h"

namespace {

using namespace game;

class HudPlayTest : public HudFixture {
protected:
    // The player's fighter in slot 1 with hull 50 of 50 and shield 100 of 100.
    static void makeplayer() {
        playernum = 1;
        makeunit(1, 1, 1, 23, 0, 0);
        ships[1].maxhull = ships[1].hull = 50;
        ships[1].maxshield = ships[1].shield = 100;
    }

    static float barvalue() {
        const gui_object* o = gui_objects.get(gui_lifebar);
        return o != nullptr ? gui_databars.get(o->record)->value : -1;
    }
};

TEST_F(HudPlayTest, LifeBarGlidesHalfAPointPerTickAndStopsOnTarget) {
    run([] {
        makeplayer();
        lifebarvalue = 100;
        ships[1].shield = -20;  // a negative shield counts as none: target round(50 / 150 x 100) = 33
        dohud();
        EXPECT_FLOAT_EQ(lifebarvalue, 99.5f);
        for (int frame = 2; frame <= 134; ++frame) {
            dohud();
        }
        EXPECT_FLOAT_EQ(lifebarvalue, 33);
        dohud();
        EXPECT_FLOAT_EQ(lifebarvalue, 33);
        EXPECT_FLOAT_EQ(barvalue(), 0.33f);
        fl.speedfactor = 3;  // a slow frame glides three ticks' worth
        ships[1].shield = 100;
        dohud();
        EXPECT_FLOAT_EQ(lifebarvalue, 34.5f);
    });
}

TEST_F(HudPlayTest, DamageLightGreenAtFullHealthRedAtNone) {
    run([] {
        makeplayer();
        lifebarvalue = 100;
        dohud();
        zk::ClsColor(0, 0, 0);
        zk::Cls();
        zk::RenderWorld();
        const int healthy = zk::ReadPixel(26, 29, zk::BackBuffer()) & 0xffffff;
        EXPECT_EQ(healthy, (85 << 16) | (255 << 8) | 85);
        lifebarvalue = 0;
        ships[1].hull = 0;
        ships[1].shield = 0;
        dohud();
        zk::Cls();
        zk::RenderWorld();
        const int wrecked = zk::ReadPixel(26, 29, zk::BackBuffer()) & 0xffffff;
        EXPECT_EQ(wrecked, (255 << 16) | (85 << 8) | 85);
    });
}

TEST_F(HudPlayTest, BonusIconSteadyAbove300TicksThenBlinks) {
    run([] {
        makeplayer();
        player.doublefire = 303;
        std::vector<float> alphas;
        for (int frame = 0; frame < 30; ++frame) {
            dohud();
            alphas.push_back(bonusflashers[2].alpha);
            player.doublefire -= 1;
        }
        // 303 ... 301: steady; at 300 the blink starts falling 0.05 a tick, turns at 0 and rises again.
        EXPECT_FLOAT_EQ(alphas[0], 1);
        EXPECT_FLOAT_EQ(alphas[2], 1);
        EXPECT_FLOAT_EQ(alphas[3], 1);
        EXPECT_FLOAT_EQ(alphas[4], 0.95f);
        EXPECT_NEAR(alphas[13], 0.5f, 1e-5);
        EXPECT_NEAR(alphas[23], 0, 1e-5);
        EXPECT_EQ(bonusflashers[2].direction, 1);
        EXPECT_NEAR(alphas[29] - alphas[28], 0.05f, 1e-5);
        // The other icons have no time left and stay dark.
        EXPECT_EQ(bonusflashers[1].alpha, 0);
        EXPECT_EQ(bonusflashers[3].alpha, 0);
        player.doublefire = 0;
        dohud();
        EXPECT_EQ(bonusflashers[2].alpha, 0);
        // A new bonus holds the icon steady again.
        player.doublefire = 1800;
        dohud();
        EXPECT_EQ(bonusflashers[2].alpha, 1);
    });
}

TEST_F(HudPlayTest, ChargeBarFillsFromTheSecondaryMount) {
    run([] {
        makeplayer();
        actormounts[1][6].chargeticks = 360;
        actormounts[1][6].chargecounter = 180;
        dohud();
        EXPECT_TRUE(shownat(gui_chargebar, 57, 41));
        EXPECT_TRUE(shownat(gui_chargebar, 117, 41));
        EXPECT_FALSE(shownat(gui_chargebar, 120, 41));
        player.kind = 1;  // capital ships have no charge bar
        dohud();
        EXPECT_FALSE(shownat(gui_chargebar, 57, 41));
    });
}

TEST_F(HudPlayTest, UnderAMenuOnlyTheFpsCounterStays) {
    run([] {
        makeplayer();
        lifebarvalue = 100;
        fl.fps = 59.5f;
        player.score = 1200;
        player.cash = 75;
        dohud();
        EXPECT_EQ(gui_getstring(gui_fpstext), "FPS: 59.5");
        EXPECT_EQ(gui_getstring(gui_playerscore), "1200");
        EXPECT_EQ(gui_getstring(gui_playercash), "$75");
        EXPECT_TRUE(shownat(gui_lifebar, 60, 17));
        EXPECT_TRUE(shownat(gui_playerscore, 552, 14));
        currentmenu = 3;
        dohud();
        EXPECT_FALSE(shownat(gui_lifebar, 60, 17));
        EXPECT_FALSE(shownat(gui_playerscore, 552, 14));
        EXPECT_TRUE(shownat(gui_fpstext, 552, 3));
        currentmenu = 13;  // the statistics screen keeps the HUD
        dohud();
        EXPECT_TRUE(shownat(gui_lifebar, 60, 17));
    });
}

}  // namespace
