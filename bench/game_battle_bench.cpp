// Frames of the game's battles at 800 x 600 (window mode 4), split into game logic (`playframe`, and the
// menu's own frame over the backdrop) and drawing (`RenderWorld` + `Flip`), in wall-clock ms per frame, and
// the process's CPU time per frame (all threads, the rasteriser's included), which a busy machine disturbs less.
// Usage: game_battle_bench [WHAT ...], WHAT = `menu` (the backdrop battle behind the main menu), `skirmish`
// (the backdrop kept full: 40 units around the camera, with about 60 shots and 250 to 300 live quads) or a mission
// number. A mission is flown by the autopilot with the player invulnerable; it runs logic-only at speed factor 3
// between sampling windows of drawn frames at speed factor 1; its peak is the window with the most live units, shots
// and quads (wall-clock times on a shared machine are too noisy to pick it). Default: menu skirmish.
// With ZK_BENCH_SHOTS=DIR (and ZK_CLOCK_STEP_MS set, so that the run repeats) a few frames of each benchmark
// are saved there as pictures, to compare the drawing of two builds.
// With ZK_BENCH_HIDE=WHAT[,WHAT...] parts of the picture are hidden just before each drawn frame, to see what
// each costs to draw: sky (the three backdrop layers), layers (the sprite layers: shots, particles,
// explosions), units (units' sprites with their turrets, halos, tow beams and health bars), flashes (muzzle
// flashes and bonuses), objects (planets and debris), hud (the HUD and radar). The game's logic is untouched.
// With ZK_BENCH_AREA set, every 600 drawn frames print each particle type's mean count of drawn quads and the
// area they cover (half width times half height, in world units), which shows where the layers' fill goes.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "game/actors.h"
#include "game/camera.h"
#include "game/effects.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/menus.h"
#include "game/mission_helpers.h"
#include "game/savefiles.h"
#include "game/sprite_layers.h"
#include "game/weapons.h"
#include "game_bench_folder.h"
#include "startup/runtime_entry.h"
#include "zk/app.h"
#include "zk/zk.h"

namespace {

using clock_type = std::chrono::steady_clock;

double msince(clock_type::time_point from) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - from).count();
}

double cpunow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Saves the frame just shown as DIR/NAME.bmp when ZK_BENCH_SHOTS names a folder.
void shot(const std::string& name) {
    static const char* const dir = std::getenv("ZK_BENCH_SHOTS");
    if (dir != nullptr && *dir != 0) {
        zk::SaveFrame(std::string(dir) + "/" + name + ".bmp");
    }
}

// What a stretch of frames cost and held, summed over its frames.
struct sample {
    double logicms = 0, renderms = 0, cpums = 0;
    long units = 0, shots = 0, quads = 0;
    int frames = 0;
    float tick = 0;  // game time at the stretch's start

    double logic() const { return frames > 0 ? logicms / frames : 0; }
    double render() const { return frames > 0 ? renderms / frames : 0; }
    double total() const { return logic() + render(); }
    double cpu() const { return frames > 0 ? cpums / frames : 0; }
    long mean(long sum) const { return frames > 0 ? sum / frames : 0; }
    long entities() const { return mean(units + shots + quads); }
};

int liveunits() {
    int n = 0;
    for (int i = 1; i <= game::maxactors; ++i) {
        n += game::actors[i].inuse == 1 ? 1 : 0;
    }
    return n;
}

int liveshots() {
    int n = 0;
    for (int s = 1; s <= game::maxweapons; ++s) {
        n += game::weaponshots[s].inuse != 0 ? 1 : 0;
    }
    return n;
}

// Quads alive in the sprite layers: shots' sprites, particles, trails, explosions' bursts.
int livequads() {
    int n = 0;
    for (const game::sprite& s : game::sprites) {
        n += s.life > 0 ? 1 : 0;
    }
    return n;
}

// The parts of the picture that ZK_BENCH_HIDE names.
bool hiding(const char* what) {
    static const std::string list = [] {
        const char* v = std::getenv("ZK_BENCH_HIDE");
        return "," + std::string(v != nullptr ? v : "") + ",";
    }();
    return list.find("," + std::string(what) + ",") != std::string::npos;
}

void hide(int entity) {
    if (entity != 0) {
        zk::HideEntity(entity);
    }
}

