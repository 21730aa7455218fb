// Mission 35 "Immobilise": a Voziro Flag Ship holds station behind a fighter screen. The player clears the
// fighters, knocks its shields down, then guards two tech ships while they sit against its hull and
// disable its engines: 6000 ticks at step 8. A tech ship destroyed during that work loses the mission.
// The Flag Ship cannot be destroyed here (its hull is held full): the point is to capture its engines.
// Its guns fail with its shields and it holds station, so the fight is with the interceptors and bombers
// sent to pick the tech ships (fitted with heavy shields) off its stern.
#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/missions/final_act.h"
#include "game/sprite_layers.h"
#include "game/weapons.h"

namespace game {

namespace {

using namespace finalact;

// [SECTION] Cast
constexpr int voziroflagship = 41, vozirofighter = 2, voziroadvanced = 19, vozirobomber = 35;
constexpr int uffighter = 3, ufcorvette = 4, techshiptype = 21;  // UF_Transporter hulls fitted as tech ships
struct placement {
    float x, y, heading;
};
constexpr placement flagship{0, 1400, 180};  // voziroship1
constexpr placement playerstart{0, -1600, 0};
constexpr placement corvette{-200, -1830, 0};  // ufship1: UFS Tenacity, escorts the tech ships in (in the first view)
constexpr placement wingmen[] = {{-250, -1700, 0}, {250, -1700, 0}};
constexpr placement screenfighters[] = {{-300, 1000, 180}, {300, 1000, 180},  {-600, 1200, 180}, {600, 1200, 180},
                                        {0, 900, 180},     {-150, 1100, 180}, {150, 1100, 180},  {0, 1800, 180}};
// The tech ships warp in beside the Flag Ship's engines (its stern faces north).
constexpr placement techships[] = {{-180, 1650, 180}, {180, 1650, 180}};
constexpr float techshield = 900;
// How far out from the tech ships the autopilot meets their attackers: the bombers fire from 800, so it
// goes out to meet them as they arrive.
constexpr float guardreach = 2500;
struct wave {
    float x1, y1, x2, y2, heading;
    int type;
    float interval;
    int maxalive, count;
};
constexpr wave interceptors{-2200, 2000, 2200, 2300, 180, voziroadvanced, 160, 5, 14};  // step 8 start
constexpr wave bombers{2000, -500, 2300, 1800, 270, vozirobomber, 260, 2, 6};           // step 8 at 2500

// Backdrop: the red-brown sky with the nebula's mist.
constexpr int skybox = 3;

// [SECTION] Steps and timings (ticks)
constexpr float introline = 250, panticks = 150, backticks = 200;
constexpr float disabletime = 6000;   // the tech ships' work
constexpr float bomberstart = 2500;   // into step 8
constexpr float halfwaypoint = 3000;  // a progress report
constexpr float finalreport = 5000;
enum step {
    intro1 = 0,    // pan to the Flag Ship
    intro2 = 1,    // briefing line 3
    intro3 = 2,    // briefing line 4, back to the player
    start = 3,     // the player joins
    screen = 4,    // clear the fighter screen
    shields = 5,   // knock down the Flag Ship's shields
    techwarp = 6,  // the tech ships warp in
    techdock = 7,  // they settle against the hull
    disable = 8,   // 6000 ticks of work under attack
    missionwon = 9,
    missionlost = 10
};

const std::initializer_list<const char*> briefing = {
    "We must stop this Voziro Flag Ship.",
    "Eliminate fighter protection and their disable shields",
    "Then defend Tech ships as they disable it's engines.",
    "Do not allow the Tech ships to be destroyed.",
};

int techunits[2];
int reports = 0;  // progress reports spoken during step 8

// The live bomber nearest the tech ships, or 0: the autopilot meets the bombers before they can fire.
int nearestbomber() {
    int best = 0;
    float bestd = 0;
    for (int i = 1; i <= maxactors; ++i) {
        if (unitalive(i) && ships[i].group == voziro4 && ships[i].warptimer <= 0) {
            const float dx = actors[i].x - flagship.x, dy = actors[i].y - techships[0].y;
            if (best == 0 || dx * dx + dy * dy < bestd) {
                best = i;
                bestd = dx * dx + dy * dy;
            }
        }
    }
    return best;
}

// Keeps a unit at its place however it is rammed: the Flag Ship holds station on its thrusters, and the
// tech ships are clamped to its hull while they work (pushed off, they would end up inside it).
void holdat(int i, const placement& p) {
    if (unitalive(i) && !actors[i].parked && ships[i].warptimer <= 0) {
        actors[i].x = ships[i].x = p.x;
        actors[i].y = ships[i].y = p.y;
        ships[i].vx = ships[i].vy = 0;
    }
}

}  // namespace

void setup_mission35() {
    friend1 = makemissiongroup();  // the player's escort
    friend2 = makemissiongroup();  // the tech ships
    voziro1 = makemissiongroup();  // the Flag Ship
    voziro2 = makemissiongroup();  // its fighter screen
    voziro3 = makemissiongroup();  // interceptors sent during the work
    voziro4 = makemissiongroup();  // bombers sent during the work

    voziroship1 = makeship2(flagship.x, flagship.y, flagship.heading, voziroflagship, voziro1, 0, 1, 0);
    if (validunit(voziroship1)) {
        ships[voziroship1].invulnerable = 1;  // its hull stays whole: only the shields can be beaten down
        ships[voziroship1].stationary = 1;    // it holds station for its fleet
    }
    wp1 = makewaypoint(flagship.x, flagship.y, 700, 700, voziroship1);
    voziro2->area = wp1;
    for (const placement& f : screenfighters) {
        makeship2(f.x, f.y, f.heading, vozirofighter, voziro2, 0, 0, 0);
    }
    setenemies(voziro2, {friend1});

    ufship1 = makeship2(corvette.x, corvette.y, corvette.heading, ufcorvette, friend1, 0, 1, 0);
    for (const placement& w : wingmen) {
        makeship2(w.x, w.y, w.heading, uffighter, friend1, 0, 0, 0);
    }
    setenemies(friend1, {voziro2, voziro3, voziro4});
    for (int k = 0; k < 2; ++k) {
        const placement& t = techships[k];
        techunits[k] = makeship2(t.x, t.y, t.heading, techshiptype, friend2, 0, 1, 0);
        if (validunit(techunits[k])) {
            actors[techunits[k]].parked = 1;  // they wait out of sight until the shields are down
            ships[techunits[k]].stationary = 1;
            ships[techunits[k]].passive = 1;
            // Fitted for the job with heavy shields: the bare transporter hull would not last the 6000 ticks.
            ships[techunits[k]].maxshield = ships[techunits[k]].shield = techshield;
        }
    }
    ufship2 = techunits[0];
    ufship3 = techunits[1];
    reports = 0;
    spawner1 = makespawner(interceptors.x1, interceptors.y1, interceptors.x2, interceptors.y2, voziro3,
                           interceptors.type, interceptors.interval, interceptors.heading, 1, interceptors.maxalive, 0);
    spawner2 = makespawner(bombers.x1, bombers.y1, bombers.x2, bombers.y2, voziro4, bombers.type, bombers.interval,
                           bombers.heading, 1, bombers.maxalive, 0);
    setenemies(voziro3, {friend2, friend1});
    setenemies(voziro4, {friend2, friend1});

    makeparkedplayer(playerstart.x, playerstart.y, playerstart.heading, 0);
    cameramain.x = playerstart.x;
    cameramain.y = playerstart.y;
    narrationmessage(*briefing.begin());
    changebkg(skybox);
    gascloudon();
    makebkgobject(13, 1200, 1800, 4500, 800, 800);  // a planet behind the Flag Ship
    startmusic(2);
}

void mission35_runtime() {
    holdat(voziroship1, flagship);
    for (int k = 0; k < 2; ++k) {
        holdat(techunits[k], techships[k]);
    }
    const bool working = missionpart == disable;
    if (working && (unitlost(techunits[0]) || unitlost(techunits[1]))) {
        speechmessage("UFS Tenacity", "We lost a tech ship! The Flag Ship is getting away.");
        gotostep(missionlost);
        endmission(0);
        return;
    }
    switch (missionpart) {
        case intro1:
            if (missiontime > introline) {
                movecamera(flagship.x, flagship.y, panticks);
                makeradarping(flagship.x, flagship.y);
                narrationmessage(lineat(briefing, 1));
                gotostep(intro2);
            }
            break;
        case intro2:
            if (missiontime > introline) {
                narrationmessage(lineat(briefing, 2));
                gotostep(intro3);
            }
            break;
        case intro3:
            if (missiontime > introline) {
                narrationmessage(lineat(briefing, 3));
                movecameratoplayer(backticks);
                gotostep(start);
            }
            break;
        case start:
            if (missiontime > introline) {
                arriveplayer();
                speechmessage("UFS Tenacity", "Clear out that fighter screen, Verozer. We are right behind you.");
                startmusic(3);
                gotostep(screen);
            }
            break;
        case screen:
            if (voziro2->destroyed == 1) {
                speechmessage("UFS Tenacity", "Screen is down. Now hit the Flag Ship until its shields fail.");
                autopilottarget = voziroship1;
                gotostep(shields);
            }
            break;
        case shields:
            if (unitalive(voziroship1) && ships[voziroship1].shield <= 0) {
                speechmessage("UFS Tenacity", "Its shields are down and its guns with them! Tech ships, jump in now.");
                // The weapons grid fails with the shields: the tech ships on its hull could not live otherwise.
                for (int m = 1; m <= 10; ++m) {
                    actormounts[voziroship1][m].blocked = 1;
                }
                gotostep(techwarp);
            }
            break;
        case techwarp:
            unparkwarp(techunits[0]);
            unparkwarp(techunits[1]);
            makeradarping(flagship.x, flagship.y + 250);
            wp2 = makewaypoint(flagship.x, flagship.y, 500, 500, voziroship1);
            friend1->area = wp2;  // the escort falls back to guard the tech ships
            autopilottarget = 0;
            autopilotguard = techunits[0];
            autopilotguardradius = guardreach;
            gotostep(techdock);
            break;
        case techdock:
            if (missiontime > introline) {
                speechmessage("Tech Ship 1",
                              "We are on its hull. Disabling the engines will take time. Keep them off us!");
                spawner1->left = interceptors.count;
                makeradarping(0, interceptors.y1);
                gotostep(disable);
            }
            break;
        case disable:
            autopilottarget = nearestbomber();
            if (reports == 0 && missiontime > bomberstart) {
                reports = 1;
                spawner2->left = bombers.count;
                makeradarping(bombers.x1, (bombers.y1 + bombers.y2) / 2);
                speechmessage("UFS Tenacity", "Voziro bombers from the east! They are going for the tech ships.");
            } else if (reports == 1 && missiontime > halfwaypoint) {
                reports = 2;
                speechmessage("Tech Ship 2", "Halfway there. The main drive is offline.");
            } else if (reports == 2 && missiontime > finalreport) {
                reports = 3;
                speechmessage("Tech Ship 1", "Nearly done. Just the manoeuvring thrusters left.");
            }
            if (missiontime > disabletime) {
                spawner1->left = 0;
                spawner2->left = 0;
                speechmessage("Tech Ship 1", "Engines disabled. That Flag Ship is going nowhere.");
                gotostep(missionwon);
                endmission(1);
            }
            break;
        default:
            break;
    }
}

}  // namespace game
