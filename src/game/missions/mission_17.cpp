// Mission 17 "Battle Observation": a research shuttle records the Voziro's new advanced fighters in combat.
// The player and a UF wing fight three waves while the shuttle watches from behind the UF lines: advanced
// fighters, a mixed bomber wave, and a last group of advanced fighters and heavy bombers (voziro4) that
// wins the mission at step 6 when destroyed. The shuttle is lost once its hull is at or below half.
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

constexpr castunit shuttle{18, 0.0f, -1900.0f, 0.0f};  // the research shuttle (UFShuttle), ufship1
constexpr float shuttlelost = 0.5f;                    // lost at or below this share of its hull
// The shuttle keeps to its observation post behind the lines.
constexpr float postx = 0.0f, posty = -1900.0f, posthalfw = 250.0f, posthalfh = 150.0f;
constexpr castunit playerstart{1, 0.0f, -1400.0f, 0.0f};
constexpr std::array<castunit, 4> wing{{
    {3, -300.0f, -1300.0f, 0.0f},
    {3, 300.0f, -1300.0f, 0.0f},
    {29, -150.0f, -1200.0f, 0.0f},  // UFAdvancedFighters
    {29, 150.0f, -1200.0f, 0.0f},
}};
// Wave 1 (voziro1): the new advanced fighters, warping in to the north.
constexpr std::array<castunit, 6> newfighters{{
    {19, -500.0f, 900.0f, 180.0f},
    {19, -300.0f, 1000.0f, 180.0f},
    {19, -100.0f, 1100.0f, 180.0f},
    {19, 100.0f, 1100.0f, 180.0f},
    {19, 300.0f, 1000.0f, 180.0f},
    {19, 500.0f, 900.0f, 180.0f},
}};
// Wave 2 (voziro2): bombers with fighters from the west.
constexpr float westx1 = -2300.0f, westy1 = -300.0f, westx2 = -1900.0f, westy2 = 900.0f;
constexpr int bomberwave = 14, bomberalive = 6;
constexpr float bomberinterval = 110.0f;
// Wave 3 (voziro4): advanced fighters escorting heavy bombers from the east.
constexpr std::array<castunit, 8> lastwave{{
    {19, 1600.0f, 600.0f, -90.0f},
    {19, 1700.0f, 450.0f, -90.0f},
    {19, 1700.0f, 750.0f, -90.0f},
    {19, 1800.0f, 300.0f, -90.0f},
    {19, 1800.0f, 900.0f, -90.0f},
    {35, 1900.0f, 500.0f, -90.0f},  // VoziroHeavyBombers
    {35, 1900.0f, 700.0f, -90.0f},
    {35, 2000.0f, 600.0f, -90.0f},
}};

constexpr float introstep = 250.0f;
constexpr float panticks = 150.0f;
constexpr float firstwavedelay = 300.0f;  // ticks after the player's arrival before the new fighters come
constexpr float datapause = 300.0f;       // ticks between the second wave's end and the last wave

const char* const briefing[] = {
    "Voziro have a new kind of fighter.",
    "Observe all fighter forces in combat to learn their secrets.",
    "Engage these fighters while the research shuttle gathers data.",
    "Protect the shuttle. The shuttle must survive.",
};

int makecast(const castunit& c, missiongroup* g) { return makeship2(c.x, c.y, c.heading, c.type, g, 0, 1, 0); }

template <size_t n>
void warpgroup(const std::array<castunit, n>& cast, missiongroup* g) {
    for (const castunit& c : cast) {
        warpin(makecast(c, g));
    }
}

}  // namespace

void setup_mission17() {
    friend1 = makemissiongroup();
    friend2 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro4 = makemissiongroup();

    ufship1 = makecast(shuttle, friend2);
    wp1 = makewaypoint(postx, posty, posthalfw, posthalfh, 0);
    friend2->area = wp1;
    for (const castunit& c : wing) {
        actors[makecast(c, friend1)].parked = 1;
    }
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    // The Voziro fight the UF wing first; the shuttle is only the last choice.
    setenemies(voziro1, {friend1, friend2});
    setenemies(voziro2, {friend1, friend2});
    setenemies(voziro4, {friend1, friend2});
    spawner1 = makespawner(westx1, westy1, westx2, westy2, voziro2, 10, bomberinterval, 90.0f, 1, bomberalive, 0);
    spawner2 = makespawner(westx1, westy1, westx2, westy2, voziro2, 2, bomberinterval, 90.0f, 1, bomberalive, 0);

    cameramain.x = shuttle.x;
    cameramain.y = shuttle.y;
    movecamera(shuttle.x, shuttle.y, 1.0f);
    narrationmessage(briefing[0]);
    makebkgobject(13, -700.0f, 1300.0f, 4000.0f, 1000.0f, 1000.0f);
    makebkgobject(2, 1200.0f, 200.0f, 2500.0f, 250.0f, 250.0f);
    startmusic(1);
    changebkg(1);
}

void mission17_runtime() {
    switch (missionpart) {
        case 0:  // the research shuttle
            if (missiontime > introstep) {
                makeradarping(shuttle.x, shuttle.y);
                narrationmessage(briefing[1]);
                speechmessage("Research Shuttle", "Sensors calibrated. We'll stay back here and record everything.");
                gotostep(1);
            }
            break;
        case 1:  // where the Voziro are expected
            if (missiontime > introstep) {
                movecamera(0.0f, newfighters[0].y, panticks);
                makeradarping(0.0f, newfighters[0].y);
                narrationmessage(briefing[2]);
                gotostep(2);
            }
            break;
        case 2:  // the player and the wing go forward
            if (missiontime > introstep) {
                narrationmessage(briefing[3]);
                movecameratoplayer(200.0f);
                unparkgroup(friend1);
                unparkwarp(playernum);
                gotostep(3);
            }
            break;
        case 3:  // wave 1: the new advanced fighters
            if (missiontime > firstwavedelay) {
                warpgroup(newfighters, voziro1);
                makeradarping(0.0f, newfighters[0].y);
                speechmessage("Research Shuttle", "There they are. Engage them, Verozer, we need to see them fight!");
                startmusic(3);
                gotostep(4);
            }
            break;
        case 4:  // wave 2: bombers and fighters from the west
            if (voziro1->destroyed == 1) {
                spawner1->left = bomberwave / 2;
                spawner2->left = bomberwave / 2;
                makeradarping((westx1 + westx2) / 2.0f, (westy1 + westy2) / 2.0f);
                speechmessage("Research Shuttle", "Good data. Bombers coming in from the west, record those too.");
                gotostep(5);
            }
            break;
        case 5:  // wave 3: advanced fighters and heavy bombers from the east
            if (spawner1->left == 0 && spawner2->left == 0 && voziro2->destroyed == 1) {
                if (missiontime > datapause) {
                    warpgroup(lastwave, voziro4);
                    makeradarping(lastwave[0].x, lastwave[0].y);
                    speechmessage("Research Shuttle",
                                  "Heavy bombers with an advanced escort! This is what we came for.");
                    gotostep(6);
                }
            } else {
                missiontime = 0;  // the pause counts from the end of the second wave
            }
            break;
        case 6:
            if (voziro4->destroyed == 1) {
                speechmessage("Research Shuttle", "We have everything we need. Heading home.");
                endmission(1);
                gotostep(7);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0.0f && hullshare(ufship1) <= shuttlelost) {
        speechmessage("UF Command", "The research shuttle is too badly damaged. Abort!");
        endmission(0);
    }
}

}  // namespace game
