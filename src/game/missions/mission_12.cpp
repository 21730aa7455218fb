// Mission 12 "Heavy Machinary": the player flies the UFS Hammer (a frigate, player kind 1) beside the
// UFS Predator and the HMS-Battleaxe against the Voziro carriers that keep Apocalypse Outpost under
// fighter attack. Two carriers hold the north; two more jump in once the first pair falls, and a bomber
// strike goes for the capital ships. The mission is won at step 7 once more than two carriers are gone.
#include <array>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

struct castunit {
    int type;
    float x, y, heading;
};

constexpr int hammerkind = 1;  // the player flies the UFS Hammer
constexpr castunit playerstart{45, 0.0f, -1700.0f, 0.0f};
constexpr castunit outpost{31, 0.0f, -2200.0f, 0.0f};  // Apocalypse Outpost, behind the fleet
// The two capital ships flank the Hammer close enough to be on screen with it, clear of the HUD's corners.
constexpr castunit predator{23, -300.0f, -1800.0f, 0.0f};  // UFS Predator (UFFrigate), ufship2
constexpr castunit battleaxe{24, 300.0f, -1850.0f, 0.0f};  // HMS-Battleaxe (UFBattleCrusier), ufship3
// VoziroCarriers: the first pair in the north, the second pair jumps in on the flanks at step 4.
constexpr std::array<castunit, 4> carriers{{
    {38, -700.0f, 1500.0f, 180.0f},
    {38, 700.0f, 1700.0f, 180.0f},
    {38, -1900.0f, 300.0f, 120.0f},
    {38, 1900.0f, 100.0f, -120.0f},
}};
// The UF capital ships hold a line before the outpost and let the carriers come to them.
constexpr float linex = 0.0f, liney = -1300.0f, linehalfw = 1400.0f, linehalfh = 700.0f;
constexpr int firstpair = 2;
constexpr float jumpshieldshare = 0.3f;  // the second pair drops out of hyperspace with its shields still down
constexpr int carrierstowin = 3;         // "more than 2 carriers destroyed"

// The Voziro fighter attack on the outpost, and later a bomber strike on the capital ships.
constexpr float fighterx1 = -1500.0f, fightery1 = 1000.0f, fighterx2 = 1500.0f, fightery2 = 1800.0f;
// The first pair of carriers takes minutes to break; a longer fighter attack wears the Predator down
// before the second pair comes.
constexpr int fightercount = 20, fighteralive = 5;
constexpr float fighterinterval = 120.0f;
constexpr float bomberx1 = -2000.0f, bombery1 = -600.0f, bomberx2 = -1600.0f, bombery2 = 600.0f;
constexpr int bombercount = 8, bomberalive = 3;  // a frigate cannot outlast six bombers at once
constexpr float bomberinterval = 150.0f;

constexpr float introstep = 250.0f;
constexpr float panticks = 150.0f;
constexpr float fighterdelay = 400.0f;  // ticks of step 3 before the fighter attack begins
constexpr float bomberdelay = 900.0f;   // ticks of step 5 before the bomber strike

const char* const briefing[] = {
    "Apocalypse Outpost is under constant fighter attack.",
    "Pilot the UFS Hammer and help the UFS Predator and HMS-Battleaxe destroy the Voziro Carriers.",
    "All  UF capital ships must survive.",
};

std::array<int, 4> carrierships{};

int carrierslost() {
    int n = 0;
    for (int i : carrierships) {
        n += unitlost(i) ? 1 : 0;
    }
    return n;
}

void nextstep(int step) {
    missionpart = step;
    missiontime = 0;
}

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

}  // namespace

