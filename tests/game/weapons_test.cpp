// Shots and mounts through the game's own routines: the field's edge, shot life, the heavy beam that
// cannot hit the player's fighter, homing that keeps its target, repair beams, and the player's
// alternating guns with double fire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "weapons_fixture.h"

using namespace game;

namespace {

constexpr int pulsecannon = 1, beamlaser = 2, autorockets = 5, enemygun = 13, repairbeam = 14, enemyheavybeam = 17;

int shotsinuse() {
    int n = 0;
    for (int s = 1; s <= maxweapons; ++s) {
        n += weaponshots[s].inuse;
    }
    return n;
}

}  // namespace

using WeaponsTest = WeaponsFixture;

TEST_F(WeaponsTest, AShotOutsideTheFieldIsNotMade) {
    EXPECT_EQ(makeweaponshot(2510, 0, 90, pulsecannon, 0, 0, 0), 0);
    EXPECT_EQ(makeweaponshot(0, -2510, 90, pulsecannon, 0, 0, 0), 0);
    EXPECT_EQ(shotsinuse(), 0);
    EXPECT_NE(makeweaponshot(2490, 0, 90, pulsecannon, 0, 0, 0), 0);
}

TEST_F(WeaponsTest, AShotLeavingTheFieldIsRemovedAndItsQuadReleased) {
    const int s = makeweaponshot(2495, 0, 90, pulsecannon, 0, 0, 0);  // heading 90: along +x at 15 per tick
    ASSERT_NE(s, 0);
    const int quad = weaponshots[s].sprite;
    ASSERT_NE(findsprite(quad), nullptr);
    EXPECT_EQ(findsprite(quad)->kept, 1);
    doweaponshots();
    EXPECT_EQ(weaponshots[s].inuse, 0);
    EXPECT_EQ(findsprite(quad)->kept, 0);
    EXPECT_LE(findsprite(quad)->life, 0);
}

TEST_F(WeaponsTest, APulseCannonShotFadesOutAfterSixtyTicks) {
    const int s = makeweaponshot(-1000, 0, 90, pulsecannon, 0, 0, 0);
    ASSERT_NE(s, 0);
    int frames = 0;
    while (weaponshots[s].inuse == 1 && frames < 200) {
        weaponsframe();
        ++frames;
    }
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 61);
}

TEST_F(WeaponsTest, TheEnemyHeavyBeamPassesThePlayersFighterButHitsACorvette) {
    player.actor = 1;
    placeunit(1, 0, 0, 1, 2, 23, 10, 9);        // the player's fighter
    placeunit(2, 500, 0, 2, 1, 240, 100, 190);  // the enemy that fires
    const int s = makeweaponshot(0, 0, 0, enemyheavybeam, 2, 1, 0);
    ASSERT_NE(s, 0);
    doweaponcollision(s);
    EXPECT_EQ(actors[1].health, 5000);
    EXPECT_EQ(weaponshots[s].inuse, 1);

    placeunit(3, 0, 0, 1, 2, 100, 60, 50);  // a UF corvette in the beam's way
    doweaponcollision(s);
    EXPECT_FLOAT_EQ(actors[3].health, 5000 - 9);
    EXPECT_EQ(actors[3].lasthitter, 2);
    EXPECT_EQ(weaponshots[s].inuse, 0);
}

TEST_F(WeaponsTest, TheRepairBeamRaisesNominalHealthAboveItsMaximum) {
    placeunit(1, 0, 0, 1, 3, 34, 17, 17);    // repair ship: hostile to faction 3 only
    placeunit(2, 0, 100, 3, 1, 50, 30, 30);  // a faction-3 unit owns the beam, so faction 1 is its target
    const int s = makeweaponshot(0, 0, 0, repairbeam, 2, 1, 0);
    ASSERT_NE(s, 0);
    doweaponcollision(s);
    EXPECT_FLOAT_EQ(actors[1].health, 5040);
}

