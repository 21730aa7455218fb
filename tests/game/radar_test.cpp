// The radar: blips for units inside the field only, their colours, sizes and textures, the
// missions and ship kind that keep only the player's blip, and the pings' growth and slot reuse.
#include "game/radar.h"

#include "hud_fixture.h"

namespace {

using namespace game;

class RadarTest : public HudFixture {};

// One unit's setup and the blip expected for it. Type, faction, size and position go to makeunit.
// isplayer puts the unit in the player's slot 5 instead of slot 9. mission and kind set
// currentmission and player.kind. placed false means the blip is expected parked at (700, 500),
// and the colour, size and texture fields go unchecked.
struct BlipCase {
    const char* name;
    int type, faction;
    float size, x, y;
    bool isplayer;
    int mission, kind;
    bool placed, shown;
    int red, green, blue;
    float blipsize;
    int texture;
};

// The field reaches 2500 units from the player and maps onto 70 radar pixels, so enemy at (1000,
// -500) lands at 555 + 28 = 583 and 395 + 14 = 409. A unit at exactly 2500 units (on_the_edge) is
// already parked, like one at 2600. Mission 27 and player kind 3 still place the blip but hide it,
// while mission 40 keeps the player's.
const BlipCase blipcases[] = {
    {"enemy", 2, 2, 18, 1000, -500, false, 1, 0, true, true, 255, 0, 0, 5, radartexenemy},
    {"wide_enemy", 12, 2, 100, 0, 0, false, 1, 0, true, true, 255, 0, 0, 8, radartexenemy},
    {"ace_40", 40, 2, 25, 10, 10, false, 1, 0, true, true, 255, 0, 255, 5, radartexenemy},
    {"ace_43", 43, 2, 25, 10, 10, false, 1, 0, true, true, 255, 0, 255, 5, radartexenemy},
    {"ace_44", 44, 2, 25, 10, 10, false, 1, 0, true, true, 255, 0, 255, 5, radartexenemy},
    {"ace_48", 48, 2, 25, 10, 10, false, 1, 0, true, true, 255, 0, 255, 5, radartexenemy},
    {"small_friend", 3, 1, 20, -2400, 2400, false, 1, 0, true, true, 0, 255, 0, 6, radartexfriend},
    {"wide_friend", 4, 1, 100, 0, 0, false, 1, 0, true, true, 0, 255, 0, 8, radartexfriend},
    {"player", 1, 1, 23, 0, 0, true, 1, 0, true, true, 255, 255, 255, 8, radartexplayer},
    {"outside_right", 2, 2, 18, 2600, 0, false, 1, 0, false, true, 0, 0, 0, 0, 0},
    {"on_the_edge", 2, 2, 18, 0, -2500, false, 1, 0, false, true, 0, 0, 0, 0, 0},
    {"mission_27_enemy", 2, 2, 18, 0, 0, false, 27, 0, true, false, 255, 0, 0, 5, radartexenemy},
    {"mission_40_player", 1, 1, 23, 0, 0, true, 40, 0, true, true, 255, 255, 255, 8, radartexplayer},
    {"kind_3_friend", 3, 1, 20, 0, 0, false, 1, 3, true, false, 0, 255, 0, 6, radartexfriend},
};

TEST_F(RadarTest, UnitBlipsFollowFieldFactionTypeAndMission) {
    for (const BlipCase& c : blipcases) {
        SCOPED_TRACE(c.name);
        run([&] {
            currentmission = c.mission;
            player.kind = c.kind;
            playernum = 5;
            makeunit(5, 1, 1, 23, 0, 0);  // the player, needed by every case
            // When the case is the player itself, its unit replaces slot 5's, so the blip read
            // back is the player's own.
            const int slot = c.isplayer ? 5 : 9;
            makeunit(slot, c.type, c.faction, c.size, c.x, c.y);
            doradar();
            const radarblip& b = radarblipstate[slot];
            if (!c.placed) {
                EXPECT_EQ(b.x, 700);
                EXPECT_EQ(b.y, 500);
                // The parked blip lies off screen: right of the virtual 640 pixels.
                const int entity = gui_getobjectentity(gui_radarblips[slot]);
                // Turns the parked blip's screen x into world x at two units per pixel from the
                // centre column 320, so 700 gives the camera's x plus 760.
                EXPECT_FLOAT_EQ(zk::EntityX(entity, 1), gui_camera_position_x + (700 - 320) * 2);
                return;
            }
            // The radar's centre is (555, 395); the y term is subtracted, so a positive world y
            // moves the blip up the screen.
            EXPECT_FLOAT_EQ(b.x, 555 + 70 / 2500.0f * c.x);
            EXPECT_FLOAT_EQ(b.y, 395 - 70 / 2500.0f * c.y);
            EXPECT_EQ(b.shown, c.shown ? 1 : 0);
            EXPECT_EQ(b.red, c.red);
            EXPECT_EQ(b.green, c.green);
            EXPECT_EQ(b.blue, c.blue);
            EXPECT_EQ(b.width, c.blipsize);
            EXPECT_EQ(b.texture, c.texture);
            // The GUI object must agree with the recorded position and shown state.
            EXPECT_EQ(shownat(gui_radarblips[slot], b.x, b.y), c.shown);
        });
    }
}

TEST_F(RadarTest, CameraFrameHiddenWhereOnlyThePlayerShows) {
    run([] {
        playernum = 1;
        makeunit(1, 1, 1, 23, 0, 0);
        cameramain.x = 1250;
        doradar();
        // With the camera 1250 units right of the player, the frame sits 35 pixels right of
        // centre. Its width is the 860 units the camera spans, scaled by 70/2500, about 24.1
        // pixels.
        EXPECT_EQ(radarblipstate[radarcamerablip].shown, 1);
        EXPECT_FLOAT_EQ(radarblipstate[radarcamerablip].x, 555 + 35);
        EXPECT_FLOAT_EQ(radarblipstate[radarcamerablip].width, 70 / 2500.0f * 860);
        EXPECT_EQ(radarblipstate[radarcamerablip].blue, 0);
        // Mission 40 shows only the player, so the camera frame is hidden as well.
        currentmission = 40;
        doradar();
        EXPECT_EQ(radarblipstate[radarcamerablip].shown, 0);
    });
}

TEST_F(RadarTest, PingGrowsRestartsAndDisappearsAfter500Ticks) {
    run([] {
        playernum = 1;
        makeunit(1, 1, 1, 23, 0, 0);
        makeradarping(0, 2000);
        const radarping& ping = radarpings[radarpingcount];
        // A new ping starts at size 50 and grows by 5 per doradar call, so 60 calls give 350.
        EXPECT_EQ(ping.size, 50);
        for (int tick = 1; tick <= 60; ++tick) {
            doradar();
        }
        EXPECT_EQ(ping.size, 350);
        const radarblip& blip = radarblipstate[radarpingblips + radarpingcount];
        EXPECT_EQ(blip.shown, 1);
        // The blip's width is the ping's size divided by 12, about 29.2 pixels at 350.
        EXPECT_FLOAT_EQ(blip.width, 350 / 12.0f);
        EXPECT_FLOAT_EQ(blip.y, 395 - 70 / 2500.0f * 2000);
        doradar();
        // The 61st call wraps the size back to 100, not to the starting 50.
        EXPECT_EQ(ping.size, 100);
        for (int tick = 62; tick < 500; ++tick) {
            doradar();
        }
        // ticks counts down by one per call from 500. After 499 calls it is 1 and the blip still
        // shows; the 500th call ends the ping and hides its blip.
        EXPECT_EQ(ping.ticks, 1);
        EXPECT_EQ(blip.shown, 1);
        doradar();
        EXPECT_EQ(ping.ticks, 0);
        EXPECT_EQ(blip.shown, 0);
    });
}

TEST_F(RadarTest, NewPingTakesLastIdleSlotOrReplacesTheTenth) {
    run([] {
        for (int p = 1; p <= radarpingcount; ++p) {
            makeradarping(static_cast<float>(p), 0);
        }
        // Each took the last idle slot: the first went to slot 10, the tenth to slot 1.
        EXPECT_EQ(radarpings[radarpingcount].x, 1);
        EXPECT_EQ(radarpings[1].x, 10);
        // With no idle slot, the newest ping overwrites slot radarpingcount alone and restarts at
        // size 50. Slot radarpingcount - 1 keeps the second ping, so nothing shifts down.
        makeradarping(99, 99);
        EXPECT_EQ(radarpings[radarpingcount].x, 99);
        EXPECT_EQ(radarpings[radarpingcount].size, 50);
        EXPECT_EQ(radarpings[radarpingcount - 1].x, 2);
        radarpings[3].ticks = 0;
        radarpings[7].ticks = 0;
        // Slots 3 and 7 are idle, so the new ping takes the higher one, 7, and slot 3 stays idle.
        makeradarping(77, 0);
        EXPECT_EQ(radarpings[7].x, 77);
        EXPECT_EQ(radarpings[3].ticks, 0);
        clearradarpings();
        for (int p = 1; p <= radarpingcount; ++p) {
            EXPECT_EQ(radarpings[p].ticks, 0);
        }
    });
}

TEST_F(RadarTest, BonusBlipsOnlyForActiveBonuses) {
    run([] {
        playernum = 1;
        makeunit(1, 1, 1, 23, 0, 0);
        bonuses[4].active = 1;
        bonuses[4].x = -1250;
        bonuses[5].active = 0;
        doradar();
        const radarblip& active = radarblipstate[radarbonusblips + 4];
        EXPECT_EQ(active.shown, 1);
        // A bonus 1250 units left of the player lands 35 pixels left of the radar's centre, and an
        // inactive bonus's blip stays hidden.
        EXPECT_FLOAT_EQ(active.x, 555 - 35);
        EXPECT_EQ(active.width, 4);
        EXPECT_EQ(active.blue, 0);
        EXPECT_EQ(active.texture, radartexasteroid);
        EXPECT_EQ(radarblipstate[radarbonusblips + 5].shown, 0);
    });
}

}  // namespace
