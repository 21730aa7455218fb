// Mission 16 "Disguised Firepower": the player flies the captured Voziro cruiser (player kind 2) into a
// Voziro sector guarded by a radar station. The Voziro take it for one of their own and hold their fire
// until the player opens fire (a shot fired or a Voziro unit hit by the player); from then on every Voziro
// unit treats the cruiser as an enemy, the station calls for help and reinforcements jump in. Won when
// voziro1 (the station and the capital ships) is destroyed at step 7.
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

constexpr int cruiserkind = 2;      // the player flies the captured Voziro cruiser
constexpr int disguisefaction = 4;  // the captured cruiser's faction, which the Voziro do not see as hostile
constexpr int voziro = 2;           // the Voziro faction
constexpr castunit playerstart{46, 0.0f, -1900.0f, 0.0f};
constexpr castunit station{32, 0.0f, 1500.0f, 0.0f};  // the Voziro radar station (VoziroSpaceStation)
// The station's guard (voziro1 with the station).
constexpr std::array<castunit, 4> guard{{
    {22, -900.0f, 1000.0f, 180.0f},  // VoziroDestroyer
    {22, 900.0f, 1000.0f, 180.0f},
    {12, -400.0f, 600.0f, 180.0f},  // VoziroCorvette
    {39, 400.0f, 600.0f, 180.0f},   // VoziroBeamShip
}};
// A fighter patrol crossing the field (voziro2): passes the cruiser without a second look.
constexpr std::array<castunit, 6> patrol{{
    {2, -1500.0f, -600.0f, 90.0f},
    {2, -1550.0f, -500.0f, 90.0f},
    {2, -1550.0f, -700.0f, 90.0f},
    {19, 1500.0f, 0.0f, -90.0f},
    {19, 1550.0f, 100.0f, -90.0f},
    {19, 1550.0f, -100.0f, -90.0f},
}};
// Once the disguise is off: fighters from the station, then two capital ships jump in behind the player.
constexpr float alarmx1 = -800.0f, alarmy1 = 1200.0f, alarmx2 = 800.0f, alarmy2 = 1800.0f;
constexpr int alarmcount = 24, alarmalive = 6;
constexpr float alarminterval = 160.0f;
constexpr std::array<castunit, 2> reinforcements{{{17, -1400.0f, -1500.0f, 45.0f}, {34, 1400.0f, -1500.0f, -45.0f}}};

constexpr float introstep = 250.0f;
constexpr float panticks = 150.0f;
constexpr float reinforcementdelay = 600.0f;  // ticks after the station falls before the capital ships come

const char* const briefing[] = {
    "Study of Voziro crusier complete. Now we will put it use.",
    "Pilot the Voziro Crusier. Use it destroy the Voziro radar station and ships.",
    "Use deception to your advantage, do not open fire until ready.",
};

int disguiseoff = 0;  // 1 once the player has opened fire

void nextstep(int step) {
    missionpart = step;
    missiontime = 0;
}

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

// The player has opened fire: the fire button held with the ship free, or a Voziro unit hit by it.
bool playeropenedfire() {
    if (!unitalive(playernum) || actors[playernum].parked) {
        return false;
    }
    if (ships[playernum].fire != 0) {
        return true;
    }
    for (int i = 1; i <= maxactors; ++i) {
        if (actors[i].inuse && actors[i].faction == voziro && actors[i].lasthitter == playernum) {
            return true;
        }
    }
    return false;
}

// Every Voziro unit, the ones launched later too, sees through the disguise.
void revealdisguise() {
    for (int i = 1; i <= maxactors; ++i) {
        if (actors[i].inuse && actors[i].faction == voziro) {
            actors[i].hostile[disguisefaction] = 1;
        }
    }
}

}  // namespace

void setup_mission16() {
    disguiseoff = 0;
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();

    voziroship1 = makecast(station, voziro1);
    for (const castunit& c : guard) {
        makecast(c, voziro1);
    }
    for (const castunit& c : patrol) {
        makecast(c, voziro2);
    }
    playernum = makeplayer(playerstart.x, playerstart.y, playerstart.heading, cruiserkind);
    actors[playernum].parked = 1;
    spawner1 = makespawner(alarmx1, alarmy1, alarmx2, alarmy2, voziro3, 19, alarminterval, 180.0f, 0, alarmalive, 0);

    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(playerstart.x, playerstart.y, 1.0f);  // the first line is about the captured cruiser itself
    narrationmessage(briefing[0]);
    makebkgobject(6, -1000.0f, 1800.0f, 4000.0f, 900.0f, 900.0f);
    makebkgobject(11, 900.0f, -600.0f, 1500.0f, 80.0f, 80.0f);
    startmusic(1);
    changebkg(3);
}

void mission16_runtime() {
    switch (missionpart) {
        case 0:  // the radar station
            if (missiontime > introstep) {
                movecamera(station.x, station.y, panticks);
                makeradarping(station.x, station.y);
                narrationmessage(briefing[1]);
                nextstep(1);
            }
            break;
        case 1:
            if (missiontime > introstep) {
                movecamera(playerstart.x, playerstart.y, panticks);
                narrationmessage(briefing[2]);
                nextstep(2);
            }
            break;
        case 2:  // the cruiser is the player's
            if (missiontime > introstep) {
                movecameratoplayer(200.0f);
                actors[playernum].parked = 0;
                speechmessage("UF Command", "They think you're one of them. Get in close before you open fire.");
                nextstep(3);
            }
            break;
        case 3:  // the disguise holds until the player opens fire
            if (playeropenedfire()) {
                disguiseoff = 1;
                spawner1->left = alarmcount;
                makeradarping(station.x, station.y);
                speechmessage("Voziro Radar", "Traitor! All ships, destroy that cruiser!");
                startmusic(3);
                nextstep(4);
            }
            break;
        case 4:  // the station falls
            if (unitlost(voziroship1)) {
                spawner1->left = 0;
                speechmessage("UF Command", "Radar station destroyed. Finish off their ships.");
                nextstep(5);
            }
            break;
        case 5:  // two capital ships jump in behind the player
            if (missiontime > reinforcementdelay) {
                for (const castunit& c : reinforcements) {
                    warpin(makecast(c, voziro1));
                    makeradarping(c.x, c.y);
                }
                speechmessage("UF Command", "Voziro capital ships jumping in behind you!");
                nextstep(7);
            }
            break;
        case 7:
            if (voziro1->destroyed == 1) {
                speechmessage("UF Command", "Sector clear. The Voziro never knew what hit them.");
                endmission(1);
                nextstep(8);
            }
            break;
        default:
            break;
    }
    if (disguiseoff == 1) {
        revealdisguise();
    }
}

}  // namespace game
