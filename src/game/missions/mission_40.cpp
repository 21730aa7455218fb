// Mission 40 "Vengeance Returns": on the way home the player is caught alone by the KFS Vengeance (the
// Voziro flagship of this fight, voziroship1), repaired since their last meeting. No narration: the story is
// told by speeches alone, and the radar shows only the player's own blip. Won at step 9 when the Vengeance
// is destroyed (its death is the big one, with the screen's white flash); cut-scene 46 follows.
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/final_act.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

using namespace finalact;

// [SECTION] Cast
constexpr int vengeance = 43;  // the KFS Vengeance, voziroship1
constexpr int vengeancescout = 49, vengeancewingA = 44, vengeancewingB = 48, vozirofighter = 2;
struct placement {
    float x, y, heading;
};
constexpr placement playerstart{0, -1200, 0};
constexpr placement flagarrival{0, 1200, 180};
constexpr placement scouts[] = {{-1000, 600, 135}, {1000, 600, 225}};    // step 4
constexpr placement wingmen[] = {{-1400, -400, 90}, {1400, -400, 270}};  // step 5
struct wave {
    float x1, y1, x2, y2, heading;
    int type;
    float interval;
    int maxalive, count;
};
constexpr wave fighterwave{-2200, 1800, 2200, 2300, 180, vozirofighter, 150, 4, 12};  // step 6
constexpr float halfhull = 0.5f;  // the Vengeance calls its fighters below this share of its hull

// Backdrop: the dark sky, the wreckage where the Earth was, far below.
constexpr int skybox = 5;
constexpr int quietmusic = 1, battlemusic = 3;
constexpr float earthx = 1400, earthy = -1800;

// [SECTION] Steps and timings (ticks)
constexpr float speechgap = 280, panticks = 150, backticks = 200;
constexpr float scoutdelay = 700, wingmenlatest = 2000, shieldreport = 600, lastword = 300;
enum step {
    homebound = 0,  // the jump home
    contact = 1,    // the Vengeance arrives
    backtoplayer = 2,
    start = 3,  // the player may act
    scoutsarrive = 4,
    wingarrive = 5,
    halfway = 6,  // until the Vengeance is below half hull
    failing = 7,
    finishit = 8,
    kill = 9,  // until the Vengeance is destroyed
    missionwon = 10
};

int scoutunits[2];

}  // namespace

void setup_mission40() {
    endplaymission = 46;           // the cut-scene that follows a win
    voziro1 = makemissiongroup();  // the Vengeance
    voziro2 = makemissiongroup();  // its wing and fighters
    voziroship1 = 0;
    scoutunits[0] = scoutunits[1] = 0;
    spawner1 = makespawner(fighterwave.x1, fighterwave.y1, fighterwave.x2, fighterwave.y2, voziro2, fighterwave.type,
                           fighterwave.interval, fighterwave.heading, 1, fighterwave.maxalive, 0);

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading, 0);
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    speechmessage("UFS Verozer", "Jump complete. Setting course for home.");
    changebkg(skybox);
    makeearthexplode(earthx, earthy, 1);  // what is left of the Earth, far off
    startmusic(2);
}

void mission40_runtime() {
    switch (missionpart) {
        case homebound:
            if (missiontime > speechgap) {
                speechmessage("Fleet Command", "Verozer, a single contact is following your jump trail.");
                gotostep(contact);
            }
            break;
        case contact:
            if (missiontime > speechgap) {
                voziroship1 = warpship(flagarrival.x, flagarrival.y, flagarrival.heading, vengeance, voziro1);
                if (unitalive(voziroship1)) {
                    ships[voziroship1].stationary = 1;  // it waits where the camera shows it while it speaks
                }
                autopilottarget = voziroship1;
                movecamera(flagarrival.x, flagarrival.y, panticks);
                speechmessage("KFS Vengeance", "Did you think I would let you fly home, Verozer?");
                gotostep(backtoplayer);
            }
            break;
        case backtoplayer:
            if (missiontime > speechgap) {
                movecameratoplayer(backticks);
                speechmessage("UFS Verozer", "The Vengeance. I should have finished you last time.");
                gotostep(start);
            }
            break;
        case start:
            if (missiontime > speechgap) {
                arriveplayer();
                if (unitalive(voziroship1)) {
                    ships[voziroship1].stationary = 0;
                }
                speechmessage("Fleet Command", "Our nearest ships are hours away. You are on your own. Good luck.");
                startmusic(battlemusic);
                gotostep(scoutsarrive);
            }
            break;
        case scoutsarrive:
            if (missiontime > scoutdelay) {
                for (int k = 0; k < 2; ++k) {
                    scoutunits[k] = warpship(scouts[k].x, scouts[k].y, scouts[k].heading, vengeancescout, voziro2);
                }
                speechmessage("KFS Vengeance", "My escorts will hold you for me.");
                gotostep(wingarrive);
            }
            break;
        case wingarrive:
            if (countalive(scoutunits) == 0 || missiontime > wingmenlatest) {
                warpship(wingmen[0].x, wingmen[0].y, wingmen[0].heading, vengeancewingA, voziro2);
                warpship(wingmen[1].x, wingmen[1].y, wingmen[1].heading, vengeancewingB, voziro2);
                speechmessage("KFS Vengeance", "More of my wing, from both sides. There is no way out.");
                gotostep(halfway);
            }
            break;
        case halfway:
            if (unitalive(voziroship1) && ships[voziroship1].hull < halfhull * ships[voziroship1].maxhull) {
                spawner1->left = fighterwave.count;
                speechmessage("KFS Vengeance", "All fighters, to me! Destroy him!");
                gotostep(failing);
            }
            break;
        case failing:
            if (missiontime > shieldreport) {
                speechmessage("UFS Verozer", "Its hull is breaking up. One more run.");
                gotostep(finishit);
            }
            break;
        case finishit:
            if (missiontime > lastword) {
                speechmessage("Fleet Command", "Finish it, Verozer. For the Earth.");
                gotostep(kill);
            }
            break;
        default:
            break;
    }
    // The Vengeance can fall at any step once the player is free; the win is read at step 9.
    if (missionpart >= start && missionpart < kill && unitlost(voziroship1)) {
        gotostep(kill);
    }
    if (missionpart == kill && unitlost(voziroship1)) {
        spawner1->left = 0;
        speechmessage("UFS Verozer", "The Vengeance is destroyed. It is over. Going home.");
        startmusic(quietmusic);  // the war is over: the battle theme gives way before the statistics
        gotostep(missionwon);
        endmission(1);
    }
}

}  // namespace game