void hideparts() {
    using namespace game;
    if (hiding("sky")) {
        hide(bkg);
        hide(bkg2);
        hide(bkg3);
    }
    if (hiding("layers")) {
        for (const layer& l : layers) {
            hide(l.mesh);
        }
    }
    if (hiding("units")) {
        for (int i = 1; i <= maxactors; ++i) {
            hide(actors[i].sprite);
            hide(ships[i].halo);
            hide(ships[i].towbeam);
            hide(ships[i].healthbar);
            hide(ships[i].healthbarback);
            for (int m = 1; m <= 10; ++m) {
                hide(actormounts[i][m].turret);
            }
        }
    }
    if (hiding("flashes")) {
        for (int n = 1; n <= 20; ++n) {
            hide(shotflashes[n].sprite);
            hide(bonuses[n].sprite);
        }
    }
    if (hiding("objects")) {
        for (int n = 1; n <= 20; ++n) {
            hide(bkgobjects[n]);
        }
    }
    if (hiding("hud")) {
        gui_hidegroup(1);
    }
}

// One drawn frame at speed factor 1: logic, then the world drawn and shown.
void drawnframe(sample& into, bool menu) {
    const clock_type::time_point start = clock_type::now();
    const double cpustart = cpunow();
    game::fl.speedfactor = 1.0f;
    game::playframe();
    if (menu) {
        game::domenu();
    }
    into.logicms += msince(start);
    hideparts();
    const clock_type::time_point drawn = clock_type::now();
    zk::RenderWorld(1);
    zk::Flip(0);
    into.renderms += msince(drawn);
    into.cpums += cpunow() - cpustart;
    into.units += liveunits();
    into.shots += liveshots();
    into.quads += livequads();
    if (std::getenv("ZK_BENCH_AREA") != nullptr) {
        static double area[101], count[101];
        static int frames = 0;
        for (const game::sprite& q : game::sprites) {
            if (q.life > 0 && q.visible != 0 && q.alpha > 0 && q.particletype >= 0 && q.particletype <= 100) {
                area[q.particletype] +=
                    q.halfwidth * q.halfheight * (q.cropright - q.cropleft) * (q.cropbottom - q.croptop);
                count[q.particletype] += 1;
            }
        }
        if (++frames % 600 == 0) {
            for (int k = 0; k <= 100; ++k) {
                if (count[k] > 0) {
                    std::printf("type %d: %.1f quads, area %.0f a frame\n", k, count[k] / 600, area[k] / 600);
                }
                area[k] = count[k] = 0;
            }
        }
    }
    ++into.frames;
}

void report(const std::string& what, const sample& s) {
    std::printf(
        "game_battle_bench: %s at 800 x 600: %.2f ms per frame (logic %.3f ms, RenderWorld + Flip %.2f ms; CPU "
        "%.2f ms; %ld units, %ld shots, %ld live quads; %d frames)\n",
        what.c_str(), s.total(), s.logic(), s.render(), s.cpu(), s.mean(s.units), s.mean(s.shots), s.mean(s.quads),
        s.frames);
}

// A careful player's equipment by the middle of the first act, at skill 2.
void equip() {
    game::profile& p = game::profiles[game::currentprofile];
    p.primary = p.secondary = 1;
    p.skill = 2;
    p.shields = 3;
    p.autorockets = p.beamlaser = 2;
    p.pulsecannon = 3;
    p.rocketburst = 0;
}

void benchmenu() {
    sample s;
    for (int n = 0; n < 60; ++n) {  // the backdrop's opening swarm engages
        sample warm;
        drawnframe(warm, true);
    }
    for (int n = 0; n < 600; ++n) {
        drawnframe(s, true);
        if (n % 200 == 0) {
            shot("menu_" + std::to_string(n));
        }
    }
    report("menu backdrop battle (mission 100 under the main menu)", s);
}

