// Score fly-ups on the live HUD: ten at most at once, the force flag, and the fade-out of a game
// fly-up over 200 updates, after which its text object is freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "hud_fixture.h"

using namespace game;

using ScoreFlyupsTest = HudFixture;

namespace {

// Gives the HUD a game camera, 1800 units back with zoom 4.5, and clears every fly-up slot and its
// text object, so each test starts with none in use.
void makegamecamera() {
    cameramain.entity = zk::CreateCamera();
    zk::PositionEntity(cameramain.entity, 0, 0, -1800);
    zk::CameraZoom(cameramain.entity, 4.5f);
    for (int n = 0; n <= 10; ++n) {
        scoreflyups[n] = scoreflyuptype{};
        scoreflyupobjects[n] = 0;
    }
}

// Counts the slots 1 to 10 in use by adding their inuse flags, which the tests treat as 0 or 1.
int flyupsinuse() {
    int n = 0;
    for (int slot = 1; slot <= 10; ++slot) {
        n += scoreflyups[slot].inuse;
    }
    return n;
}

}  // namespace

TEST_F(ScoreFlyupsTest, TenFlyUpsLiveAtOnceAndAnEleventhIsDroppedUnlessForced) {
    run([] {
        makegamecamera();
        for (int n = 1; n <= 10; ++n) {
            gameflyup(0, 0, "$" + std::to_string(n));
        }
        ASSERT_EQ(flyupsinuse(), 10);
        int objects[11];
        std::copy(std::begin(scoreflyupobjects), std::end(scoreflyupobjects), std::begin(objects));
        // An eleventh ordinary fly-up is dropped, and no slot's object changes.
        gameflyup(0, 0, "$11");
        EXPECT_TRUE(std::equal(std::begin(objects), std::end(objects), std::begin(scoreflyupobjects)));
        // This forced call takes over a slot although all ten are in use, so the count stays ten
        // but one object differs.
        makescoreflyup(0, 0, "$12", 55, 255, 55, 10, 0, 25, 1, 0.005f, 1, 1.5f, 1);
        EXPECT_EQ(flyupsinuse(), 10);
        EXPECT_FALSE(std::equal(std::begin(objects), std::end(objects), std::begin(scoreflyupobjects)));
        stopscoreflyups();
        EXPECT_EQ(flyupsinuse(), 0);
        // stopscoreflyups frees every text object, so their entities read 0.
        for (const int object : objects) {
            EXPECT_EQ(gui_getobjectentity(object), 0);
        }
    });
}

TEST_F(ScoreFlyupsTest, AGameFlyUpFadesOutOverTwoHundredUpdatesAndIsFreed) {
    run([] {
        makegamecamera();
        addcash(250, 100, 50);
        int slot = 0;
        for (int n = 1; n <= 10; ++n) {
            slot = scoreflyups[n].inuse == 1 ? n : slot;
        }
        ASSERT_NE(slot, 0);
        const int object = scoreflyupobjects[slot];
        EXPECT_EQ(gui_getstring(object), "$250");
        int updates = 0;
        // The cap of 1000 updates stops the loop if the fly-up never ends; the fade must take 200
        // updates, give or take one.
        while (scoreflyups[slot].inuse == 1 && updates < 1000) {
            doscoreflyups();
            ++updates;
        }
        EXPECT_NEAR(updates, 200, 1);
        EXPECT_EQ(gui_getobjectentity(object), 0);
    });
}