TEST_F(WeaponsTest, AHomingRocketKeepsItsTargetWhileItLives) {
    placeunit(1, 0, -200, 1, 2, 23, 10, 9);  // the player's side fires
    placeunit(2, 0, 200, 2, 1, 18, 10, 8);   // first target, straight ahead
    const int s = makeweaponshot(0, 0, 0, autorockets, 1, 4, 0);
    ASSERT_NE(s, 0);
    for (int n = 0; n < 8; ++n) {  // past the five launch ticks
        doweaponshots();
    }
    ASSERT_EQ(weaponshots[s].homingtarget, 2);
    placeunit(3, weaponshots[s].x + 30, weaponshots[s].y, 2, 1, 18, 10, 8);  // a closer one appears
    doweaponshots();
    EXPECT_EQ(weaponshots[s].homingtarget, 2);
    actors[2].inuse = 0;  // the first target is gone: the rocket takes the next
    doweaponshots();
    EXPECT_EQ(weaponshots[s].homingtarget, 3);
}

TEST_F(WeaponsTest, ThePlayersSideGunsAlternateAndDoubleFireAddsTheCentreGun) {
    player.actor = 1;
    player.gunstate = 2;
    scriptautopilot = 1;  // the guns fire by themselves
    actortype& a = placeunit(1, 0, 0, 1, 2, 23, 10, 9);
    a.type = 1;
    setupactormounts(1, 1);
    for (int m = 1; m <= 3; ++m) {
        actormounts[1][m].shotkind = pulsecannon;
    }
    for (int m = 4; m <= 7; ++m) {
        actormounts[1][m].shotkind = 0;
    }
    int fired[11] = {};
    auto run = [&](int frames) {
        for (int n = 0; n < frames; ++n) {
            doplayerfirecontrol(1);
            a.firing = ships[1].fire;
            doactorweapons(1);
            for (int s = 1; s <= maxweapons; ++s) {
                if (weaponshots[s].inuse == 1 && weaponshots[s].age == 0) {
                    fired[weaponshots[s].ownermount] += 1;
                }
            }
            doweaponshots();
        }
    };
    run(120);
    EXPECT_EQ(fired[1], 0);
    EXPECT_GT(fired[2], 2);
    EXPECT_GT(fired[3], 2);
    EXPECT_LE(std::abs(fired[2] - fired[3]), 1);

    std::fill(std::begin(fired), std::end(fired), 0);
    player.doublefire = 1800;
    run(120);
    EXPECT_GT(fired[1], 2);
    EXPECT_EQ(fired[1], fired[2] + fired[3]);
    scriptautopilot = 0;
}

// The autopilot's guns fire by themselves, but a charged secondary waits for its button (held only with a
// target in reach): fired at nothing, the beam would be spent when the target comes.
TEST_F(WeaponsTest, TheAutopilotKeepsTheChargedSecondaryUntilItsButton) {
    player.actor = 1;
    player.gunstate = 2;
    scriptautopilot = 1;
    actortype& a = placeunit(1, 0, 0, 1, 2, 23, 10, 9);
    a.type = 1;
    setupactormounts(1, 1);
    for (int m = 1; m <= 3; ++m) {
        actormounts[1][m].shotkind = pulsecannon;
    }
    for (int m = 6; m <= 7; ++m) {
        actormounts[1][m].shotkind = beamlaser;
        actormounts[1][m].chargecounter = actormounts[1][m].chargeticks;
    }
    for (int n = 0; n < 60; ++n) {
        doplayerfirecontrol(1);
        a.firing = ships[1].fire;
        doactorweapons(1);
    }
    EXPECT_EQ(ships[1].fire, 1) << "the guns fire";
    EXPECT_FLOAT_EQ(actormounts[1][6].chargecounter, actormounts[1][6].chargeticks) << "the beam is still charged";
    EXPECT_EQ(actormounts[1][6].warmupcounter + actormounts[1][6].firingcounter, 0);
    scriptautopilot = 0;
}