void setup_mission12() {
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();

    ufship1 = makecast(outpost, friend1);
    ships[ufship1].invulnerable = 1;  // the outpost itself is not at stake here
    ufship2 = makecast(predator, friend1);
    ufship3 = makecast(battleaxe, friend1);
    wp1 = makewaypoint(linex, liney, linehalfw, linehalfh, 0);
    friend1->area = wp1;
    for (size_t n = 0; n < carriers.size(); ++n) {
        carrierships[n] = makecast(carriers[n], voziro1);
        if (n >= firstpair) {
            actors[carrierships[n]].parked = 1;
        }
    }
    voziroship1 = carrierships[0];
    voziroship2 = carrierships[1];
    voziroship3 = carrierships[2];
    voziroship4 = carrierships[3];
    playernum = makeplayer(playerstart.x, playerstart.y, playerstart.heading, hammerkind);
    actors[playernum].parked = 1;
    setenemies(voziro2, {friend1});
    setenemies(voziro3, {friend1});  // the bombers go for the capital ships
    spawner1 = makespawner(fighterx1, fightery1, fighterx2, fightery2, voziro2, 2, fighterinterval, 180.0f, 1,
                           fighteralive, 0);
    spawner2 =
        makespawner(bomberx1, bombery1, bomberx2, bombery2, voziro3, 10, bomberinterval, 90.0f, 1, bomberalive, 0);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(outpost.x, outpost.y, 1.0f);
    narrationmessage(briefing[0]);
    makebkgobject(5, 800.0f, -1200.0f, 4000.0f, 1000.0f, 1000.0f);  // the planet below the outpost
    startmusic(1);
    changebkg(4);
}

void mission12_runtime() {
    switch (missionpart) {
        case 0:  // the carriers in the north
            if (missiontime > introstep) {
                movecamera(0.0f, carriers[0].y, panticks);
                makeradarping(carriers[0].x, carriers[0].y);
                makeradarping(carriers[1].x, carriers[1].y);
                narrationmessage(briefing[1]);
                nextstep(1);
            }
            break;
        case 1:  // back to the fleet
            if (missiontime > introstep) {
                movecamera(playerstart.x, playerstart.y, panticks);
                narrationmessage(briefing[2]);
                speechmessage("UFS Predator", "Hammer, you have the heavy guns. Lead us in.");
                nextstep(2);
            }
            break;
        case 2:  // the Hammer takes the helm
            if (missiontime > introstep) {
                movecameratoplayer(200.0f);
                actors[playernum].parked = 0;
                speechmessage("HMS-Battleaxe", "Battleaxe moving up. Target those carriers!");
                startmusic(3);
                nextstep(3);
            }
            break;
        case 3:  // the fighter attack begins
            if (missiontime > fighterdelay) {
                spawner1->left = fightercount;
                makeradarping(0.0f, fightery1);
                speechmessage("UFS Predator", "Fighters launching from the carriers. Keep them off the outpost!");
                nextstep(4);
            }
            break;
        case 4:  // the first pair is down: two more carriers jump in on the flanks
            if (carrierslost() >= firstpair) {
                for (size_t n = firstpair; n < carrierships.size(); ++n) {
                    unparkwarp(carrierships[n]);
                    ships[carrierships[n]].shield = ships[carrierships[n]].maxshield * jumpshieldshare;
                    makeradarping(carriers[n].x, carriers[n].y);
                }
                speechmessage("HMS-Battleaxe", "Two more carriers dropping out of hyperspace on our flanks!");
                nextstep(5);
            }
            break;
        case 5:  // a bomber strike from the west
            if (missiontime > bomberdelay || carrierslost() >= carrierstowin) {
                spawner2->left = bombercount;
                makeradarping((bomberx1 + bomberx2) / 2.0f, 0.0f);
                speechmessage("UFS Predator", "Bombers coming in from the west. They're after the capital ships!");
                nextstep(7);
            }
            break;
        case 7:  // more than two carriers destroyed: the attack breaks
            if (carrierslost() >= carrierstowin) {
                spawner1->left = 0;
                spawner2->left = 0;
                speechmessage("UFS Predator", "Their carrier group is broken. Good flying, Hammer!");
                endmission(1);
                nextstep(8);
            }
            break;
        default:
            break;
    }
    // The autopilot of scripted play goes for the carriers rather than their endless fighters.
    autopilottarget = 0;
    for (int i : carrierships) {
        if (unitalive(i) && actors[i].parked == 0) {
            autopilottarget = i;
            break;
        }
    }
    // Loss: either UF capital ship destroyed.
    if (endmissiontime == 0.0f) {
        if (unitlost(ufship2)) {
            speechmessage("HMS-Battleaxe", "We lost the UFS Predator!");
            endmission(0);
        } else if (unitlost(ufship3)) {
            speechmessage("UFS Predator", "We lost the HMS-Battleaxe!");
            endmission(0);
        }
    }
}

}  // namespace game
