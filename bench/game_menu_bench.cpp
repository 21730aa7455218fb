// Frames of the game's menus at 800 x 600 (window mode 4): the main menu over the backdrop battle, and
// the upgrade shop. Runs the game in-process in a fresh folder linking the asset pack, steered by a play
// script, on the real clock; prints the wall time per displayed frame while each menu stands still, and the
// process's CPU time per frame (all threads, the rasteriser's included), which a busy machine disturbs less.

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/flow.h"
#include "game/menus.h"
#include "game/playscript.h"
#include "game/savefiles.h"
#include "game_bench_folder.h"
#include "startup/runtime_entry.h"
#include "zk/app.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct figure {
    const char* name;
    int menu;
    double totalms = 0.0;
    double cpums = 0.0;
    int frames = 0;
};

double cpunow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

figure figures[] = {{"main menu over the backdrop", 2}, {"upgrade shop", 15}};
clock_type::time_point lastflip;
double lastcpu = 0.0;
int lastframe = -1;

// At every hook call that follows a Flip: the time since the previous Flip counts for the menu shown.
void observe() {
    const int frame = zk::FrameCount();
    if (frame == lastframe) {
        return;
    }
    const clock_type::time_point now = clock_type::now();
    const double cpu = cpunow();
    if (lastframe >= 0 && game::fadingout == 0 && game::menuisready()) {
        for (figure& f : figures) {
            if (f.menu == game::currentmenu) {
                f.totalms += std::chrono::duration<double, std::milli>(now - lastflip).count();
                f.cpums += cpu - lastcpu;
                ++f.frames;
            }
        }
    }
    lastframe = frame;
    lastflip = now;
    lastcpu = cpu;
}

const char* const script =
    "menu 2 3000\n"
    "frames 300\n"
    "click 320 180 1\n"
    "menu 9\n"
    "click 221 344 8\n"
    "menu 15\n"
    "frames 300\n";

void program() {
    std::vector<game::playstep> steps;
    std::string error;
    game::parseplayscript(script, steps, error);
    game::playscriptobserver = &observe;
    game::beginplayscript(std::move(steps));
    game::startgame();
    game::gameloop();
}

}  // namespace

int main() {
    const GameBenchFolder folder("game_menu_bench");
    if (!folder.ready()) {
        return 0;
    }
    // A player who has reached mission 3, so that its marker opens the shop.
    game::profiles[1].name = "BENCH";
    game::profiles[1].furthest = 3;
    game::profiles[1].cash = 3000;
    game::profiles[1].skill = 2;
    game::profiles[1].music = 1;
    game::profiles[1].sound = 1;
    game::profiles[1].primary = 1;
    game::profiles[1].secondary = 1;
    game::profiles[1].shields = 1;
    game::currentprofile = 1;
    game::saveprofiles();

    runtimeEntry()->execute(&program, "", nullptr);

    for (const figure& f : figures) {
        if (f.frames > 0) {
            std::printf("game_menu_bench: %s at 800 x 600: %.2f ms per frame (CPU %.2f ms; %d frames)\n", f.name,
                        f.totalms / f.frames, f.cpums / f.frames, f.frames);
        } else {
            std::printf("game_menu_bench: %s: no frames measured\n", f.name);
        }
    }
    return 0;
}
