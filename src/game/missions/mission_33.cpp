// Mission 33 "Supply Depo": the Voziro depot holding their new fleet's resources: nine cargo containers
// (voziro1) in three rows beside a space station, guarded by Advanced Fighters that keep coming out of
// the station, and a frigate that warps in once half the containers are gone. Won when the containers
// (voziro1) are destroyed at step 4; lost only by the player's death.
#include <cmath>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/missions.h"
#include "game/missions/mission_script.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

// [SECTION] Cast
constexpr int uffighter = 3, ufadvancedfighter = 29, vozirocontainer = 42, voziroadvancedfighter = 19,
              vozirostation = 32, vozirofrigate = 34;

// The player and two UF Advanced Fighters (friend1), parked below until step 2; the camera starts on the
// player, inside its range (beyond it the clamp would cancel the opening pan).
constexpr float playerx = 0, playery = -2150, playerheading = 0;
constexpr float wingx = 250, wingy = -2250;
// The depot: nine containers (voziro1) in a 3 x 3 block, the station (voziro3) behind them.
constexpr int containerrows = 3, containercolumns = 3, containercount = containerrows * containercolumns;
constexpr float containerx = -450, containery = 600, containerstep = 450;
constexpr float depotcentrex = containerx + containerstep, depotcentrey = containery + containerstep;
constexpr float stationx = 0, stationy = 2300;
// The guard: Advanced Fighters around the depot at the start (voziro2), more launched by the station.
constexpr int guardfighters = 6;
constexpr float guardradius = 900;
constexpr float launchx1 = -300, launchy1 = 1900, launchx2 = 300, launchy2 = 2100;
constexpr float launchinterval = 220;
constexpr int launchmaxalive = 6, launchcount = 18;
// The frigate that warps in once this many containers are left (voziro4).
constexpr int containersforfrigate = 5;
constexpr float frigatex = -2000, frigatey = 1200, frigateheading = 90;
constexpr int backdrop = 5, musicintro = 2, musicbattle = 3;
constexpr int debrispicture = 7, planetpicture = 6;

constexpr float briefingticks = 250, panticks = 150, engageticks = 300;

int countcontainers() {
    int n = 0;
    for (int i = 1; i <= maxactors; ++i) {
        n += unitalive(i) && ships[i].group == voziro1 ? 1 : 0;
    }
    return n;
}

}  // namespace

void setup_mission33() {
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    voziro4 = makemissiongroup();
    makeparkedplayer(playerx, playery, playerheading);
    for (int side = -1; side <= 1; side += 2) {
        const int i =
            makeship2(playerx + side * wingx, wingy, 0, side < 0 ? ufadvancedfighter : uffighter, friend1, 0, 1, 0);
        actors[i].parked = 1;
    }
    for (int row = 0; row < containerrows; ++row) {
        for (int col = 0; col < containercolumns; ++col) {
            const int i = makeship2(containerx + col * containerstep, containery + row * containerstep, 0,
                                    vozirocontainer, voziro1, 0, 1, 0);
            ships[i].stationary = 1;  // moored at the depot
        }
    }
    voziroship1 = makeship2(stationx, stationy, 180, vozirostation, voziro3, 0, 1, 0);
    ships[voziroship1].stationary = 1;
    for (int n = 0; n < guardfighters; ++n) {
        const float a = 360.0f * static_cast<float>(n) / guardfighters;
        makeship2(depotcentrex + guardradius * std::sin(a * 3.14159265f / 180),
                  depotcentrey + guardradius * std::cos(a * 3.14159265f / 180), a, voziroadvancedfighter, voziro2, 0, 0,
                  0);
    }
    wp1 = makewaypoint(depotcentrex, depotcentrey, guardradius, guardradius, 0);
    voziro2->area = wp1;  // the guard stays at the depot
    setenemies(friend1, {voziro2, voziro4, voziro1});
    spawner1 = makespawner(launchx1, launchy1, launchx2, launchy2, voziro2, voziroadvancedfighter, launchinterval, 180,
                           0, launchmaxalive, 0);
    cameramain.x = playerx;
    cameramain.y = playery;
    movecamera(depotcentrex, depotcentrey, panticks);
    makeradarping(depotcentrex, depotcentrey);
    narrationmessage("This Voziro depot contains most of their new fleet's resources.");
    makebkgobject(planetpicture, -1400, 2000, 5000, 1300, 1300);
    makebkgobject(debrispicture, 1300, -700, 1300, 300, 300);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission33_runtime() {
    switch (missionpart) {
        case 0:
            if (missiontime > briefingticks) {
                narrationmessage("They are guarded by a number of Advanced Fighters.");
                movecamera(stationx, stationy, panticks);
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > briefingticks) {
                narrationmessage("All 9 cargo containers must be destroyed");
                movecameratoplayer(panticks);
                gotostep(2);
            }
            break;
        case 2:  // the player and the wing warp in
            if (missiontime > briefingticks) {
                arriveplayer();
                unparkgroup(friend1);
                speechmessage("Alpha 1", "Depot in sight. Those Advanced Fighters are quick, watch your tail.");
                gotostep(3);
            }
            break;
        case 3:  // the station launches more fighters
            if (missiontime > engageticks) {
                spawner1->left = launchcount;
                makeradarping(stationx, stationy);
                speechmessage("Alpha 2", "The station is launching more fighters!");
                startmusic(musicbattle);
                gotostep(5);
            }
            break;
        case 5:  // half the containers gone: a frigate comes to save the rest
            if (countcontainers() <= containersforfrigate) {
                voziroship2 = makeship2(frigatex, frigatey, frigateheading, vozirofrigate, voziro4, 0, 0, 0);
                warpin(voziroship2);
                setenemies(voziro4, {friend1});
                makeradarping(frigatex, frigatey);
                speechmessage("Alpha 1", "Frigate coming in from the left. Keep hitting the containers!");
                gotostep(4);
            }
            break;
        case 4:
            if (voziro1->destroyed == 1) {
                speechmessage("Alpha 1", "All nine containers destroyed. Their new fleet will go hungry.");
                spawner1->left = 0;
                endmission(1);
                gotostep(6);
            }
            break;
        default:
            break;
    }
    // The autopilot goes for the containers once the guard around them thins out.
    if (voziro2->alive < 2) {
        autopilottarget = 0;
        for (int i = 1; i <= maxactors && autopilottarget == 0; ++i) {
            if (unitalive(i) && ships[i].group == voziro1) {
                autopilottarget = i;
            }
        }
    }
}

}  // namespace game
