// Mission 30 "Sent To Oblivion": the repaired UFS Oblivion fights on the player's side against the Voziro
// arms factories: two space stations (voziro5) behind a fighter screen, a frigate and a destroyer. The
// Oblivion steams in with the player and turns its guns on the factories once their guard is broken.
// Won when the factories (voziro5) are destroyed at step 7, then cut-scene 44; lost only by the player's
// death (a lost Oblivion is mourned, as its briefing line asks, but does not end the mission).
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
constexpr int ufbattlecruiser = 24, uffighter = 3, vozirofighter = 2, vozirostation = 32, vozirofrigate = 34,
              vozirodestroyer = 22;
constexpr int cutscene = 44;  // the cut-scene that follows a win

struct castunit {
    float x, y, heading;
};

// The player and the UFS Oblivion (ufship1) with two fighters, parked below until step 2: the Oblivion
// close on the player's right, where the screen shows it once the camera is back on the player.
constexpr castunit playerstart{-300, -2200, 0};
constexpr castunit oblivion{-50, -2150, 0};
constexpr std::array<castunit, 2> alphawing{{{-550, -2300, 0}, {-450, -2400, 0}}};
// The arms factories (voziro5): two stations high in the field.
constexpr std::array<castunit, 2> factories{{{-900, 1900, 0}, {900, 2000, 0}}};
// Their guard: a frigate (voziro2) between them, fighters (voziro1, spawner 1) launched from them.
constexpr castunit frigate{0, 1400, 180};
constexpr float fighterx1 = -1100, fightery1 = 1500, fighterx2 = 1100, fightery2 = 1900;
constexpr float fighterinterval = 120;
constexpr int fightermaxalive = 7, fighterwave = 30, fighterlowmark = 15;
// The destroyer that warps in to defend the factories (voziro3).
constexpr castunit destroyer{1900, 300, -90};
constexpr int backdrop = 1, musicintro = 4, musicbattle = 3;
constexpr int planetpicture = 5, debrispicture = 9;

constexpr float briefingticks = 250, panticks = 150, engageticks = 400;

}  // namespace

void setup_mission30() {
    endplaymission = cutscene;
    timetowait = 0;
    friend1 = makemissiongroup();
    voziro1 = makemissiongroup();
    voziro2 = makemissiongroup();
    voziro3 = makemissiongroup();
    voziro5 = makemissiongroup();
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    ufship1 = makeship2(oblivion.x, oblivion.y, oblivion.heading, ufbattlecruiser, friend1, 0, 1, 0);
    actors[ufship1].parked = 1;
    for (const castunit& c : alphawing) {
        const int i = makeship2(c.x, c.y, c.heading, uffighter, friend1, 0, 1, 0);
        actors[i].parked = 1;
    }
    for (const castunit& c : factories) {
        const int i = makeship2(c.x, c.y, c.heading, vozirostation, voziro5, 0, 1, 0);
        ships[i].stationary = 1;
    }
    voziroship1 = makeship2(frigate.x, frigate.y, frigate.heading, vozirofrigate, voziro2, 0, 1, 0);
    setenemies(friend1, {voziro2, voziro3, voziro1, voziro5});
    spawner1 = makespawner(fighterx1, fightery1, fighterx2, fightery2, voziro1, vozirofighter, fighterinterval, 180, 0,
                           fightermaxalive, 0);
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    movecamera(factories[0].x, factories[0].y, panticks);  // the left factory, the right one off screen
    makeradarping(factories[0].x, factories[0].y);
    makeradarping(factories[1].x, factories[1].y);
    narrationmessage("UFS Oblivion repaired successfully. Can now use it's firepower.");
    makebkgobject(planetpicture, 0, 2600, 5000, 1400, 1400);
    makebkgobject(debrispicture, 1400, -600, 1300, 300, 300);
    startmusic(musicintro);
    changebkg(backdrop);
}

void mission30_runtime() {
    switch (missionpart) {
        case 0:
            if (missiontime > briefingticks) {
                narrationmessage("UFS Oblivion will now aid you in destroying the Voziro factories.");
                gotostep(1);
            }
            break;
        case 1:
            if (missiontime > briefingticks) {
                narrationmessage("UFS Oblivion must survive.");
                movecamera(oblivion.x, oblivion.y, panticks);
                gotostep(2);
            }
            break;
        case 2:  // the strike group warps in
            if (missiontime > briefingticks) {
                movecameratoplayer(panticks);
                arriveplayer();
                unparkgroup(friend1);
                speechmessage("UFS Oblivion", "Oblivion standing by. It feels good to have engines again.");
                gotostep(3);
            }
            break;
        case 3:  // the factories launch their fighters
            if (missiontime > engageticks) {
                spawner1->left = fighterwave;
                voziro1->destroyed = 0;
                makeradarping(0, fightery1);
                speechmessage("Alpha 1", "The factories are launching fighters!");
                startmusic(musicbattle);
                gotostep(4);
            }
            break;
        case 4:  // a destroyer comes to the factories' defence
            if (spawner1->left < fighterlowmark) {
                voziroship2 = warpship(destroyer.x, destroyer.y, destroyer.heading, vozirodestroyer, voziro3);
                makeradarping(destroyer.x, destroyer.y);
                speechmessage("UFS Oblivion", "Destroyer on our right flank. Bringing the main guns about.");
                gotostep(5);
            }
            break;
        case 5:  // the guard is broken: everyone on the factories
            if (voziro2->destroyed == 1 && voziro3->destroyed == 1) {
                setenemies(friend1, {voziro5, voziro1});
                autopilottarget = 0;
                makeradarping(factories[0].x, factories[0].y);
                makeradarping(factories[1].x, factories[1].y);
                speechmessage("UFS Oblivion", "Their escorts are gone. All guns on the factories!");
                gotostep(7);
            }
            break;
        case 7:
            if (voziro5->destroyed == 1) {
                speechmessage("UFS Oblivion", "Factories destroyed. That will hurt them for years.");
                spawner1->left = 0;
                endmission(1);
                gotostep(8);
            }
            break;
        default:
            break;
    }
    if (endmissiontime == 0 && timetowait == 0 && ufship1 != 0 && shiplost(ufship1)) {
        speechmessage("Alpha 1", "We lost the UFS Oblivion! Finish the job for them!");
        timetowait = 1;  // said once
    }
}

}  // namespace game
