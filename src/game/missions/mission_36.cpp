// Mission 36 "Vengeance": the player's hyperspace jump goes wrong and drops the ship alone in a dead
// sector where the VoziroVengeance hunts: its wingmen (types 49, 44, 48) in waves, a glimpse of the
// untouchable prototype (type 40), then the KFS Vengeance itself (type 43, voziroship1). The mission is won
// at step 7 once the Vengeance's hull is below a quarter of its maximum: it breaks off and flees.
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/final_act.h"
#include "game/ngui.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

using namespace finalact;

// [SECTION] Cast
constexpr int vengeanceprototype = 40;  // hull beyond any weapon: it only watches, then leaves
constexpr int vengeanceflag = 43;       // the KFS Vengeance (voziroship1)
constexpr int vengeancewingA = 44, vengeancewingB = 48, vengeancescout = 49;
struct placement {
    float x, y, heading;
};
constexpr placement playerstart{0, 0, 0};
constexpr placement scouts[] = {{-900, 900, 135}, {900, 900, 225}};      // step 3
constexpr placement prototype{0, 1300, 180};                             // step 3, leaves at step 4
constexpr placement wingmen[] = {{-1200, -900, 45}, {1200, -900, 315}};  // step 4
constexpr placement flag{0, 1600, 180};                                  // step 6
constexpr float quarter = 0.25f;                                         // the win: hull below this share
// The lost fleet did not die for nothing: the wingmen come with their shields burnt out and their hulls at
// this share, the Vengeance with its shields at this share (at full strength the duel dragged on for a
// quarter of an hour).
constexpr float winghullshare = 0.35f, flagshieldshare = 0.5f;
// Debris (x, y, depth): a few pieces near the player's start, where the camera looks at the intro's end, and
// more out to the sides.
constexpr float debrisfield[][3] = {{-500, 400, 900},  {700, -300, 1200}, {200, 900, 700}, {-900, -700, 1500},
                                    {-260, -140, 600}, {280, 180, 750},   {-60, 520, 650}};

// Backdrop: the dark blue sky, wreckage of a lost fleet drifting in the dead sector.
constexpr int skybox = 5;

// [SECTION] Steps and timings (ticks)
constexpr float firstline = 300, panticks = 150, backticks = 200, waitline = 250;
constexpr float prototypestay = 700;  // the prototype watches this long
constexpr float wingmendelay = 300;   // after the scouts are gone (or this long into step 4, at most 1500)
constexpr float wingmenlatest = 1500;
constexpr float scorchedline = 300;  // into step 5: the player sees the wingmen's state
enum step {
    malfunction = 0,   // the warning, the ship adrift
    lookaround = 1,    // pan over the wreckage
    start = 2,         // the player may act
    scoutsarrive = 3,  // two scouts and the prototype
    wingarrive = 4,    // two heavy wingmen
    flagcall = 5,      // the flag ship is announced
    flagarrive = 6,    // it warps in
    duel = 7,          // until its hull is below a quarter
    missionwon = 8
};

const std::initializer_list<const char*> briefing = {"HYPERSPACE SYSTEMS MALFUNCTION"};

int scoutunits[2];
int prototypeunit = 0;
int wingunits[2];
int prototypegone = 0;
int scorchedsaid = 0;

}  // namespace

void setup_mission36() {
    voziro1 = makemissiongroup();  // the KFS Vengeance
    voziro2 = makemissiongroup();  // scouts and wingmen
    voziro3 = makemissiongroup();  // the prototype
    voziroship1 = 0;
    prototypeunit = 0;
    prototypegone = 0;
    scorchedsaid = 0;
    for (int& u : scoutunits) {
        u = 0;
    }
    for (int& u : wingunits) {
        u = 0;
    }

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading, 0);
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    narrationmessage(*briefing.begin());
    whiteflash(1, 0.02f, 0, 1);  // the jump collapses in a flash
    changebkg(skybox);
    for (const auto& d : debrisfield) {
        makebkgobject(7 + static_cast<int>(d[2]) % 6, d[0], d[1], d[2], 85, 85);  // wrecks of a lost fleet
    }
    makebkgobject(4, -1400, 1600, 5000, 1000, 1000);  // a lava world below
    startmusic(2);
}