// Fills every free actor slot with a fighter, bomber, corvette, frigate, destroyer or missile boat of either
// side in the camera's view: the capital ships' turrets and damage smoke keep the field full of particles.
void fillfield() {
    using namespace game;
    static const int vtypes[] = {2, 12, 10, 22, 2};
    static const int utypes[] = {3, 23, 13, 30, 3};
    int n = 0;
    for (int free = 0; free < maxactors; ++free) {
        bool any = false;
        for (int i = 1; i <= maxactors; ++i) {
            any = any || (!actors[i].inuse && !actors[i].reserved);
        }
        if (!any) {
            break;
        }
        const bool voziro = n % 2 == 0;
        const int type = voziro ? vtypes[(n / 2) % 5] : utypes[(n / 2) % 5];
        // Around the camera, so that the fight with its shots and particles is on screen and drawn.
        const float x = cameramain.x + static_cast<float>(zk::Rand(-450, 450));
        const float y = cameramain.y + static_cast<float>(zk::Rand(-350, 350));
        if (makeship2(x, y, static_cast<float>(zk::Rand(0, 359)), type, voziro ? voziro1 : friend1, 0, 0, 0) == 0) {
            break;
        }
        ++n;
    }
}

void benchskirmish() {
    using namespace game;
    changemenu(0, -1);  // closed at once: domenu, which would fade it out, never runs here
    startmission(100);
    fillfield();
    sample s;
    for (int n = 0; n < 900; ++n) {
        if (n % 30 == 0) {
            fillfield();  // the losses are replaced: the field stays full
        }
        if (n < 300) {
            sample warm;  // the fight builds up its shots and particles
            drawnframe(warm, false);
        } else {
            drawnframe(s, false);
            if (n % 200 == 0) {
                shot("skirmish_" + std::to_string(n));
            }
        }
    }
    report("crowded skirmish (the backdrop battle kept at 40 units)", s);
}

void benchmission(int m) {
    using namespace game;
    constexpr int windowevery = 1200;  // ticks of logic-only play between two sampling windows
    constexpr int windowframes = 20;   // drawn frames per window
    constexpr float budget = 30000;    // ticks of game time at the most
    changemenu(0, -1);                 // closed at once: domenu, which would fade it out, never runs here
    equip();
    startmission(m);
    scriptautopilot = 1;
    scriptinvulnerable = 1;
    std::vector<sample> windows;
    float ticks = 0;
    while (ticks < budget && currentmission == m) {
        sample w;
        w.tick = ticks;
        for (int n = 0; n < windowframes; ++n) {
            drawnframe(w, false);
        }
        ticks += windowframes;
        shot("mission" + std::to_string(m) + "_" + std::to_string(windows.size()));
        windows.push_back(w);
        if (endmissiontime > 0) {
            break;
        }
        for (int n = 0; n < windowevery / 3 && endmissiontime == 0; ++n) {
            fl.speedfactor = 3.0f;
            playframe();
            zk::Flip(0);  // lets the autopilot's mouse and button events through
            ticks += 3;
        }
    }
    const bool won = missionwin == 1 && endmissiontime > 0;
    scriptautopilot = 0;
    scriptinvulnerable = 0;
    if (windows.empty()) {
        std::printf("game_battle_bench: mission %d: no frames measured\n", m);
        return;
    }
    sample peak = windows.front(), all;
    for (const sample& w : windows) {
        if (w.entities() > peak.entities()) {
            peak = w;
        }
        all.logicms += w.logicms;
        all.renderms += w.renderms;
        all.cpums += w.cpums;
        all.units += w.units;
        all.shots += w.shots;
        all.quads += w.quads;
        all.frames += w.frames;
    }
    char what[160];
    std::snprintf(what, sizeof what, "mission %d peak (tick %.0f of %.0f, %s)", m, peak.tick, ticks,
                  won ? "won by the autopilot" : "not decided");
    report(what, peak);
    std::snprintf(what, sizeof what, "mission %d mean of %zu windows", m, windows.size());
    report(what, all);
}

std::vector<std::string> targets;

void program() {
    game::startgame();
    if (game::currentprofile < 1) {
        game::currentprofile = 1;
    }
    for (const std::string& t : targets) {
        if (t == "menu") {
            benchmenu();
        } else if (t == "skirmish") {
            benchskirmish();
        } else {
            benchmission(std::atoi(t.c_str()));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int a = 1; a < argc; ++a) {
        targets.emplace_back(argv[a]);
    }
    if (targets.empty()) {
        targets = {"menu", "skirmish"};
    }
    const GameBenchFolder folder("game_battle_bench");
    if (!folder.ready()) {
        return 0;
    }
    runtimeEntry()->execute(&program, "", nullptr);
    return 0;
}
