// Cut-scene 44 "Cutscene: 4" (after mission 30): the factories are gone, and a strike force gathers to
// sabotage the Voziro fleet before it can mass. While the narration runs, the ruins of a factory burn in
// the distance, a line of UF Advanced Fighters and Heavy Bombers forms up around a frigate, and at the
// last line the strike force jumps away. The player's ship waits parked (so the skip hint shows); after
// the last line the cut-scene ends and returns to the map.
#include <array>
#include <iterator>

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

constexpr int ufadvancedfighter = 29, ufheavybomber = 27, uffrigate = 23;
constexpr float east = 90;

struct castunit {
    int type;
    float x, y, heading;
};

// The player's ship, parked at the head of the formation.
constexpr castunit playerstart{1, 200, 0, east};
// The strike force: fighters and bombers that warp in one line after another around the frigate.
constexpr castunit frigate{uffrigate, -300, -350, east};
constexpr std::array<castunit, 4> fighters{{
    {ufadvancedfighter, 0, 250, east},
    {ufadvancedfighter, -150, 400, east},
    {ufadvancedfighter, 0, -250, east},
    {ufadvancedfighter, -150, -100, east},
}};
constexpr std::array<castunit, 3> bombers{{
    {ufheavybomber, -600, 150, east},
    {ufheavybomber, -750, 300, east},
    {ufheavybomber, -750, 0, east},
}};
// The burnt-out factory far behind the camera's start, and the way the camera drifts towards the fleet.
constexpr float ruinx = -1800, ruiny = 900;
constexpr float headingx = 1500;  // the strike force's course: the camera looks that way at the end
constexpr int ruinpicture = 12, planetpicture = 5;
constexpr int backdrop = 4, music = 2;

constexpr float lineticks = 300, lastticks = 400, panticks = 200;
constexpr int fighterline = 1, bomberline = 2, jumpline = 3;

const char* const lines[] = {
    "With the Voziro's factories destroyed we can now win the war.",
    "However, they still out number us and are gathering the main fleet for a final battle.",
    "Join a strike force and sabotage as many enemy ships as possible before they can rendezvous.",
    "We must even the odds. Good luck Verozer!",
};
constexpr int linecount = static_cast<int>(std::size(lines));

std::array<int, 8> strikeforce{};  // every unit of the strike force, for the jump away
int strikecount = 0;

void arriveunit(const castunit& c) {
    const int i = makeship2(c.x, c.y, c.heading, c.type, friend1, 0, 1, 0);
    if (i != 0) {
        ships[i].stationary = 1;  // holding formation
        warpin(i);
        if (strikecount < static_cast<int>(strikeforce.size())) {
            strikeforce[static_cast<size_t>(strikecount++)] = i;
        }
    }
}

}  // namespace

void setup_mission44() {
    missioncutscene = 1;
    strikeforce = {};
    strikecount = 0;
    friend1 = makemissiongroup();
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);
    const int f = makeship2(frigate.x, frigate.y, frigate.heading, frigate.type, friend1, 0, 1, 0);
    ships[f].stationary = 1;
    strikeforce[static_cast<size_t>(strikecount++)] = f;
    cameramain.x = ruinx;
    cameramain.y = ruiny;
    movecamera(frigate.x, frigate.y, panticks);
    narrationmessage(lines[0]);
    makebkgobject(ruinpicture, ruinx, ruiny, 1500, 400, 400);
    makebkgobject(planetpicture, 1600, -800, 5000, 1200, 1200);
    startmusic(music);
    changebkg(backdrop);
}

void mission44_runtime() {
    if (missionpart >= linecount) {
        return;
    }
    const float stay = missionpart == linecount - 1 ? lastticks : lineticks;
    if (missiontime <= stay) {
        return;
    }
    const int next = missionpart + 1;
    if (next >= linecount) {
        endmission(0);
        gotostep(linecount);
        return;
    }
    narrationmessage(lines[next]);
    if (next == fighterline) {
        for (const castunit& c : fighters) {
            arriveunit(c);
        }
    } else if (next == bomberline) {
        for (const castunit& c : bombers) {
            arriveunit(c);
        }
        movecamera(0, 0, panticks);
    } else if (next == jumpline) {
        movecamera(headingx, 0, panticks);
        for (int n = 0; n < strikecount; ++n) {
            warpout(strikeforce[static_cast<size_t>(n)]);
        }
    }
    gotostep(next);
}

}  // namespace game
