// Head-up display. Built so far: the mission title, the skip hint and the end-of-mission status text,
// and the typewriter reset; the bars, icons, radar and messages follow with the battle.
#include "game/hud.h"

#include <algorithm>

#include "game/actors.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/menus.h"
#include "game/ngui.h"
#include "zk/zk.h"

namespace game {

namespace {

constexpr int hudgroup = 1;

}  // namespace

void loadhud() {
    const int group = gui_current_group;
    const int brush = gui_current_brush;
    gui_setgroup(hudgroup);

    gui_current_brush = brushgreen;
    gui_setfontheight(10);
    gui_mission = gui_createtext(320, 10, "", 1, 0, 0);

    gui_setfontheight(10);
    gui_skiptext = gui_createtext(320, 300, "Press Space Bar to Skip", 1, 0, 450);

    gui_current_brush = brushmain;
    gui_setfontheight(25);
    gui_gamestatustext = gui_createtext(320, 200, "", 1, 1, 450);
    zk::EntityColor(gui_getobjectentity(gui_gamestatustext), 50, 255, 50);

    gui_hidegroup(hudgroup);
    gui_setgroup(group);
    gui_current_brush = brush;
}

void dohud() {
    // Skip hint: shown while the player's parked ship runs its scripted intro and no menu is up.
    skiptext = 0;
    const int hint = gui_getobjectentity(gui_skiptext);
    if (hint != 0) {
        zk::HideEntity(hint);
    }
    if (playernum >= 1 && playernum <= maxactors && currentmenu == 0 && actors[playernum].parked == 1) {
        skiptext = 1;
        if (hint != 0) {
            zk::ShowEntity(hint);
        }
    }

    const int title = gui_getobjectentity(gui_mission);
    if (title != 0) {
        if ((currentmenu != 0 && currentmenu != 13) || missioncutscene == 1) {
            zk::HideEntity(title);
        } else {
            zk::ShowEntity(title);
        }
    }
}

void doradar() {}
float xtoradar(float x) { return 555 + 70 / static_cast<float>(gamesizex) * x; }
float ytoradar(float y) { return 395 - 70 / static_cast<float>(gamesizey) * y; }
void makeradarping(float, float) {}
void doradarping() {}
void clearradarpings() {
    for (int i = 1; i <= 10; ++i) {
        radarpings[i].ticks = 0;
    }
}
void speechmessage(std::string_view, std::string_view) {}
void narrationmessage(std::string_view) {}
void stophudmessages() {
    messagespeechtime = 0;
    messagenarrationtime = 0;
    for (const int object : {gui_speechtext, gui_speechname, gui_speechbox, gui_narrationtext}) {
        if (const int entity = gui_getobjectentity(object)) {
            zk::HideEntity(entity);
        }
    }
}

std::string scrolltext(std::string_view text) {
    scrolltexttimer += fl.speedfactor;
    if (scrolltexttimer > 1.5f) {
        scrolltexttimer = 0;
        ++lettersup;
    }
    lettersup = std::min(lettersup, static_cast<int>(text.size()));
    return std::string(text.substr(0, static_cast<std::size_t>(std::max(lettersup, 0))));
}

void resettextscroll() {
    scrolltexttimer = 0;
    lettersup = 0;
}

}  // namespace game
