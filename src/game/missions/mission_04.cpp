// Mission 4 "No Escape": three fleeing Voziro supply transports (voziro1) crawl left along a flight line
// under a fighter screen (voziro2) that a second screen reinforces; once the screen is thin Bomber Wing
// Beta warps in to hit the transports. Won when every transport is destroyed; lost as soon as one of the
// three passes x < -2700 and escapes.
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/missions.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

// [SECTION] Cast
constexpr int uffighter = 3, ufbomber = 13, vozirofighter = 2, vozirotransport = 14;

// The three transports (voziroship1 ... 3) start on the right, heading left (270), one above the other.
constexpr float transportx = 1900, transporty[3] = {-500, 0, 500}, fleeheading = 270;
// Their flight line: an area 350 x 800 either side of its centre, sliding left once the chase is on.
constexpr float lineareahalfw = 350, lineareahalfh = 800;
constexpr float linespeed = 0.45f;   // field units per tick
constexpr float linestopx = -3000;   // past the escape line: the line stops here
constexpr float escapeline = -2700;  // a transport left of this has escaped
// The fighter screen around the transports: eight fighters flying in the flight line's area.
constexpr int screenfighters = 8;
constexpr float screengapy = 200, screenoffsetx = -250;
// The second screen of step 4 warps in ahead of the transports: 8 fighters, 4 at a time.
constexpr float screen2x1 = -1600, screen2y1 = -700, screen2x2 = -1200, screen2y2 = 700;
constexpr int screen2count = 8, screen2maxalive = 4;
constexpr float screen2interval = 100;
// The player and a wingman start at the left, facing right (90), across the transports' path.
constexpr float playerx = -1400, playery = 0, playerheading = 90;
constexpr float wingmanx = -1500, wingmany = -200;
// Bomber Wing Beta (friend2): four bombers warping in below the field at step 3.
constexpr float betax = 0, betay = -1900, betagap = 150;
constexpr int betabombers = 4;
// Backdrop 4 with two planets.
constexpr int planetpicture = 4, planet2picture = 13;
constexpr float planetx = -2000, planety = 900, planetz = 5000, planetsize = 800;
constexpr float planet2x = 1800, planet2y = -1400, planet2z = 6000, planet2size = 500;
constexpr int backdrop = 4, musicintro = 1, musicbattle = 3;

int transports[3] = {};
int escapedone = 0;  // the escape speech was said

}  // namespace

void setup_mission4() {
    friend1 = makemissiongroup();
    friend2 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    escapedone = 0;
    autopilottarget = 0;

    wp1 = makewaypoint(transportx, 0, lineareahalfw, lineareahalfh, 0);
    voziro1->area = wp1;
    voziro2->area = wp1;
    for (int n = 0; n < 3; ++n) {
        transports[n] = makeship2(transportx, transporty[n], fleeheading, vozirotransport, voziro1, 0, 1, 0);
    }
    voziroship1 = transports[0];
    voziroship2 = transports[1];
    voziroship3 = transports[2];
    for (int n = 0; n < screenfighters; ++n) {
        const float y = screengapy * (static_cast<float>(n) - (screenfighters - 1) / 2.0f);
        makeship2(transportx + screenoffsetx, y, fleeheading, vozirofighter, voziro2, 0, 0, 0);
    }
    spawner1 = makespawner(screen2x1, screen2y1, screen2x2, screen2y2, voziro2, vozirofighter, screen2interval, 90, 1,
                           screen2maxalive, 0);

    makeparkedplayer(playerx, playery, playerheading);
    ufship1 = makeship2(wingmanx, wingmany, playerheading, uffighter, friend1, 0, 0, 0);
    parkunit(ufship1);
    friend2->enemies[1] = voziro1;  // Beta goes for the transports

    cameramain.x = playerx;
    cameramain.y = playery;
    movecamera(transportx, 0, 200);
    narrationmessage("Fleeing Voziro supply transports have been located.");
    makebkgobject(planetpicture, planetx, planety, planetz, planetsize, planetsize);
    makebkgobject(planet2picture, planet2x, planet2y, planet2z, planet2size, planet2size);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission4_runtime() {
    // The flight line slides left while the chase is on (from step 2 until the transports are gone).
    if (missionpart >= 2 && endmissiontime == 0 && wp1->x > linestopx) {
        wp1->x -= linespeed * fl.speedfactor;
    }
    switch (missionpart) {
        case 0:
            if (missiontime > 250) {
                makeradarping(transportx, 0);
                narrationmessage("Destroy their fighter defenses.");
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > 250) {
                movecameratoplayer(200);
                narrationmessage("Then help Bomber Wing Beta destroy the transports.");
                gotostep(2);
            }
            break;
        case 2:  // the transports start to run; the player and a wingman warp in
            if (missiontime > 250) {
                narrationmessage("All transports must be destroyed.");
                unparkwarp(playernum);
                unparkwarp(ufship1);
                speechmessage("Alpha 2", "They are making a run for it. Cut them off before they jump!");
                startmusic(musicbattle);
                autopilottarget = voziroship1;
                gotostep(3);
            }
            break;
        case 3:  // half the screen down: Beta warps in, and a second screen ahead of the transports
            if (voziro2->alive <= screenfighters / 2) {
                speechmessage("Beta Leader", "Bomber Wing Beta on station. Keep those fighters off us!");
                for (int n = 0; n < betabombers; ++n) {
                    const float x = betax + betagap * (static_cast<float>(n) - (betabombers - 1) / 2.0f);
                    warpship(x, betay, 0, ufbomber, friend2);
                }
                spawner1->left = screen2count;
                voziro2->destroyed = 0;
                makeradarping((screen2x1 + screen2x2) / 2, 0);
                gotostep(4);
            }
            break;
        default:
            break;
    }
    // Won once the transports are gone, whatever the screen is doing.
    if (missionpart >= 3 && voziro1->destroyed == 1 && endmissiontime == 0) {
        spawner1->left = 0;
        speechmessage("Beta Leader", "All transports destroyed. Their supply line is cut.");
        endmission(1);
    }
    // The autopilot chases the transport nearest to escaping.
    float leftmost = 1e9f;
    for (const int t : transports) {
        if (unitalive(t) && actors[t].x < leftmost) {
            leftmost = actors[t].x;
            autopilottarget = t;
        }
    }
    for (const int t : transports) {
        if (endmissiontime == 0 && passedleft(t, escapeline) && escapedone == 0) {
            escapedone = 1;
            speechmessage("Beta Leader", "A transport has escaped into hyperspace!");
            endmission(0);
        }
    }
}

}  // namespace game
