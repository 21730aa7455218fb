// The HUD's objects and its play frame: `loadhud` builds every HUD object once in GUI group 1 and
// hides them; `dohud` shows what the moment allows (nothing but the FPS counter under a menu or in a
// cut-scene), glides the life bar, fills the charge bar, blinks the bonus icons, runs the speech and
// narration lines, writes score, cash and frame rate, and draws the radar.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/actors.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/hud_messages.h"
#include "game/menus.h"
#include "game/ngui.h"
#include "game/radar.h"
#include "game/texture_bounds.h"
#include "game/weapons.h"
#include "zk/zk.h"

namespace game {

namespace {

constexpr int hudgroup = 1;
constexpr float lifebarlength = 124;  // pixels at full value; the charge bar has the same length
constexpr float barthickness = 8;
constexpr float lifeglide = 0.5f;        // percentage points per tick
constexpr float bonusblinkticks = 300;   // a bonus icon blinks during its last 300 ticks
constexpr float bonusblinkstep = 0.05f;  // alpha per tick while blinking
constexpr int chargemount = 6;           // the player's secondary weapon

// A sprite painted with a fresh brush: colour, texture (when it loaded), alpha and FX. The HUD's frames
// and the radar are large pictures that are mostly transparent: the sprite covers only the part of the
// picture that shows, in the same place, so far fewer pixels are blended.
int makesprite(float x, float y, float width, float height, const char* file, int flags, int red, int green, int blue,
               float alpha, int fx) {
    const int texture = file != nullptr ? zk::LoadTexture(file, flags) : 0;
    const cellcrop c = cropcell(texture, false, 0, 0, 1, 1);
    const int object = gui_createsprite(x + c.left * width, y + c.top * height, (c.right - c.left) * width,
                                        (c.bottom - c.top) * height, c.uleft, c.vtop, c.uright, c.vbottom, 0);
    if (const int entity = gui_getobjectentity(object)) {
        const int brush = zk::CreateBrush(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
        if (texture != 0) {
            zk::BrushTexture(brush, texture);
        }
        zk::BrushAlpha(brush, alpha);
        zk::BrushFX(brush, fx);
        zk::PaintEntity(entity, brush);
        zk::FreeBrush(brush);
    }
    return object;
}

// A sprite textured straight on its entity with an entity FX (the damage light and the bonus icons).
int maketexturedsprite(float x, float y, float width, float height, const char* file, int flags, int fx) {
    const int object = gui_createsprite(x, y, width, height, 0, 0, 1, 1, 0);
    if (const int entity = gui_getobjectentity(object)) {
        if (const int texture = zk::LoadTexture(file, flags)) {
            zk::EntityTexture(entity, texture);
        }
        zk::EntityFX(entity, fx);
    }
    return object;
}

int maketext(float x, float y, int brush, float height, int centrex, int centrey, float wrap, const char* text = "") {
    gui_current_brush = brush;
    gui_setfontheight(height);
    return gui_createtext(x, y, text, centrex, centrey, wrap);
}

void colour(int object, int red, int green, int blue) {
    if (const int entity = gui_getobjectentity(object)) {
        zk::EntityColor(entity, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
    }
}

void setshown(int object, bool shown) {
    if (const int entity = gui_getobjectentity(object)) {
        if (shown) {
            zk::ShowEntity(entity);
        } else {
            zk::HideEntity(entity);
        }
    }
}

bool playerexists() { return playernum >= 1 && playernum <= maxactors && actors[playernum].inuse == 1; }

// Steps a bonus icon's blink: steady while its timer exceeds 300 ticks, blinking during the last 300,
// off when the timer has run out.
void dobonusicon(bonusflasher& f, float timer, int object) {
    if (timer <= 0) {
        f.alpha = 0;
    } else {
        f.alpha += static_cast<float>(f.direction) * bonusblinkstep * fl.speedfactor;
        if (f.alpha < 0) {
            f.direction = 1;
            f.alpha = 0;
        }
        if (f.alpha > 1) {
            f.direction = -1;
            f.alpha = 1;
        }
        if (timer > bonusblinkticks) {
            f.alpha = 1;
        } else if (f.direction == 0) {
            f.direction = -1;
        }
    }
    if (const int entity = gui_getobjectentity(object)) {
        zk::EntityAlpha(entity, f.alpha);
    }
}

void dochargebar() {
    const weaponmount& mount = actormounts[std::clamp(playernum, 0, maxactors)][chargemount];
    float ratio = mount.chargeticks > 0 ? mount.chargecounter / mount.chargeticks : 1.0f;
    ratio = std::clamp(ratio, 0.01f, 1.0f);
    gui_positionobject(gui_chargebar, 56, 38);
    gui_scaleobject(gui_chargebar, lifebarlength * ratio, barthickness);
    if (ratio >= 1) {
        colour(gui_chargebar, 255, 255, 55);
    } else {
        colour(gui_chargebar, 85, 85, 255);
    }
}

void doplayerreadouts() {
    gui_setstring(gui_playerscore, std::to_string(player.score));
    gui_setstring(gui_playercash, "$" + std::to_string(player.cash));
    gui_setstring(gui_fpstext, "FPS: " + floattext(fl.fps));

    const ship& s = ships[playernum];
    const float full = s.maxhull + s.maxshield;
    const float target = full > 0 ? std::round((s.hull + std::max(s.shield, 0.0f)) / full * 100) : 0.0f;
    const float step = lifeglide * fl.speedfactor;
    if (lifebarvalue < target) {
        lifebarvalue = std::min(lifebarvalue + step, target);
    } else if (lifebarvalue > target) {
        lifebarvalue = std::max(lifebarvalue - step, target);
    }
    const float v = lifebarvalue / 100;
    gui_setvalue(gui_lifebar, v);
    const float light = std::clamp(v, 0.0f, 1.0f);  // a hull above its maximum stays green
    colour(gui_damageindicator, static_cast<int>(255 - 170 * light), static_cast<int>(85 + 170 * light), 85);
}

}  // namespace

void loadhud() {
    forgettexturebounds();  // what was read of textures of an earlier display no longer holds
    const int group = gui_current_group;
    const int brush = gui_current_brush;
    gui_setgroup(hudgroup);

    gui_hudgraphicradar = makesprite(395, 235, 320, 320, "gfx/radar.png", 51, 0, 0, 25, 0.5f, 9);
    gui_objectorder(gui_hudgraphicradar, 1);
    gui_damageindicator = maketexturedsprite(6, 9, 40, 40, "gfx/damageindicator.png", 51, 1);
    loadradar();

    gui_playerscore = maketext(550, 11, brushgreen, 9, 0, 0, 0);
    colour(gui_playerscore, 255, 255, 255);
    gui_playercash = maketext(550, 35, brushgreen, 9, 0, 0, 0);
    colour(gui_playercash, 255, 255, 255);

    gui_lifebar = gui_createdatabar(56, 14, barthickness, lifebarlength, 255, 35, 35, 35, 255, 35, 1, 0, 0);
    if (const int entity = gui_getobjectentity(gui_lifebar)) {
        const int bar = zk::CreateBrush(255, 255, 255);
        if (const int texture = zk::LoadTexture("gfx/loadbar.bmp", 1)) {
            zk::BrushTexture(bar, texture);
        }
        zk::BrushFX(bar, 9);
        zk::PaintEntity(entity, bar);
        zk::FreeBrush(bar);
        gui_setvalue(gui_lifebar, 1, 1);  // painting reset the bar's colour
    }
    gui_objectorder(gui_lifebar, 0);

    gui_chargebar = gui_createsprite(56, 38, lifebarlength, barthickness, 0, 0, 1, 1, 0);
    if (const int entity = gui_getobjectentity(gui_chargebar)) {
        if (brushmain != 0) {
            zk::PaintEntity(entity, brushmain);
        }
    }

    gui_doublefire = maketexturedsprite(10, 65, 30, 30, "gfx/doublefire.png", 3, 49);
    gui_rapidfire = maketexturedsprite(40, 65, 30, 30, "gfx/fastfire.png", 3, 49);
    gui_invulnerability = maketexturedsprite(80, 65, 30, 30, "gfx/invulnerability.png", 3, 49);
    for (const int icon : {gui_doublefire, gui_rapidfire, gui_invulnerability}) {
        gui_objectorder(icon, 1);
    }

    gui_hudbox2 = makesprite(-58, -130, 320, 320, "gfx/hudtopleft.png", 51, 255, 255, 255, 1, 51);
    gui_objectorder(gui_hudbox2, 1);
    gui_hudbox = makesprite(406, -130, 320, 320, "gfx/hudrighttop.png", 51, 255, 255, 255, 1, 51);
    gui_objectorder(gui_hudbox, -1);

    gui_mission = maketext(320, 10, brushgreen, 10, 1, 0, 0);

    loadhudmessages();

    gui_skiptext = maketext(320, 300, brushgreen, 10, 1, 0, 450, "Press Space Bar to Skip");
    gui_fpstext = maketext(550, 0, brushmain, 8, 0, 0, 450);
    gui_gamestatustext = maketext(320, 200, brushmain, 25, 1, 1, 450);
    colour(gui_gamestatustext, 50, 255, 50);

    gui_hidegroup(hudgroup);
    gui_setgroup(group);
    gui_current_brush = brush;
}

void dohud() {
    // Skip hint: while the player's parked ship runs its scripted intro and no menu is up.
    skiptext = 0;
    setshown(gui_skiptext, false);
    if (playerexists() && currentmenu == 0 && actors[playernum].parked == 1) {
        skiptext = 1;
        setshown(gui_skiptext, true);
    }

    // The HUD shows over the battle only: under a menu (but the statistics) and in a cut-scene only the
    // FPS counter stays. Capital ships have no charge bar.
    const bool battle = (currentmenu == 0 || currentmenu == 13) && missioncutscene != 1;
    setshown(gui_fpstext, true);
    for (const int object :
         {gui_lifebar, gui_chargebar, gui_hudbox, gui_hudbox2, gui_damageindicator, gui_playerscore, gui_playercash,
          gui_hudgraphicradar, gui_doublefire, gui_rapidfire, gui_invulnerability, gui_mission}) {
        setshown(object, battle);
    }
    if (player.kind > 0) {
        setshown(gui_chargebar, false);
    }

    dochargebar();

    dobonusicon(bonusflashers[1], player.invulnerable, gui_invulnerability);
    dobonusicon(bonusflashers[2], player.doublefire, gui_doublefire);
    dobonusicon(bonusflashers[3], player.fasterfire, gui_rapidfire);

    dohudmessages();

    if (playerexists()) {
        doplayerreadouts();
        doradar();
    }
}

}  // namespace game
