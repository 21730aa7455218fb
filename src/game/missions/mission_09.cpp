// Mission 9 "Escort": a convoy bound right for Apocalypse Outpost has been caught by Voziro fighters and a
// beam ship. The player arrives with the UFS Ajax, clears the attackers while the convoy holds, then
// escorts it on through two more attacks (bombers warping in ahead, a destroyer from behind). Won once
// every convoy ship has passed x > 2600 or been destroyed with at least two left; lost when step 9
// (too many convoy ships lost) has run 200 ticks.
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

// [SECTION] Cast

// Unit types of the cast.
constexpr int uffrigate = 23, uffighter = 3, uftransport = 21;
constexpr int vozirofighter = 2, vozirobomber = 10, vozirobeamship = 39, vozirodestroyer = 22;

constexpr float east = 90.0f;  // heading of a ship flying towards +x

struct placement {
    float x, y;
};
// The convoy, halted left of the centre: four transports in a diamond.
constexpr placement convoyships[] = {{-900, 0}, {-1150, 260}, {-1150, -260}, {-1400, 0}};
constexpr int convoytypes[] = {uftransport, uftransport, uftransport, uftransport};
// The attackers already at work: a beam ship and a pack of fighters around the convoy.
constexpr placement beamship{-600, 500};  // voziroship1
constexpr placement attackers[] = {{-700, -350}, {-800, 350}, {-1300, 450}, {-1350, -450}, {-1000, -600}};
// The player and the UFS Ajax (ufship1) arrive from the left edge.
constexpr placement playerstart{-2050, -200};  // inside the camera's range, so the opening pan runs
constexpr placement ajax{-2150, 250};
constexpr placement ajaxwing[] = {{-2250, 450}, {-2250, 50}};  // two UFFighters with the Ajax

constexpr float goalline = 2600.0f;  // a convoy ship past this x has made it
constexpr int shipsneeded = 2;       // at least two must survive
constexpr float convoyshield = 400;  // dead in space, the transports put all their power into the shields
constexpr float escortradius = 700.0f;
constexpr float escortstation = 500.0f;  // the autopilot waits this far ahead of the lead ship

constexpr wave bomberwave{1400, -1200, 2200, 1200, -90, vozirobomber, 120, 2, 6};     // ahead of the convoy
constexpr wave fighterwave{-2300, -1800, -1500, 1800, 90, vozirofighter, 80, 5, 10};  // behind it
constexpr placement destroyer{-2200, -1400};                                          // voziroship2 closes from behind

// Backdrop: red nebula, the outpost's planet far ahead on the right.
constexpr int skybox = 3;
constexpr int planet = 4;
constexpr float planetx = 2700, planety = -500, planetz = 4500, planetsize = 1100;

// [SECTION] Steps and timings (ticks)

constexpr float introline = 260;
constexpr float panticks = 150;
constexpr float bomberdelay = 900;       // convoy moving → bombers ahead
constexpr float rearattackdelay = 1300;  // bombers → fighters and a destroyer from behind
constexpr float defeatticks = 200;
enum step {
    intro1 = 0,       // briefing line 2
    intro2 = 1,       // briefing line 3, camera back to the player
    arrival = 2,      // the player and the Ajax warp in
    firstattack = 3,  // until the first attackers are gone
    moveout = 4,      // the convoy moves; bombers warp in ahead
    rearattack = 5,   // fighters and a destroyer from behind
    lastleg = 6,      // the run to the goal line
    won = 7,
    toomanylost = 9  // too many convoy ships lost
};

convoy outpostconvoy;
int ajaxfighters[2];

void convoyshiplost(int lostnow) {
    if (lostnow <= 0 || missionpart >= won) {
        return;
    }
    const int left = outpostconvoy.count - convoylost(outpostconvoy);
    if (left < shipsneeded) {
        speechmessage("Convoy Lead", "Too many ships lost... the convoy is finished.");
        gotostep(toomanylost);
    } else {
        speechmessage("UFS Ajax", "We lost a convoy ship! Cover the others!");
    }
}

}  // namespace

