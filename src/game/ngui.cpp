// Shared GUI objects (font, brushes, whiteout and blackout) and the timed fades and white flash that
// the rest of the game triggers.
#include "game/ngui.h"

#include "game/effects.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/menus.h"
#include "zk/zk.h"

namespace game {

namespace {

// The whiteout and blackout sprites get orders one apart, so the two never share a draw order.
constexpr int whiteoutorder = -10000000;
constexpr int blackoutorder = -10000001;

int makebrush(float red, float green, float blue) {
    const int brush = zk::CreateBrush(red, green, blue);
    zk::BrushFX(brush, 9);
    return brush;
}

// Builds a 640×480 GUI sprite painted with brushmain and then tinted. It starts hidden, so only a
// fade or the flash makes it visible.
int makefullscreen(float red, float green, float blue, int order) {
    const int sprite = gui_createsprite(0, 0, 640, 480);
    const int entity = gui_getobjectentity(sprite);
    zk::PaintEntity(entity, brushmain);
    zk::EntityColor(entity, red, green, blue);
    zk::EntityOrder(entity, order);
    zk::HideEntity(entity);
    return sprite;
}

}  // namespace

// Order matters: the font is set before gui_initialize, and brushmain is made before the
// full-screen sprites because makefullscreen paints them with it.
void initialize_ngui() {
    font_main = gui_loadfont("gfx/fonts/font", ".png", character_set, 8, 2);
    gui_setfont(font_main);
    gui_initialize();
    brushmain = makebrush(255, 255, 255);
    brushred = makebrush(255, 0, 0);
    brushgreen = makebrush(0, 255, 0);
    brushblue = makebrush(0, 0, 255);
    brushyellow = makebrush(0, 255, 255);
    allbartex = zk::LoadTexture("gfx/loadbar.bmp", 1);
    gui_whiteout = makefullscreen(255, 255, 255, whiteoutorder);
    gui_blackout = makefullscreen(0, 0, 0, blackoutorder);
}

// A new flash replaces a running one only when its priority is at least as high; with no flash
// running (direction 0), any priority is accepted. For example, while a priority-3 flash runs, a
// priority-2 call is dropped and a priority-3 call restarts the flash from `start`.
void whiteflash(float target, float speed, float start, int priority) {
    if (currentmenu != 0) {
        return;
    }
    if (whiteflashdirection != 0 && priority < whiteflashpriority) {
        return;
    }
    whiteflashpriority = priority;
    whiteflashtargetalpha = target;
    whiteflashalpha = start;
    whiteflashdirection = 1;
    whiteflashspeed = speed;
}

// Alpha rises by speed × speedfactor until it passes the target, is clamped there and turns to
// falling. Below 0 it is clamped, the flash stops and the sprite hides. For example, target 0.8 at
// speed 0.1 rises for about 8 frames, then falls for about 8.
void dowhiteflash() {
    if (whiteflashdirection == 0) {
        return;
    }
    const int entity = gui_getobjectentity(gui_whiteout);
    // With no sprite yet, the flash state is left as it is, so the flash resumes once the sprite
    // exists.
    if (entity == 0) {
        return;
    }
    zk::ShowEntity(entity);
    whiteflashalpha += static_cast<float>(whiteflashdirection) * whiteflashspeed * fl.speedfactor;
    if (whiteflashalpha > whiteflashtargetalpha) {
        whiteflashdirection = -1;
        whiteflashalpha = whiteflashtargetalpha;
    }
    if (whiteflashalpha < 0) {
        whiteflashalpha = 0;
        whiteflashdirection = 0;
    }
    zk::EntityAlpha(entity, whiteflashalpha);
    if (whiteflashalpha <= 0) {
        zk::HideEntity(entity);
    }
}

void stopwhiteflash() {
    whiteflashtargetalpha = 0;
    whiteflashalpha = 0;
    whiteflashdirection = 0;
    if (const int entity = gui_getobjectentity(gui_whiteout)) {
        zk::EntityAlpha(entity, 0);
        zk::HideEntity(entity);
    }
}

// The highest-numbered idle slot is taken; if all 100 are running, slot 1 is overwritten. Any
// other running fade of the same entity is then stopped, so the newest fade wins.
void fadengui(int entity, float from, float to, float change) {
    int slot = 1;
    for (int i = 100; i >= 1; --i) {
        if (!nguiquads[i].running) {
            slot = i;
            break;
        }
    }
    for (int i = 1; i <= 100; ++i) {
        if (i != slot && nguiquads[i].running && nguiquads[i].entity == entity) {
            nguiquads[i].running = 0;
        }
    }
    nguiquads[slot].entity = entity;
    nguiquads[slot].alpha = from;
    nguiquads[slot].target = to;
    nguiquads[slot].change = change;
    nguiquads[slot].running = 1;
}

void dongui() {
    doscoreflyups();
    for (int i = 1; i <= 100; ++i) {
        nguitype& quad = nguiquads[i];
        if (!quad.running || quad.entity == 0) {
            continue;
        }
        zk::ShowEntity(quad.entity);
        quad.alpha += quad.change * fl.speedfactor;
        // A fade ends once alpha overshoots its target in the direction of change. For example,
        // fading 1→0 at -0.25 reaches 0, then -0.25, which snaps to 0 and hides the entity.
        const bool passed = quad.change < 0 ? quad.alpha < quad.target : quad.alpha > quad.target;
        if (passed) {
            quad.running = 0;
            quad.alpha = quad.target;
            if (quad.target <= 0) {
                zk::HideEntity(quad.entity);
            }
        }
        if (quad.alpha <= 0) {
            zk::HideEntity(quad.entity);
        }
        zk::EntityAlpha(quad.entity, quad.alpha);
    }
}

// Fades stop where they are: each entity keeps its current alpha and visibility.
void stopngui() {
    for (int i = 1; i <= 100; ++i) {
        nguiquads[i].running = 0;
    }
}

}  // namespace game
