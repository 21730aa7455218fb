// Mission 27 "Distress Signal": a UF distress call from deep inside a nebula. The gas hides everything and
// the radar shows only the player's own blip, so the player searches by the signal's ping. The source is
// the crippled UFS Sentinel; once found, Voziro fighters that were picking it apart attack, then a
// corvette. Won when step 14 (all quiet, the rescue ship on its way) has run 400 ticks; lost when the
// Sentinel's hull falls below 1.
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
constexpr int ufcorvette = 4, vozirofighter = 2, vozirocorvette = 12;

// The player enters the nebula at its lower left edge.
constexpr float playerx = -2000, playery = -2000, playerheading = 45;
// The source of the signal: the UFS Sentinel (ufship1), engines dead, a third of its hull left.
constexpr float sentinelx = 1700, sentinely = 1600, sentinelheading = 200;
constexpr float sentinelhullshare = 0.35f;
// The signal's ping sits near the Sentinel, not on it: the player still has to look.
constexpr float signalx = 1400, signaly = 1300;
// Flying this close to the Sentinel finds it.
constexpr float finddistance = 700;
// The fighters that were stripping the wreck come out of the gas around it (voziro1).
constexpr float fighterx1 = 900, fightery1 = 900, fighterx2 = 2500, fightery2 = 2500;
constexpr float fighterinterval = 100;
constexpr int fightermaxalive = 6, fightercount = 16, fighterlowmark = 8;
// The corvette that comes for the wreck once half the fighters are out (voziro2).
constexpr float corvettex = 2400, corvettey = -200, corvetteheading = 0;
constexpr int backdrop = 5, musicintro = 4, musicbattle = 3;
constexpr int planetpicture = 13;

constexpr float briefingticks = 250, panticks = 150, pingticks = 500, calmticks = 300, winticks = 400;

float distanceto(int i, float x, float y) {
    const float dx = actors[i].x - x;
    const float dy = actors[i].y - y;
    return std::sqrt(dx * dx + dy * dy);
}

// The Sentinel's hull has fallen below 1 (it was made in the set-up, so a lost slot counts too).
bool unitlostbelowone() { return ufship1 != 0 && ships[ufship1].hull < 1; }

}  // namespace

void setup_mission27() {
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    ufship1 = makeship2(sentinelx, sentinely, sentinelheading, ufcorvette, friend1, 0, 1, 0);
    ships[ufship1].stationary = 1;
    ships[ufship1].hull = ships[ufship1].maxhull * sentinelhullshare;
    makeparkedplayer(playerx, playery, playerheading);
    setenemies(voziro1, {friend1});
    spawner1 = makespawner(fighterx1, fightery1, fighterx2, fightery2, voziro1, vozirofighter, fighterinterval, 180, 0,
                           fightermaxalive, 0);
    autopilottarget = ufship1;  // the autopilot homes on the signal
    cameramain.x = playerx;
    cameramain.y = playery;
    movecamera(signalx, signaly, panticks);
    makeradarping(signalx, signaly);
    narrationmessage("Receiving a UF distress signal from inside this nebula.");
    makebkgobject(planetpicture, -1500, 1500, 5000, 800, 800);
    gascloudon();
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission27_runtime() {
    switch (missionpart) {
        case 0:
            if (missiontime > briefingticks) {
                narrationmessage("Locate source of the distress signal.");
                movecameratoplayer(panticks);
                gotostep(1);
            }
            break;
        case 1:  // the player is released into the gas
            if (missiontime > briefingticks) {
                actors[playernum].parked = 0;
                speechmessage("UFS Verozer", "Sensors are useless in this soup. Following the signal in.");
                gotostep(2);
            }
            break;
        case 2:  // the signal repeats until the player is close
            if (missiontime > pingticks) {
                makeradarping(signalx, signaly);
                missiontime = 0;
            }
            if (distanceto(playernum, sentinelx, sentinely) < finddistance) {
                speechmessage("UFS Sentinel", "Verozer! Thank god. Our engines are gone and they keep coming back.");
                makeradarping(sentinelx, sentinely);
                gotostep(3);
            }
            break;
        case 3:  // the scavengers come out of the gas
            if (missiontime > calmticks) {
                speechmessage("UFS Sentinel", "Voziro fighters closing in! Keep them off us!");
                spawner1->left = fightercount;
                voziro1->destroyed = 0;
                autopilottarget = 0;
                startmusic(musicbattle);
                gotostep(4);
            }
            break;
        case 4:  // half the fighters are out: a corvette comes to finish the wreck
            if (spawner1->left < fighterlowmark) {
                voziroship1 = makeship2(corvettex, corvettey, corvetteheading, vozirocorvette, voziro2, 0, 0, 0);
                warpin(voziroship1);
                setenemies(voziro2, {friend1});
                makeradarping(corvettex, corvettey);
                speechmessage("UFS Sentinel", "A corvette is coming straight for us. We can't take another hit!");
                gotostep(5);
            }
            break;
        case 5:  // all quiet: the rescue is on its way
            if (spawner1->left == 0 && voziro1->destroyed == 1 && voziro2->destroyed == 1) {
                speechmessage("UFS Sentinel", "That's the last of them. A tug is on its way. We owe you one.");
                gotostep(14);
            }
            break;
        case 14:
            if (missiontime > winticks) {
                endmission(1);
                gotostep(15);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0 && unitlostbelowone()) {
        speechmessage("UFS Verozer", "The Sentinel is breaking up... We lost them.");
        endmission(0);
    }
}

}  // namespace game