void setup_mission9() {
    friend1 = makemissiongroup();  // the Ajax and its fighters
    friend2 = makemissiongroup();  // the convoy
    voziro1 = makemissiongroup();  // the first attackers
    voziro2 = makemissiongroup();  // bombers ahead
    voziro3 = makemissiongroup();  // the rear attack
    outpostconvoy = convoy{};
    outpostconvoy.goalx = goalline;
    outpostconvoy.direction = 1;
    for (int n = 0; n < 4; ++n) {
        const int i = makeship2(convoyships[n].x, convoyships[n].y, east, convoytypes[n], friend2, 0, 1, 0);
        ships[i].invulnerable = 1;  // the attack is only shown until the player arrives
        addconvoyship(outpostconvoy, i);
    }

    voziroship1 = makeship2(beamship.x, beamship.y, -135, vozirobeamship, voziro1, 0, 1, 0);
    for (const placement& a : attackers) {
        makeship2(a.x, a.y, 180, vozirofighter, voziro1, 0, 0, 0);
    }
    setenemies(voziro1, {friend2, friend1});

    ufship1 = makeship2(ajax.x, ajax.y, east, uffrigate, friend1, 0, 1, 0);
    actors[ufship1].parked = 1;
    for (int n = 0; n < 2; ++n) {
        ajaxfighters[n] = makeship2(ajaxwing[n].x, ajaxwing[n].y, east, uffighter, friend1, 0, 0, 0);
        actors[ajaxfighters[n]].parked = 1;
    }
    wp1 = makewaypoint(convoyships[0].x, convoyships[0].y, escortradius, escortradius, outpostconvoy.ships[1].unit);
    setenemies(friend1, {voziro1, voziro2, voziro3});

    setenemies(voziro2, {friend2});
    setenemies(voziro3, {friend1, friend2});
    spawner1 = makewave(bomberwave, voziro2);
    spawner2 = makewave(fighterwave, voziro3);
    voziroship2 = 0;

    makeparkedplayer(playerstart.x, playerstart.y, east);

    cameramain.x = playerstart.x;
    cameramain.y = 0;
    movecamera(convoyships[0].x, 0, panticks);
    makeradarping(convoyships[0].x, convoyships[0].y);
    narrationmessage("Our convoy on route to Apocalypse Outpost is under attack.");
    makebkgobject(planet, planetx, planety, planetz, planetsize, planetsize);
    startmusic(1);
    changebkg(skybox);
}

void mission9_runtime() {
    convoyshiplost(runconvoy(outpostconvoy));

    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                narrationmessage("Eliminate threat and protect convoy from further attacks.");
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                narrationmessage("At least two convoy ships must survive.");
                movecameratoplayer(200);
                gotostep(arrival);
            }
            break;
        case arrival:
            if (missiontime > introline) {
                unparkwarp(playernum);
                unparkwarp(ufship1);
                for (const int f : ajaxfighters) {
                    unparkwarp(f);
                }
                for (int n = 1; n <= outpostconvoy.count; ++n) {
                    ship& c = ships[outpostconvoy.ships[n].unit];
                    c.invulnerable = 0;
                    c.maxshield = c.shield = convoyshield;
                }
                speechmessage("Convoy Lead", "Help! We're dead in space and they're picking us apart!");
                startmusic(3);
                gotostep(firstattack);
            }
            break;
        case firstattack:
            if (voziro1->destroyed == 1) {
                speechmessage("Convoy Lead", "They're gone! Engines back online. Resuming course for the outpost.");
                friend1->area = wp1;  // the escorts now keep to the convoy
                outpostconvoy.moving = 1;
                gotostep(moveout);
            }
            break;
        case moveout:
            if (missiontime > bomberdelay) {
                spawner1->left = bomberwave.count;
                makeradarping((bomberwave.x1 + bomberwave.x2) / 2, 0);
                speechmessage("UFS Ajax", "Voziro bombers jumping in ahead of the convoy! Intercept them!");
                gotostep(rearattack);
            }
            break;
        case rearattack:
            if (missiontime > rearattackdelay) {
                spawner2->left = fighterwave.count;
                voziroship2 = warpinannounced(destroyer.x, destroyer.y, 45, vozirodestroyer, voziro3, "UFS Ajax",
                                              "A Voziro destroyer behind us! I'll turn and hold it off.");
                gotostep(lastleg);
            }
            break;
        case lastleg:
            if (convoythrough(outpostconvoy, shipsneeded)) {
                speechmessage("Apocalypse Outpost", "Convoy received. Good work, Verozer.");
                endmission(1);
                gotostep(won);
            }
            break;
        case toomanylost:
            losesafter(defeatticks);
            break;
        default:
            break;
    }
    if (missionpart >= moveout && missionpart < lastleg && convoythrough(outpostconvoy, shipsneeded)) {
        gotostep(lastleg);
    }
    // A player's priority once bombers are in: the bomber nearest the convoy (the autopilot's objective);
    // with none in, the autopilot keeps station ahead of the lead ship, where the bombers will come from.
    // While the convoy is held it defends the convoy, going for the attackers nearest to it.
    int lead = 0;
    for (int n = outpostconvoy.count; n >= 1; --n) {
        const convoyship& c = outpostconvoy.ships[n];
        lead = unitalive(c.unit) && c.escaped == 0 && (lead == 0 || actors[c.unit].x > actors[lead].x) ? c.unit : lead;
    }
    autopilottarget = nearestmember(voziro2, actors[lead].x, actors[lead].y);
    autopilotguard = missionpart == firstattack ? lead : 0;
    autopilotpoint = missionpart >= moveout && lead != 0 ? 1 : 0;
    autopilotpointx = actors[lead].x + escortstation;
    autopilotpointy = actors[lead].y;
    if (ufship1 != 0 && unitlost(ufship1)) {
        speechmessage("Convoy Lead", "The Ajax is down! Verozer, stay with us!");
        ufship1 = 0;
    }
}

}  // namespace game
