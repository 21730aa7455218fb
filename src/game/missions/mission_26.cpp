// Mission 26 "Blast Through": Alpha Wing breaks through the Voziro sector guard on the way to the arms
// factories: three guard groups (fighters on the left, bombers with a corvette on the right, a destroyer
// that warps in behind them) stand around a field of spatial mines. Won once the guard is down and the
// last mine of the field has been blown (group voziro4 destroyed at step 5, reached once the three groups
// are down); lost only by the player's death.
#include <array>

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
constexpr int uffighter = 3, vozirofighter = 2, vozirobomber = 10, vozirocorvette = 12, vozirodestroyer = 22,
              vozirormine = 6;

struct castunit {
    float x, y, heading;
};

// The player and Alpha Wing, parked below the field until they warp in at step 2.
constexpr castunit playerstart{0, -2200, 0};
constexpr std::array<castunit, 3> alphawing{{{-150, -2300, 0}, {150, -2300, 0}, {0, -2400, 0}}};
// Guard group 1 (voziro1): fighters holding the left flank.
constexpr float leftguardx = -1300, leftguardy = 600, guardspread = 200;
constexpr int leftguardfighters = 6;
// Guard group 2 (voziro2): bombers around a corvette on the right flank.
constexpr castunit rightcorvette{1300, 700, 180};
constexpr int rightguardbombers = 4;
// Guard group 3 (voziro3): a destroyer that warps in behind the guard at step 4.
constexpr castunit destroyer{0, 1900, 180};
// The mine field (voziro4): a grid in the middle of the sector, between the player and the factories.
constexpr int minecolumns = 5, minerows = 3;
constexpr float minefieldx = -800, minefieldy = -300, minestepx = 400, minestepy = 350;
constexpr float minefieldcentrex = minefieldx + minestepx * (minecolumns - 1) / 2;
constexpr float minefieldcentrey = minefieldy + minestepy * (minerows - 1) / 2;
// Fighters the destroyer launches into its group once it has arrived.
constexpr float launchx1 = -500, launchy1 = 1700, launchx2 = 500, launchy2 = 2100;
constexpr float launchinterval = 150;
constexpr int launchmaxalive = 4, launchcount = 8;
// Backdrop: a debris field and a far planet.
constexpr int backdrop = 3, musicintro = 2, musicbattle = 3;
constexpr int planetpicture = 4, debrispicture = 8;

// Step timings (ticks).
constexpr float briefingticks = 250, panticks = 150, releaseticks = 300, engageticks = 600;

// A new unit of the group arriving by hyperspace; its index or 0.

void spreadgroup(missiongroup* group, int type, int count, float x, float y, float heading) {
    for (int n = 0; n < count; ++n) {
        const float dx = static_cast<float>(n % 3 - 1) * guardspread;
        const float dy = static_cast<float>(n / 3) * guardspread;
        makeship2(x + dx, y + dy, heading, type, group, 0, 0, 0);
    }
}

// The live mine nearest the player: the autopilot's objective once only the mines remain.
int nearestmine() {
    int best = 0;
    float bestd = 1.0e12f;
    for (int i = 1; i <= maxactors; ++i) {
        if (unitalive(i) && ships[i].group == voziro4 && unitalive(playernum)) {
            const float dx = actors[i].x - actors[playernum].x;
            const float dy = actors[i].y - actors[playernum].y;
            if (dx * dx + dy * dy < bestd) {
                bestd = dx * dx + dy * dy;
                best = i;
            }
        }
    }
    return best;
}

}  // namespace

void setup_mission26() {
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    voziro4 = makemissiongroup();
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    for (const castunit& c : alphawing) {
        ufship1 = makeship2(c.x, c.y, c.heading, uffighter, friend1, 0, 1, 0);
        actors[ufship1].parked = 1;
    }
    spreadgroup(voziro1, vozirofighter, leftguardfighters, leftguardx, leftguardy, 180);
    voziroship1 = makeship2(rightcorvette.x, rightcorvette.y, rightcorvette.heading, vozirocorvette, voziro2, 0, 1, 0);
    spreadgroup(voziro2, vozirobomber, rightguardbombers, rightcorvette.x, rightcorvette.y - 300, 180);
    for (int row = 0; row < minerows; ++row) {
        for (int col = 0; col < minecolumns; ++col) {
            // Every other row is shifted half a step so that no straight lane crosses the field.
            const float shift = (row % 2) * minestepx / 2;
            makeship2(minefieldx + col * minestepx + shift, minefieldy + row * minestepy, 0, vozirormine, voziro4, 0, 0,
                      0);
        }
    }
    setenemies(friend1, {voziro1, voziro2, voziro3});
    spawner1 = makespawner(launchx1, launchy1, launchx2, launchy2, voziro3, vozirofighter, launchinterval, 180, 1,
                           launchmaxalive, 0);
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(minefieldcentrex, minefieldcentrey, panticks);
    narrationmessage("We are on route to destroy Voziro arms factories.");
    makebkgobject(planetpicture, 1800, 1500, 4500, 900, 900);
    makebkgobject(debrispicture, -1500, -900, 1500, 300, 300);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission26_runtime() {
    switch (missionpart) {
        case 0:  // the camera shows the mine field, then the guard on both flanks
            if (missiontime > briefingticks) {
                narrationmessage("We will first breakthrough their sector guard.");
                movecamera(0, leftguardy, panticks);
                makeradarping(leftguardx, leftguardy);
                makeradarping(rightcorvette.x, rightcorvette.y);
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > briefingticks) {
                narrationmessage("Alpha Wing must destroy all three groups and the surrounding mine field.");
                movecameratoplayer(panticks);
                gotostep(2);
            }
            break;
        case 2:  // the player and Alpha Wing warp in
            if (missiontime > briefingticks) {
                arriveplayer();
                unparkgroup(friend1);
                speechmessage("Alpha 1", "Alpha Wing in position. Mind the mines, they will tear a fighter apart.");
                gotostep(3);
            }
            break;
        case 3:  // the guard closes in
            if (missiontime > releaseticks) {
                speechmessage("Alpha 2", "Guard fighters on the left are breaking formation!");
                makeradarping(leftguardx, leftguardy);
                startmusic(musicbattle);
                gotostep(4);
            }
            break;
        case 4:  // the third group: a destroyer warps in behind the guard and launches fighters
            if (missiontime > engageticks || voziro1->destroyed == 1) {
                voziroship2 = warpship(destroyer.x, destroyer.y, destroyer.heading, vozirodestroyer, voziro3);
                spawner1->left = launchcount;
                voziro3->destroyed = 0;
                makeradarping(destroyer.x, destroyer.y);
                speechmessage("Alpha 1", "Voziro destroyer dropping out of hyperspace behind the guard!");
                gotostep(7);
            }
            break;
        case 7:  // the guard is down: only the mines remain
            if (voziro1->destroyed == 1 && voziro2->destroyed == 1 && voziro3->destroyed == 1 && spawner1->left == 0) {
                speechmessage("Alpha 1", "Sector guard destroyed. Clear the rest of the mine field!");
                makeradarping(minefieldcentrex, minefieldcentrey);
                gotostep(5);
            }
            break;
        case 5:
            autopilottarget = nearestmine();
            if (voziro4->destroyed == 1) {
                speechmessage("Alpha 1", "The way to the factories is open. Good work Alpha Wing.");
                endmission(1);
                gotostep(6);
            }
            break;
        default:
            break;
    }
}

}  // namespace game
