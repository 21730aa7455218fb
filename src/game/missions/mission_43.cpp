// Cut-scene 43 "Cutscene: 3" (after mission 21): our new Advanced Fighters and Heavy Bombers. While the
// narration tells of them, a flight of Advanced Fighters sweeps past the camera, the Heavy Bombers follow
// in formation, a strike force of capital ships drops out of hyperspace, and at the last line the whole
// force jumps away for the Lalande system. The player's ship waits parked (so the skip hint shows); after
// the last line the cut-scene ends and returns to the map.
#include <array>
#include <iterator>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/mission_script.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

constexpr int ufadvancedfighter = 29, ufheavybomber = 27, ufbattlecruiser = 24, uffrigate = 23;
constexpr float east = 90.0f;

struct castunit {
    int type;
    float x, y, heading;
};

constexpr castunit playerstart{1, -200, -900, east};
// The fighters' flight: a wedge that starts off the left edge and sweeps right.
constexpr std::array<castunit, 5> fighters{{
    {ufadvancedfighter, -2200, 0, east},
    {ufadvancedfighter, -2350, 150, east},
    {ufadvancedfighter, -2350, -150, east},
    {ufadvancedfighter, -2500, 300, east},
    {ufadvancedfighter, -2500, -300, east},
}};
// The bombers, in two rows behind.
constexpr std::array<castunit, 4> bombers{{
    {ufheavybomber, -2400, 600, east},
    {ufheavybomber, -2400, 400, east},
    {ufheavybomber, -2600, 600, east},
    {ufheavybomber, -2600, 400, east},
}};
// The strike force that drops in at the third line.
constexpr std::array<castunit, 3> strikeforce{{
    {ufbattlecruiser, 300, -300, east},
    {uffrigate, 0, 200, east},
    {uffrigate, 0, -700, east},
}};
constexpr float flightgoalx = 3000;  // the flights head this far right
constexpr float camerafollow = 700;  // the camera stays this far behind the fighters' lead
constexpr float bomberwait = 350;    // the camera waits this far ahead of the bombers' lead

constexpr float lineticks = 300;  // each narration line stays this long
constexpr float lastticks = 400;  // the last line stays longer
constexpr float panticks = 150;
constexpr int strikeline = 2;  // the strike force arrives with this line
constexpr int jumpline = 5;    // and everyone jumps away with this one

const char* const lines[] = {
    "We have developed our own Advanced Fighter and Heavy Bomber with captured technology.",
    "With this we will strike deep into the heart of the Voziro Empire.",
    "Travel with a small strike force into the Lalande system.",
    "Destroy the heart of the Voziro war machine . With these gone, they will be crippled.",
    "Destroy the defending fleet then destroy their factories.",
    "Good luck Verozer!",
};
constexpr int linecount = static_cast<int>(std::size(lines));

std::array<int, 5> fighterunits{};
std::array<int, 4> bomberunits{};
std::array<int, 3> strikeunits{};

// The flights hold their rows on the way right; the bombers start once the fighters are under way.
void fly(bool bomberstoo) {
    for (size_t n = 0; n < fighterunits.size(); ++n) {
        flyto(fighterunits[n], flightgoalx, fighters[n].y);
    }
    if (bomberstoo) {
        for (size_t n = 0; n < bomberunits.size(); ++n) {
            flyto(bomberunits[n], flightgoalx, bombers[n].y);
        }
    }
}

void jumpaway() {
    for (int i : fighterunits) {
        warpout(i);
    }
    for (int i : bomberunits) {
        warpout(i);
    }
    for (int i : strikeunits) {
        warpout(i);
    }
}

}  // namespace

void setup_mission43() {
    missioncutscene = 1;
    friend1 = makemissiongroup();
    for (size_t n = 0; n < fighters.size(); ++n) {
        fighterunits[n] =
            makeship2(fighters[n].x, fighters[n].y, fighters[n].heading, fighters[n].type, friend1, 0, 1, 0);
    }
    for (size_t n = 0; n < bombers.size(); ++n) {
        bomberunits[n] = makeship2(bombers[n].x, bombers[n].y, bombers[n].heading, bombers[n].type, friend1, 0, 1, 0);
    }
    strikeunits = {};
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);

    cameramain.x = fighters[0].x;
    cameramain.y = fighters[0].y;
    movecamera(fighters[0].x + camerafollow, fighters[0].y, 1);
    narrationmessage(lines[0]);
    makebkgobject(2, 1500, 900, 4500, 1000, 1000);
    startmusic(2);
    changebkg(4);
}

void mission43_runtime() {
    if (missionpart >= linecount) {
        return;
    }
    const int n = missionpart;
    if (n < jumpline) {
        fly(n >= 1);
    }
    const float stay = n == linecount - 1 ? lastticks : lineticks;
    if (missiontime > stay) {
        if (n + 1 < linecount) {
            const int next = n + 1;
            narrationmessage(lines[next]);
            if (next == 1) {
                // The heavy bombers are slow: the camera waits just ahead of them, and they cross the screen
                // while the line stays (further ahead, they never reached the camera and the line played over
                // empty space).
                movecamera(bombers[0].x + bomberwait, bombers[1].y, panticks * 2);
            } else if (next == strikeline) {
                for (size_t k = 0; k < strikeforce.size(); ++k) {
                    const castunit& c = strikeforce[k];
                    strikeunits[k] = makeship2(c.x, c.y, c.heading, c.type, friend1, 0, 1, 0);
                    warpin(strikeunits[k]);
                }
                movecamera(strikeforce[0].x, strikeforce[0].y, panticks);
            } else if (next == jumpline) {
                jumpaway();
                movecamera(playerstart.x, playerstart.y, panticks);  // "Good luck Verozer!" over the player's ship
            }
            gotostep(next);
        } else {
            endmission(0);
            gotostep(linecount);
        }
    }
}

}  // namespace game