TEST_F(WeaponsTest, FiveHundredShotsInFlightMakeTheNextOverwriteSlotOne) {
    // The blue bolts have 400 quads, the red ones 300: together enough for every slot.
    for (int n = 0; n < maxweapons; ++n) {
        ASSERT_NE(makeweaponshot(-1000, 0, 90, n < 400 ? pulsecannon : enemygun, 0, 0, 0), 0) << n;
    }
    EXPECT_EQ(makeweaponshot(-1000, 10, 90, enemygun, 0, 0, 0), 1);
    EXPECT_FLOAT_EQ(weaponshots[1].y, 10);
    EXPECT_EQ(shotsinuse(), maxweapons);
}

TEST_F(WeaponsTest, AHeavyBeamChargesWarmsUpThenFiresForItsPeriod) {
    actortype& corvette = placeunit(1, 0, 0, 1, 2, 100, 60, 50);
    corvette.type = 4;
    setupactormounts(1, 4);
    const weaponmount& beam = actormounts[1][1];
    ASSERT_EQ(beam.shotkind, 16);
    ASSERT_EQ(beam.tracking, 1);
    placeunit(2, 0, 300, 2, 1, 120, 70, 60);  // a big enough target straight ahead
    corvette.firing = 1;
    int firstshot = 0, lastshot = 0, warmup = 0;
    for (int tick = 1; tick <= 500; ++tick) {
        doactorweapons(1);
        if (warmup == 0 && beam.warmupcounter > 0) {
            warmup = tick;
        }
        for (int s = 1; s <= maxweapons; ++s) {
            if (weaponshots[s].inuse == 1 && weaponshots[s].age == 0 && weaponshots[s].ownermount == 1) {
                firstshot = firstshot == 0 ? tick : firstshot;
                lastshot = tick;
            }
        }
        doweaponshots();
        actors[2].health = 5000;  // the target stays alive
    }
    EXPECT_NEAR(warmup, static_cast<int>(beam.chargeticks), 1);  // charged from empty first
    EXPECT_NEAR(firstshot - warmup, 90, 2);                      // then the 90-tick warm-up
    EXPECT_NEAR(lastshot - firstshot, 120, 3);                   // and a firing period of 120 ticks
    EXPECT_NEAR(beam.chargecounter, 500 - lastshot, 2);          // charging again afterwards
}

TEST_F(WeaponsTest, AUnitWithAHitSpawnKindReleasesItsShotBackwardsFromEachSolidHit) {
    placeunit(1, 0, -200, 1, 2, 23, 10, 9);  // the player's side fires upwards (heading 0)
    actortype& target = placeunit(2, 0, 0, 2, 1, 18, 10, 8);
    target.hitspawnkind = enemygun;
    const int s = makeweaponshot(0, 0, 0, pulsecannon, 1, 1, 0);
    ASSERT_NE(s, 0);
    doweaponcollision(s);
    EXPECT_EQ(weaponshots[s].inuse, 0);
    ASSERT_EQ(shotsinuse(), 1);
    int spawned = 0;
    for (int k = 1; k <= maxweapons && spawned == 0; ++k) {
        spawned = weaponshots[k].inuse != 0 ? k : 0;
    }
    const typeweaponshot& back = weaponshots[spawned];
    EXPECT_EQ(back.kind, enemygun);
    EXPECT_EQ(back.owner, 2);  // flies at the unit's enemies, not at the unit
    EXPECT_EQ(back.hostility[2], 0);
    EXPECT_EQ(back.hostility[1], 1);
    EXPECT_NEAR(std::fmod(back.heading + 360 * 4, 360.0f), 180, 15);  // backwards, within the kind's spread
    // The released shot lives and is freed like any other: nothing stays in use once it has run out.
    target.inuse = 0;
    actors[1].inuse = 0;
    for (int n = 0; n < 400 && shotsinuse() > 0; ++n) {
        doweaponshots();
    }
    EXPECT_EQ(shotsinuse(), 0);

    // A unit without one releases nothing.
    placeunit(3, 500, 0, 2, 1, 18, 10, 8);
    placeunit(1, 500, -200, 1, 2, 23, 10, 9);
    const int plain = makeweaponshot(500, 0, 0, pulsecannon, 1, 1, 0);
    doweaponcollision(plain);
    EXPECT_EQ(shotsinuse(), 0);
}