void mission36_runtime() {
    switch (missionpart) {
        case malfunction:
            if (missiontime > firstline) {
                speechmessage("UFS Verozer", "Navigation is down. I have no idea where this jump has put me.");
                movecamera(debrisfield[2][0], debrisfield[2][1], panticks);
                gotostep(lookaround);
            }
            break;
        case lookaround:
            if (missiontime > waitline) {
                speechmessage("UFS Verozer", "Debris everywhere, scorched metal among the rocks. Somebody died here.");
                movecameratoplayer(backticks);
                gotostep(start);
            }
            break;
        case start:
            if (missiontime > waitline) {
                arriveplayer();
                gotostep(scoutsarrive);
            }
            break;
        case scoutsarrive:
            if (missiontime > waitline) {
                for (int k = 0; k < 2; ++k) {
                    scoutunits[k] = warpship(scouts[k].x, scouts[k].y, scouts[k].heading, vengeancescout, voziro2);
                }
                prototypeunit = warpship(prototype.x, prototype.y, prototype.heading, vengeanceprototype, voziro3);
                if (validunit(prototypeunit)) {
                    ships[prototypeunit].passive = 1;  // it watches and does not fight
                }
                makeradarping(prototype.x, prototype.y);
                speechmessage("KFS Vengeance", "A lone United Fleet ship. How careless of you.");
                startmusic(3);
                gotostep(wingarrive);
            }
            break;
        case wingarrive:
            if (prototypegone == 0 && missiontime > prototypestay) {
                prototypegone = 1;
                if (unitalive(prototypeunit)) {
                    warpout(prototypeunit);
                }
            }
            if ((countalive(scoutunits) == 0 && missiontime > wingmendelay) || missiontime > wingmenlatest) {
                wingunits[0] = warpship(wingmen[0].x, wingmen[0].y, wingmen[0].heading, vengeancewingA, voziro2);
                wingunits[1] = warpship(wingmen[1].x, wingmen[1].y, wingmen[1].heading, vengeancewingB, voziro2);
                for (int w : wingunits) {
                    if (unitalive(w)) {
                        ships[w].shield = 0;
                        ships[w].hull = ships[w].maxhull * winghullshare;
                    }
                }
                makeradarping(wingmen[0].x, wingmen[0].y);
                makeradarping(wingmen[1].x, wingmen[1].y);
                speechmessage("KFS Vengeance", "My wing will finish what the scouts began.");
                gotostep(flagcall);
            }
            break;
        case flagcall:
            if (prototypegone == 0 && unitalive(prototypeunit)) {
                prototypegone = 1;
                warpout(prototypeunit);
            }
            if (missiontime > scorchedline && scorchedsaid == 0) {
                scorchedsaid = 1;
                speechmessage("UFS Verozer",
                              "Their shields are burnt out. That fleet did not go down without a fight.");
            }
            if (voziro2->destroyed == 1) {
                speechmessage("KFS Vengeance", "Enough. I will deal with you myself.");
                gotostep(flagarrive);
            }
            break;
        case flagarrive:
            if (missiontime > waitline) {
                voziroship1 = warpship(flag.x, flag.y, flag.heading, vengeanceflag, voziro1);
                if (unitalive(voziroship1)) {
                    ships[voziroship1].shield = ships[voziroship1].maxshield * flagshieldshare;
                }
                autopilottarget = voziroship1;
                makeradarping(flag.x, flag.y);
                speechmessage("UFS Verozer", "The Vengeance! The ship that burned the Earth.");
                gotostep(duel);
            }
            break;
        case duel:
            if (unitalive(voziroship1) && ships[voziroship1].hull < quarter * ships[voziroship1].maxhull) {
                speechmessage("KFS Vengeance", "This is not over, Verozer. We will meet again.");
                warpout(voziroship1);
                gotostep(missionwon);
                endmission(1);
            } else if (unitlost(voziroship1)) {
                speechmessage("UFS Verozer", "The Vengeance is gone.");
                gotostep(missionwon);
                endmission(1);
            }
            break;
        default:
            break;
    }
}

}  // namespace game
