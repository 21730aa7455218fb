// Cut-scene 46 "Cutscene: Journey Home": the war is over. A lone fighter of the player's make cruises
// homewards past the Earth's wreckage while the UFS Verozer speaks, then the credits roll as narration
// lines naming the roles that made the game. The player's own ship stays parked, so Space or Escape skips
// the scene; it ends with endmission(0) after the last credit.
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/final_act.h"
#include "game/sprite_layers.h"
#include "zk/math.h"

namespace game {

namespace {

using namespace finalact;

// [SECTION] Cast
constexpr int homewardfighter = 7;                             // the player's fighter picture on a slow cruising engine
constexpr float startx = -1800, starty = -1800, heading = 45;  // it flies diagonally across the field
constexpr float cruisespeed = 1.2f;                            // units per tick
constexpr float parkedx = 0, parkedy = -2200;                  // the player's parked (hidden) ship

// Backdrop: the dark sky, the Earth's wreckage ahead, a distant moon.
constexpr int skybox = 5;
// The wreckage lies just ahead of the ship's course, where it is when it speaks of the old home.
constexpr float earthx = -900, earthy = -800;

// [SECTION] Steps and timings (ticks)
constexpr float speechgap = 320, creditticks = 240, camerastep = 60;
enum step { verozer1 = 0, verozer2 = 1, verozer3 = 2, credits = 3, ended = 4 };

const std::initializer_list<const char*> creditlines = {
    "VANTORRA 3",
    "Game design and campaign: the mission writers",
    "Engine and runtime: the engine builders",
    "Ships, backdrops and effects: the art crew",
    "Music and sound: the audio crew",
    "Menus, HUD and shop: the interface crew",
    "Testing: every pilot who flew the campaign, and the autopilot",
    "Thank you for playing",
};

int homeward = 0;
int creditshown = 0;
float cameratimer = 0;

}  // namespace

void setup_mission46() {
    missioncutscene = 1;
    friend1 = makemissiongroup();
    homeward = makeship2(startx, starty, heading, homewardfighter, friend1, 0, 1, 0);
    if (validunit(homeward)) {
        ships[homeward].passive = 1;
        ships[homeward].stationary = 1;  // the scene moves it along its course itself
    }
    makeparkedplayer(parkedx, parkedy, 0, 0);
    cameramain.x = startx;
    cameramain.y = starty;
    creditshown = 0;
    cameratimer = 0;
    speechmessage("UFS Verozer", "Verozer to Fleet Command. The Vengeance is gone. I'm coming home.");
    changebkg(skybox);
    makeearthexplode(earthx, earthy, 1);
    makebkgobject(13, -1300, 1500, 5000, 700, 700);
    startmusic(1);
}

void mission46_runtime() {
    // The lone ship cruises on; the camera keeps up with it.
    if (unitalive(homeward)) {
        actortype& a = actors[homeward];
        a.x += zk::Sin(a.heading) * cruisespeed * fl.speedfactor;  // along its nose
        a.y += zk::Cos(a.heading) * cruisespeed * fl.speedfactor;
        ships[homeward].x = a.x;
        ships[homeward].y = a.y;
        cameratimer += fl.speedfactor;
        if (cameratimer > camerastep) {
            cameratimer = 0;
            movecamera(a.x, a.y, camerastep);
        }
    }
    switch (missionpart) {
        case verozer1:
            if (missiontime > speechgap) {
                speechmessage("UFS Verozer", "Strange. All this time fighting, and now it is so quiet.");
                gotostep(verozer2);
            }
            break;
        case verozer2:
            if (missiontime > speechgap) {
                speechmessage("UFS Verozer", "There is the old home, what is left of it. We will build again.");
                gotostep(verozer3);
            }
            break;
        case verozer3:
            if (missiontime > speechgap) {
                speechmessage("UFS Verozer", "Verozer, signing off.");
                gotostep(credits);
            }
            break;
        case credits:
            if (missiontime > creditticks) {
                missiontime = 0;
                if (const char* next = lineat(creditlines, creditshown)) {
                    narrationmessage(next);
                    ++creditshown;
                } else {
                    gotostep(ended);
                    endmission(0);
                }
            }
            break;
        default:
            break;
    }
}

}  // namespace game
