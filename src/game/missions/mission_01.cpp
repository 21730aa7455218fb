// Mission 1 "Apocoalypse Then": in the wreckage of the Earth the Verozer, Alpha Wing and the UFS Predator
// clear the Voziro left behind: stragglers ahead, a warp-in from the left flank, bombers from the right
// and a corvette from above. Once the sector is clear the perimeter is set; won when that last step (8)
// has run 100 ticks. Only the player's death loses it.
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
constexpr int uffighter = 3, uffrigate = 23, vozirofighter = 2, vozirobomber = 10, vozirocorvette = 12;

// The player and Alpha Wing's two fighters, parked at the bottom of the field until step 2.
constexpr float playerx = 0, playery = -1500;
constexpr float alphaleftx = -150, alpharightx = 150, alphay = -1650;
// The UFS Predator (ufship1), a frigate guarding the rear.
constexpr float predatorx = 0, predatory = -2100;
// The stragglers ahead: six fighters in an area 600 x 400 either side of (0, 1200).
constexpr float stragglersx = 0, stragglersy = 1200, stragglershalfw = 600, stragglershalfh = 400;
constexpr int stragglers = 6;
// The left-flank warp-in: 10 fighters, at most 5 at a time, every 90 ticks.
constexpr float flankx1 = -2200, flanky1 = -500, flankx2 = -1700, flanky2 = 500;
constexpr float flankpingx = -1950, flankpingy = 0;
constexpr int flankcount = 10, flankmaxalive = 5;
constexpr float flankinterval = 90;
// Four bombers from the right, after the Predator.
constexpr float bombersx = 2100, bombersy = -1200, bombersheading = 270, bombergap = 120;
constexpr int bombers = 4;
// The corvette from above.
constexpr float corvettex = 0, corvettey = 2200, corvetteheading = 180;
// Backdrop 1 with the wreckage of the Earth and a far planet.
constexpr float earthwreckx = -900, earthwrecky = 1800;
constexpr int planetpicture = 3;
constexpr float planetx = 1500, planety = 1500, planetz = 5000, planetsize = 900;
constexpr int backdrop = 1, musicintro = 1, musicbattle = 3;
// The last step runs this long before the mission is won.
constexpr float perimeterticks = 100;

}  // namespace

void setup_mission1() {
    friend1 = makemissiongroup();
    friend2 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    voziro4 = makemissiongroup();

    makeparkedplayer(playerx, playery, 0);
    ufship2 = makeship2(alphaleftx, alphay, 0, uffighter, friend1, 0, 1, 0);
    ufship3 = makeship2(alpharightx, alphay, 0, uffighter, friend1, 0, 1, 0);
    parkunit(ufship2);
    parkunit(ufship3);
    ufship1 = makeship2(predatorx, predatory, 0, uffrigate, friend2, 0, 1, 0);

    wp1 = makewaypoint(stragglersx, stragglersy, stragglershalfw, stragglershalfh, 0);
    voziro1->area = wp1;
    for (int n = 0; n < stragglers; ++n) {
        const float x =
            stragglersx - stragglershalfw + (2 * stragglershalfw) * static_cast<float>(n) / (stragglers - 1);
        makeship2(x, stragglersy, 180, vozirofighter, voziro1, 0, 0, 0);
    }
    spawner1 =
        makespawner(flankx1, flanky1, flankx2, flanky2, voziro2, vozirofighter, flankinterval, 90, 1, flankmaxalive, 0);

    cameramain.x = playerx;
    cameramain.y = playery;
    movecamera(stragglersx, stragglersy, 200);
    narrationmessage("Destroy all remaining Voziro And establish a perimeter.");
    makeearthexplode(earthwreckx, earthwrecky, 1);
    makebkgobject(planetpicture, planetx, planety, planetz, planetsize, planetsize);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission1_runtime() {
    switch (missionpart) {
        case 0:  // the camera shows the stragglers
            if (missiontime > 250) {
                makeradarping(stragglersx, stragglersy);
                narrationmessage("The UFS Verozer must survive.");
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > 250) {
                movecameratoplayer(200);
                speechmessage("Alpha 1", "Alpha Wing forming up on the Verozer. Weapons free.");
                gotostep(2);
            }
            break;
        case 2:  // the player and Alpha Wing warp in
            if (missiontime > 250) {
                unparkwarp(playernum);
                unparkwarp(ufship2);
                unparkwarp(ufship3);
                speechmessage("UFS Predator", "Voziro stragglers dead ahead. Clear them out.");
                startmusic(musicbattle);
                gotostep(3);
            }
            break;
        case 3:  // stragglers gone: the left flank warps in
            if (voziro1->destroyed == 1) {
                speechmessage("UFS Predator", "More Voziro dropping out of hyperspace on our left flank!");
                spawner1->left = flankcount;
                voziro2->destroyed = 0;
                makeradarping(flankpingx, flankpingy);
                gotostep(4);
            }
            break;
        case 4:  // flank cleared: bombers go for the Predator
            if (spawner1->left == 0 && voziro2->destroyed == 1) {
                speechmessage("Alpha 1", "Bombers inbound from the right. They are after the Predator!");
                voziro3->enemies[1] = friend2;
                for (int n = 0; n < bombers; ++n) {
                    warpship(bombersx, bombersy + bombergap * static_cast<float>(n), bombersheading, vozirobomber,
                             voziro3);
                }
                makeradarping(bombersx, bombersy);
                gotostep(5);
            }
            break;
        case 5:  // bombers down: a corvette makes its run from above
            if (voziro3->destroyed == 1) {
                speechmessage("UFS Predator", "A Voziro corvette is making a run at us. Bring it down!");
                voziroship1 = warpship(corvettex, corvettey, corvetteheading, vozirocorvette, voziro4);
                makeradarping(corvettex, corvettey);
                gotostep(6);
            }
            break;
        case 6:
            if (voziro4->destroyed == 1) {
                speechmessage("UFS Predator", "Sector clear. Deploying perimeter beacons.");
                startmusic(musicintro);
                gotostep(7);
            }
            break;
        case 7:
            if (missiontime > 300) {
                speechmessage("Fleet Command", "Perimeter established. Good work, Verozer.");
                gotostep(8);
            }
            break;
        case 8:  // the last step: won once it has run 100 ticks
            if (missiontime > perimeterticks) {
                endmission(1);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0 && missionpart >= 3 && ufship1 != 0 && unitlost(ufship1)) {
        speechmessage("Alpha 1", "We lost the UFS Predator! Keep fighting!");
        ufship1 = 0;  // said once; the mission goes on
    }
}

}  // namespace game
