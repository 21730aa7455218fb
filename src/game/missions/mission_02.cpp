// Mission 2 "Rendezvous": the Verozer meets the survivors of Mars (the UFS Odin, a corvette held in place,
// and its fighters), then a large Voziro fighter force warps in from below and a destroyer-class corvette
// follows it from the left. Lost when the corvette or the UFS Predator falls; won once the corvette is gone.
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/missions.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"
#include "zk/zk.h"

namespace game {

namespace {

// [SECTION] Cast
constexpr int ufcorvette = 4, uffrigate = 23, uffighter = 3, vozirofighter = 2, vozirocorvette = 12;

// The survivors' corvette (ufship1, "UFS Odin"), held in place through the intro.
constexpr float odinx = 0, odiny = 2000, odinheading = -234;
// The UFS Predator (ufship2) and the player, parked below until they warp in at step 2.
constexpr float predatorx = 0, predatory = -2300;
constexpr float playerx = 0, playery = -2000, playerheading = 0;
// The Odin's area: 300 x 300 either side of (0, 2300), following the Odin.
constexpr float odinareax = 0, odinareay = 2300, odinareahalf = 300;
// The Odin's fighter, and the two that warp in with the player at step 2.
constexpr float fighterx = 300, fightery = 2000;
constexpr float escortleftx = -100, escortrightx = 100, escorty = -2100;
// The Voziro fighter spawner below the field's centre: 0 units until step 4 gives it 60.
constexpr float spawnx1 = -1000, spawny1 = -2500, spawnx2 = 1000, spawny2 = -2000;
constexpr float spawninterval = 120;
constexpr int spawnmaxalive = 10, spawnwave = 60, spawnlowmark = 30;
// The Voziro corvette of step 5, from the left.
constexpr float corvettex = -2000, corvettey = 0, corvetteheading = 90;
constexpr float corvettepingx = -1700, corvettepingy = -100;
// Backdrop: planet picture 6 far behind the Odin.
constexpr int planetpicture = 6;
constexpr float planetx = 0, planety = 1000, planetz = 4000, planetsize = 700;
constexpr int backdrop = 2, musicintro = 1, musicbattle = 3;
// The mouse starts this far above the screen centre, so the player's ship aims ahead.
constexpr int mouseabovecentre = 40;

}  // namespace

void setup_mission2() {
    friend1 = makemissiongroup();
    ufship1 = makeship2(odinx, odiny, odinheading, ufcorvette, friend1, 0, 1, 0);
    ships[ufship1].stationary = 1;
    ufship2 = makeship2(predatorx, predatory, 0, uffrigate, friend1, 0, 1, 0);
    parkunit(ufship2);
    makeparkedplayer(playerx, playery, playerheading);
    wp1 = makewaypoint(odinareax, odinareay, odinareahalf, odinareahalf, ufship1);
    makeship2(fighterx, fightery, 0, uffighter, friend1, 0, 0, 0);
    friend1->area = wp1;
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    zk::MoveMouse(zk::GraphicsWidth() / 2, zk::GraphicsHeight() / 2 - mouseabovecentre);
    cameramain.x = 0;
    cameramain.y = 0;
    movecamera(0, 1000, 1);
    spawner1 =
        makespawner(spawnx1, spawny1, spawnx2, spawny2, voziro1, vozirofighter, spawninterval, 0, 1, spawnmaxalive, 0);
    narrationmessage("Mars survivors remain.");
    makebkgobject(planetpicture, planetx, planety, planetz, planetsize, planetsize);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission2_runtime() {
    switch (missionpart) {
        case 0:  // the camera pans to the survivors
            if (missiontime > 250) {
                movecamera(odinx, odiny, 150);
                makeradarping(odinx, odiny);
                narrationmessage("Rendezvous with remaining forces and report their status.");
                missionpart = 1;
                missiontime = 0;
            }
            break;
        case 1:  // back to the player
            if (missiontime > 250) {
                movecameratoplayer(200);
                missionpart = 2;
                missiontime = 0;
            }
            break;
        case 2:  // the player, the Predator and two fighters warp in
            if (missiontime > 250) {
                const int first = warpship(escortleftx, escorty, 0, uffighter, friend1);
                if (first != 0) {
                    ships[first].invulnerable = 1;
                }
                warpship(escortrightx, escorty, 0, uffighter, friend1);
                unparkwarp(playernum);
                unparkwarp(ufship2);
                speechmessage("UFS Predator", "Is anyone alive out here?");
                missionpart = 3;
                missiontime = 0;
            }
            break;
        case 3:
            if (missiontime > 450) {
                speechmessage("UFS Odin", "Yes! The Voziro blew through here And destroyed our outposts.");
                missionpart = 14;
                missiontime = 0;
            }
            break;
        case 14:
            if (missiontime > 300) {
                speechmessage("UFS Odin", "We are ready to get some payback!");
                missionpart = 4;
                missiontime = 0;
            }
            break;
        case 4:  // the Voziro fighter force arrives from below
            if (missiontime > 700) {
                ships[ufship1].stationary = 0;
                friend1->area = &blankwaypoint;
                speechmessage("UFS Odin", "Sensors are picking up a large Voziro force heading this way.");
                spawner1->left = spawnwave;
                voziro1->destroyed = 0;
                makeradarping(0, playery);
                startmusic(musicbattle);
                missionpart = 5;
                missiontime = 0;
            }
            break;
        case 5:  // half the wave is out: the corvette warps in from the left
            if (spawner1->left < spawnlowmark) {
                speechmessage("UFS Predator", "Incoming Voziro destroyer. Verozer, use your beam lasers against it.");
                voziroship1 = warpship(corvettex, corvettey, corvetteheading, vozirocorvette, voziro2);
                makeradarping(corvettepingx, corvettepingy);
                missionpart = 6;
                missiontime = 0;
            }
            break;
        case 6:
            if (voziro2->destroyed == 1) {
                speechmessage("UFS Predator", "Voziro are retreating. Nice work everyone.");
                spawner1->left = 0;
                endmission(1);
            }
            break;
        default:
            break;
    }
    // At any time: losing either capital ship ends the mission.
    if (endmissiontime == 0) {
        if (unitlost(ufship1)) {
            speechmessage("Alpha 1", "We lost the UFS Matilda!");
            endmission(0);
        } else if (unitlost(ufship2)) {
            speechmessage("Alpha 1", "We lost the UFS Predator!");
            endmission(0);
        }
    }
}

}  // namespace game
