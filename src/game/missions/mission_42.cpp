// Cut-scene 42 (after mission 14): the United Fleet regroups. While the narration tells of the fleet growing
// stronger, scattered UF ships drop out of hyperspace one group after another and gather around the
// carrier at the centre; the camera drifts along the growing line. The player's ship waits parked (so the
// skip hint shows); after the last line the cut-scene ends and returns to the map.
#include <array>
#include <iterator>

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/mission_tools.h"
#include "game/sprite_layers.h"

namespace game {

namespace {

struct castunit {
    int type;
    float x, y, heading;
};

constexpr castunit playerstart{1, 0.0f, -600.0f, 90.0f};
constexpr castunit flagship{28, 0.0f, 0.0f, 90.0f};  // a UFCarrier the fleet gathers on
// Where the fleet gathers: ships arriving keep to this area.
constexpr float musterx = 0.0f, mustery = 0.0f, musterhalfw = 1200.0f, musterhalfh = 700.0f;
// The arrivals, one group per narration line: (type, x, y, heading).
constexpr std::array<std::array<castunit, 3>, 4> arrivals{{
    {{{23, -1000.0f, 400.0f, 90.0f}, {3, -1100.0f, 250.0f, 90.0f}, {3, -1100.0f, 550.0f, 90.0f}}},
    {{{24, 900.0f, -400.0f, 90.0f}, {13, 800.0f, -250.0f, 90.0f}, {13, 800.0f, -550.0f, 90.0f}}},
    {{{11, -700.0f, -500.0f, 90.0f}, {5, -300.0f, -800.0f, 90.0f}, {3, -500.0f, -650.0f, 90.0f}}},
    {{{25, 700.0f, 500.0f, 90.0f}, {4, 300.0f, 700.0f, 90.0f}, {29, 500.0f, 600.0f, 90.0f}}},
}};
// The camera's stops, one per line: over each arriving group in turn, then back over the whole fleet.
constexpr std::array<std::array<float, 2>, 5> camerastops{
    {{-1000.0f, 400.0f}, {900.0f, -400.0f}, {-700.0f, -500.0f}, {700.0f, 500.0f}, {0.0f, 0.0f}}};

constexpr float lineticks = 300.0f;    // ticks each narration line stays before the next
constexpr float panticks = 200.0f;     // camera drift between stops
constexpr float lastticks = 400.0f;    // the last line stays longer before the end
constexpr float arrivaldelay = 60.0f;  // ticks into a step before its group drops out of hyperspace

const char* const lines[] = {
    "With each day the United Fleet regroups and grows stronger.",
    "Scattered forces are regrouping and rejoining the war.",
    "However it is apparent the Voziro have some new technologies.",
    "Join a small covert fleet heading To Wolf 359sector.",
    "We must discover their secrets . Good luck Verozer!",
};
constexpr int linecount = static_cast<int>(std::size(lines));

int arrived = 0;  // groups of arrivals already warped in

void nextstep(int step) {
    missionpart = step;
    missiontime = 0;
}

}  // namespace

void setup_mission42() {
    missioncutscene = 1;
    friend1 = makemissiongroup();
    wp1 = makewaypoint(musterx, mustery, musterhalfw, musterhalfh, 0);
    friend1->area = wp1;
    ufship1 = makeship2(flagship.x, flagship.y, flagship.heading, flagship.type, friend1, 0, 1, 0);
    ships[ufship1].launchesleft = 0;  // no fighters pour out during the scene
    // The carrier holds the muster point: left to roam its area it drifted up under the narration text while
    // the camera followed the arrivals. From its place the camera's stops and pans keep it below the text.
    ships[ufship1].stationary = 1;
    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading);

    cameramain.x = musterx;
    cameramain.y = mustery;
    movecamera(camerastops[0][0], camerastops[0][1], panticks);
    narrationmessage(lines[0]);
    makebkgobject(5, 600.0f, 900.0f, 4000.0f, 1200.0f, 1200.0f);
    makebkgobject(1, -1300.0f, -700.0f, 3000.0f, 350.0f, 350.0f);
    startmusic(1);
    changebkg(2);
    arrived = 0;
}

void mission42_runtime() {
    // Step n (0 … 4) shows line n with the camera over stop n; in steps 0 … 3 a group arrives there.
    if (missionpart >= linecount) {
        return;
    }
    const int n = missionpart;
    if (n < static_cast<int>(arrivals.size()) && arrived <= n && missiontime > arrivaldelay) {
        for (const castunit& c : arrivals[n]) {
            warpin(makeship2(c.x, c.y, c.heading, c.type, friend1, 0, 0, 0));
        }
        arrived = n + 1;
    }
    const float stay = n == linecount - 1 ? lastticks : lineticks;
    if (missiontime > stay) {
        if (n + 1 < linecount) {
            narrationmessage(lines[n + 1]);
            movecamera(camerastops[n + 1][0], camerastops[n + 1][1], panticks);
            nextstep(n + 1);
        } else {
            endmission(0);
            nextstep(linecount);
        }
    }
}

}  // namespace game
