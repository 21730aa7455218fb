// Menu machinery: builds the menus' GUI objects, switches and fades menus, steers the pointer with the
// mouse, keyboard or joystick, highlights and clicks items once per press, and runs the name entry.
#include "game/menus.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/actors.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/menu_catalogue.h"
#include "game/ngui.h"
#include "zk/zk.h"

namespace game {

namespace {

// Key code polled by dotextinput for deleting the last entered character, one deletion per press.
constexpr int keybackspace = 14;

// GUI group the pointer sprite is created in; loadmenu switches to aftermenusgroup once every menu
// object exists, so later objects land in a separate group.
constexpr int pointergroup = 666;
constexpr int aftermenusgroup = 234;
// More negative orders draw further in front: the pointer at -100502 stays in front even of a
// pop-up's texts, which reach -100021 - 100 = -100121.
constexpr int pointerorder = -100502;
constexpr int panelorder = -99998;
constexpr int textorder = -100021;
constexpr int boxorder = -100020;
constexpr int pictureorder = -99999;
constexpr int popuporder = 100;  // pop-ups draw this much further in front

constexpr int invisiblebox = 50;  // the menu texture of plain text buttons
constexpr int shopmenu = 15;      // its boxes keep their texture colours

// Where an item's box sits, as an offset from the menu centre. A plain text button's box is invisible
// and only its click area: it is centred on the drawn text, since the boxes' own offsets put many of
// them up to a whole line above or beside their texts, where a click would pick a button it is not on.
// A drawn box (a texture of its own) stays where it is drawn.
struct boxoffset {
    float x;
    float y;
};

// The click area is recentred only when all of these hold: the texture is the invisible one, the
// text is shown and not empty, and both centring flags are nonzero. For example, a centred "Back"
// button with texture 50 takes its text's offset, while a checkbox texture keeps
// itemboxx/itemboxy.
boxoffset itemboxoffset(const menu& mn, int n) {
    if (mn.itemboxtexture[n] == invisiblebox && mn.itemshown[n] && !mn.itemtext[n].empty() && mn.itemcentrex[n] != 0 &&
        mn.itemcentrey[n] != 0) {
        return {mn.itemx[n], mn.itemy[n]};
    }
    return {mn.itemboxx[n], mn.itemboxy[n]};
}

// An opening panel stops at 0.9. At 0.045 per tick it passes that after 21 ticks at speed 1, and
// the content reaches 1 after 20 ticks at 0.05.
constexpr float panelfullalpha = 0.9f;
constexpr float panelfadestep = 0.045f;
constexpr float contentfadestep = 0.05f;
// Ticks without pointer movement before attract mode hides the current menu.
constexpr float attractticks = 600;
// At a graphics width of 1024 this is 0.017578125 * 1024 = 18 pixels per tick at force 1, and 36
// at the maximum force of 2.
constexpr float keyboardstep = 0.017578125f;  // of the graphics width per tick at force 1

// The texture last given to each button box, so that unchanged boxes are not retextured every frame.
int appliedboxtexture[maxmenus + 1][maxmenuitems + 1] = {};
// The pointer position of the previous frame, for telling mouse movement from keyboard steering.
int lastmousex = -1;
int lastmousey = -1;

// A menu number is usable only inside 1 ... maxmenus and with a definition; 0 means no menu is
// open.
bool validmenu(int m) { return m >= 1 && m <= maxmenus && menus[m].defined; }
bool validitem(int n) { return n >= 1 && n <= maxmenuitems; }

// These wrappers act only when the GUI object has a nonzero entity, so item and picture slots that
// were never created can be passed without checks.
void setalpha(int object, float alpha) {
    if (const int entity = gui_getobjectentity(object)) {
        zk::EntityAlpha(entity, alpha);
    }
}
void show(int object) {
    if (const int entity = gui_getobjectentity(object)) {
        zk::ShowEntity(entity);
    }
}
void hide(int object) {
    if (const int entity = gui_getobjectentity(object)) {
        zk::HideEntity(entity);
    }
}
void colour(int object, float red, float green, float blue) {
    if (const int entity = gui_getobjectentity(object)) {
        zk::EntityColor(entity, red, green, blue);
    }
}

// Moves a value towards a target by at most step.
float approach(float value, float target, float step) {
    if (value < target) {
        return std::min(value + step, target);
    }
    return std::max(value - step, target);
}

int loadmenutexture(const std::string& file, int flags) { return zk::LoadTexture(file, flags); }

// Texture changes skip a texture that failed to load, which leaves the quad blank.
void rotatetexture(int texture, float angle) {
    if (texture != 0) {
        zk::RotateTexture(texture, angle);
    }
}
void scaletexture(int texture, float u, float v) {
    if (texture != 0) {
        zk::ScaleTexture(texture, u, v);
    }
}
void applytexture(int entity, int texture) {
    if (entity != 0 && texture != 0) {
        zk::EntityTexture(entity, texture);
    }
}

// Picture alphas are zeroed as well as hidden, so the next opening fades them in from 0.
void hidemenuobjects(menu& mn) {
    hide(mn.panel);
    for (int n = 1; n <= maxmenuitems; ++n) {
        hide(mn.itemobject[n]);
        hide(mn.itembox[n]);
    }
    for (int p = 1; p <= maxmenupictures; ++p) {
        mn.picturealpha[p] = 0;
        hide(mn.picture[p]);
    }
}

// Mouse button 1 and joystick button 1 always count as a click; Z, Enter and Space count only
// while nokeys is false.
bool keyclickdown() {
    if (zk::MouseDown(1) || zk::JoyDown(1)) {
        return true;
    }
    return !nokeys && (zk::KeyDown(keyz) || zk::KeyDown(keyenter) || zk::KeyDown(keyspace));
}

}  // namespace

// Must run before loadmenu, which loads slots 1 ... 50 from these names and flags. Every slot
// starts as the blank texture with flag 4. Slot 1 then gets flag 0, slots 2 and 3 get a new file
// but keep flag 4, and slot 50, the invisible button box, stays blank with flag 4.
void menutexturedefinitions() {
    for (int i = 1; i <= 49; ++i) {
        menutexture[i] = "gfx/blank.bmp";
        menutextureflags[i] = 4;
    }
    menutexture[1] = "gfx/blank.bmp";
    menutextureflags[1] = 0;
    menutexture[2] = "gfx/pbar.bmp";
    menutexture[3] = "gfx/pbar.bmp";
    // Picture slots that share flag 51; any slot not listed keeps the blank default.
    const struct {
        int index;
        const char* file;
    } pictures[] = {{5, "gfx/mapbutton.png"},      {6, "gfx/mapbutton2.png"},     {7, "gfx/box.png"},
                    {8, "gfx/boxchecked.png"},     {9, "gfx/logo1.png"},          {16, "gfx/mappointer.png"},
                    {33, "gfx/mapbuttongrey.png"}, {34, "gfx/mapbutton2grey.png"}};
    for (const auto& picture : pictures) {
        menutexture[picture.index] = picture.file;
        menutextureflags[picture.index] = 51;
    }
    menutexture[50] = "gfx/blank.bmp";
    menutextureflags[50] = 4;
}

// Needs the menus defined and menutexturedefinitions run first. It loads the pointer and panel
// textures and builds the frame textures 51 ... 62 from three files. It loads slots 1 ... 50,
// fills the automatic frames, and then creates each defined menu's panel, item texts, item boxes
// and pictures, all hidden until changemenu shows them.
void loadmenu() {
    menupointertexture = loadmenutexture("gfx/menu/mouse.png", 3);
    menupaneltexture = loadmenutexture("gfx/menu/menutex.bmp", 1);

    const std::string border = "gfx/menu/menuborder.png";
    const std::string corner = "gfx/menu/menucorner.png";
    const std::string special = "gfx/menu/menuborderspecial.png";
    // Slots 51 ... 58 are the frame's edges and corners: one border image rotated by 0, 90, 180 or
    // 270 degrees, and one corner image scaled by -1 on u, v or both. The pieces are taken from
    // autobordermenu.
    menutextures[51] = loadmenutexture(border, 19);
    menutextures[52] = loadmenutexture(border, 3);
    rotatetexture(menutextures[52], 90);
    menutextures[53] = loadmenutexture(corner, 3);
    menutextures[54] = loadmenutexture(corner, 3);
    scaletexture(menutextures[54], -1, 1);
    menutextures[55] = loadmenutexture(corner, 3);
    scaletexture(menutextures[55], -1, -1);
    menutextures[56] = loadmenutexture(corner, 3);
    scaletexture(menutextures[56], 1, -1);
    menutextures[57] = loadmenutexture(border, 3);
    rotatetexture(menutextures[57], 180);
    menutextures[58] = loadmenutexture(border, 19);
    rotatetexture(menutextures[58], 270);
    // Slots 59 ... 62 hold the special mid-edge piece at 0, 90, 180 and 270 degrees.
    for (int i = 0; i < 4; ++i) {
        menutextures[59 + i] = loadmenutexture(special, 3);
        if (i > 0) {
            rotatetexture(menutextures[59 + i], 90.0f * static_cast<float>(i));
        }
    }
    // An empty slot name falls back to the blank texture, so every slot 1 ... 50 is loaded from
    // some file.
    for (int i = 1; i <= 50; ++i) {
        if (menutexture[i].empty()) {
            menutexture[i] = "gfx/blank.bmp";
            menutextureflags[i] = 4;
        }
        menutextures[i] = loadmenutexture(menutexture[i], menutextureflags[i]);
    }

    // Must come before the creation loop below, because it fills picture slots 101 ... 112, which
    // that loop turns into sprites.
    autobordermenu();

    // The pointer is created before the menus and stays hidden until domenu shows it while a menu
    // is current.
    gui_setgroup(pointergroup);
    menumouse = gui_createsprite(0, 0, 60, 60, 0, 0, 1, 1, 1);
    const int pointer = gui_getobjectentity(menumouse);
    zk::EntityOrder(pointer, pointerorder);
    zk::EntityFX(pointer, 35);
    applytexture(pointer, menupointertexture);
    zk::HideEntity(pointer);

    // The current brush is replaced by brushmain while menu objects are made and restored at the
    // end.
    const int brush = gui_current_brush;
    gui_current_brush = brushmain;
    for (int m = 1; m <= maxmenus; ++m) {
        menu& mn = menus[m];
        if (!mn.defined) {
            continue;
        }
        // A pop-up with popup 1 lifts its panel, texts, boxes and pictures 100 order steps in
        // front of the ordinary menus.
        const int lift = popuporder * mn.popup;
        // The panel texture repeats once per 20 units: a 300 by 200 panel tiles it 15 by 10 times.
        mn.panel = gui_createsprite(mn.x, mn.y, mn.width, mn.height, 0, 0, mn.width / 20, mn.height / 20, 1);
        const int panel = gui_getobjectentity(mn.panel);
        applytexture(panel, menupaneltexture);
        zk::EntityColor(panel, 255, 255, 255);
        zk::EntityFX(panel, 1);
        zk::EntityOrder(panel, panelorder - lift);
        zk::HideEntity(panel);

        for (int n = 1; n <= maxmenuitems; ++n) {
            if (mn.itemshown[n]) {
                gui_setfontheight(static_cast<float>(mn.itemfontheight[n]));
                mn.itemobject[n] =
                    gui_createtext(mn.x + mn.itemx[n], mn.y + mn.itemy[n], mn.itemtext[n], mn.itemcentrex[n],
                                   mn.itemcentrey[n], static_cast<float>(mn.itemwrap[n]));
                const int text = gui_getobjectentity(mn.itemobject[n]);
                zk::EntityOrder(text, textorder - lift);
                zk::HideEntity(text);
            }
            // Boxes of the shop keep their texture colours; every other menu's box starts at grey
            // 128 and is brightened on hover by updatemenu.
            if (mn.itemhasbox[n]) {
                const boxoffset offset = itemboxoffset(mn, n);
                mn.itembox[n] = gui_createsprite(mn.x + offset.x, mn.y + offset.y, mn.itemboxwidth[n],
                                                 mn.itemboxheight[n], 0, 0, 1, 1, 1);
                const int box = gui_getobjectentity(mn.itembox[n]);
                zk::EntityBlend(box, 1);
                zk::PaintEntity(box, brushmain);
                if (m != shopmenu) {
                    zk::EntityColor(box, 128, 128, 128);
                }
                zk::EntityFX(box, 33);
                // The texture number is clamped to 0 ... 100 before it indexes menutextures.
                const int texture = std::clamp(mn.itemboxtexture[n], 0, 100);
                applytexture(box, menutextures[texture]);
                // Recorded so that updatemenu retextures a box only when itemboxtexture changes.
                appliedboxtexture[m][n] = texture;
                zk::EntityOrder(box, boxorder - lift);
                zk::HideEntity(box);
            }
        }
        for (int p = 1; p <= maxmenupictures; ++p) {
            if (!mn.pictureshown[p]) {
                continue;
            }
            // A positive tile repeats the texture every tile units, so a 200-unit frame edge with
            // tile 10 repeats it 20 times; a tile of 0 stretches it once.
            const float tile = mn.picturetile[p];
            const float urepeat = tile > 0 ? mn.picturewidth[p] / tile : 1;
            const float vrepeat = tile > 0 ? mn.pictureheight[p] / tile : 1;
            mn.picture[p] = gui_createsprite(mn.picturex[p], mn.picturey[p], mn.picturewidth[p], mn.pictureheight[p], 0,
                                             0, urepeat, vrepeat, 1);
            const int sprite = gui_getobjectentity(mn.picture[p]);
            // Higher picture numbers draw further in front, so the automatic frame pieces (101 ...
            // 112) lie over a menu's own pictures.
            zk::EntityOrder(sprite, pictureorder - p - lift);
            zk::EntityBlend(sprite, 2);
            zk::PaintEntity(sprite, brushmain);
            zk::EntityColor(sprite, 255, 255, 255);
            zk::EntityFX(sprite, 49);
            applytexture(sprite, menutextures[std::clamp(mn.picturetexture[p], 0, 100)]);
            zk::HideEntity(sprite);
        }
    }
    // The shop's level bars lie on their frames; equal orders draw in creation order, and the frames
    // (higher item numbers) are made later, so the bars are lifted one step in front.
    for (int k = 1; k <= 8; ++k) {
        // The bars are shop items 18 ... 25, one for each upgrade row.
        gui_objectorder(menus[shopmenu].itembox[k + 17], boxorder - 1);
    }
    gui_current_brush = brush;
    // GUI objects created after the menus go into group 234.
    gui_setgroup(aftermenusgroup);
}

// Only defined menus with autoframe set are changed. Picture slots 101 ... 112 are overwritten
// with four edges, four corners and, on sides longer than 140, mid-edge pieces 5 units outside.
// For a 300 by 200 menu at (400, 300), the right edge sits at x 550 with height 190, and the
// top-right corner sits at (550, 200).
void autobordermenu() {
    const float w = autoborderwidth;
    for (int m = 1; m <= maxmenus; ++m) {
        menu& mn = menus[m];
        if (!mn.defined || !mn.autoframe) {
            continue;
        }
        auto piece = [&](int p, int texture, float x, float y, float width, float height) {
            mn.pictureshown[p] = 1;
            mn.picturetexture[p] = texture;
            mn.picturex[p] = x;
            mn.picturey[p] = y;
            mn.picturewidth[p] = width;
            mn.pictureheight[p] = height;
            mn.picturetile[p] = w;
            mn.picturefullalpha[p] = 1;
        };
        const float x = mn.x;
        const float y = mn.y;
        const float hw = mn.width / 2;
        const float hh = mn.height / 2;
        piece(101, 51, x + hw, y, w, mn.height - 20 + 10);
        piece(102, 58, x, y + hh, mn.width - 20 + 10, w);
        piece(103, 57, x - hw, y, w, mn.height - 20 + 10);
        piece(104, 52, x, y - hh, mn.width - 20 + 10, w);
        piece(105, 53, x + hw, y - hh, w, w);
        piece(106, 54, x - hw, y - hh, w, w);
        piece(107, 56, x + hw, y + hh, w, w);
        piece(108, 55, x - hw, y + hh, w, w);
        if (mn.height > 140) {
            piece(109, 59, x + hw + 5, y, w, w);
            piece(110, 61, x - hw - 5, y, w, w);
        }
        if (mn.width > 140) {
            piece(111, 62, x, y + hh + 5, w, w);
            piece(112, 60, x, y - hh - 5, w, w);
        }
    }
}

// The target n is clamped to 0 ... maxmenus, and an undefined target is ignored. Opening a
// non-pop-up closes the current menu: with a negative closedelay it is hidden at once, otherwise
// it fades out after closedelay ticks. Opening a pop-up leaves the menu beneath it visible.
void changemenu(int n, float closedelay, float opendelay) {
    n = std::clamp(n, 0, maxmenus);
    if (n > 0 && !menus[n].defined) {
        return;
    }
    stopwhiteflash();
    // The text scroll is kept when switching to no menu, menu 1 or menu 13.
    if (n > 1 && n != 13) {
        resettextscroll();
    }
    // Typed text and the hovered item do not carry over into the new menu.
    clearinputbuffer();
    currentmouseover = 0;

    if (validmenu(currentmenu) && !menus[n].popup) {
        menu& old = menus[currentmenu];
        if (closedelay < 0) {
            old.panelalpha = 0;
            old.contentalpha = 0;
            old.delay = 0;
            old.direction = 0;
            hidemenuobjects(old);
        } else {
            old.direction = -1;
            old.delay = closedelay;
        }
    }

    // A menu that freezes the game stops the player's engine sound and lets go of held controls:
    // the frozen frames would otherwise keep the thruster looping.
    if (n > 0 && menus[n].freezegame != 0) {
        resetplayercontrols();
    }

    // When the current menu is a pop-up, the menu under it is still shown, so only currentmenu
    // changes and nothing is faded in again.
    const bool overpopup = validmenu(currentmenu) && menus[currentmenu].popup;
    if (n > 0 && !overpopup) {
        menu& mn = menus[n];
        show(mn.panel);
        mn.panelalpha = 0;
        mn.contentalpha = 0;
        mn.direction = 1;
        mn.delay = opendelay;
        setalpha(mn.panel, 0);
        for (int i = 1; i <= maxmenuitems; ++i) {
            // Initial colours: labels are white with white boxes, disabled items are red (255, 50,
            // 50), and the rest are cream (255, 255, 200) with boxes at grey 128.
            float grey = 128;
            if (mn.itemshown[i]) {
                if (mn.itemlabel[i]) {
                    mn.itemred[i] = mn.itemgreen[i] = mn.itemblue[i] = 255;
                    grey = 255;
                } else if (mn.itemdisabled[i]) {
                    mn.itemred[i] = 255;
                    mn.itemgreen[i] = 50;
                    mn.itemblue[i] = 50;
                } else {
                    mn.itemred[i] = 255;
                    mn.itemgreen[i] = 255;
                    mn.itemblue[i] = 200;
                }
                setalpha(mn.itemobject[i], 0);
                colour(mn.itemobject[i], mn.itemred[i], mn.itemgreen[i], mn.itemblue[i]);
                show(mn.itemobject[i]);
            }
            if (mn.itemhasbox[i]) {
                mn.itemboxred[i] = mn.itemboxgreen[i] = mn.itemboxblue[i] = grey;
                setalpha(mn.itembox[i], 0);
                if (n != shopmenu) {
                    colour(mn.itembox[i], grey, grey, grey);
                }
                show(mn.itembox[i]);
            }
        }
        for (int p = 1; p <= maxmenupictures; ++p) {
            if (mn.pictureshown[p]) {
                mn.picturealpha[p] = 0;
                setalpha(mn.picture[p], 0);
                show(mn.picture[p]);
            }
        }
    }
    // currentmenu is set last, because the closing code above reads the previous menu through it.
    currentmenu = n;
}

// Called every frame for each defined menu. It counts the opening delay down in speed units, then
// fades the panel, content and pictures in the direction set by changemenu. It snaps to full alpha
// on opening and hides everything on closing. It then pushes every shown object's alpha, colour,
// text, position and size to the GUI.
void updatemenu(int m) {
    if (!validmenu(m)) {
        return;
    }
    menu& mn = menus[m];
    // A hidden menu that is not moving has nothing to show; its objects stay hidden.
    if (m != currentmenu && mn.direction == 0 && mn.panelalpha <= 0) {
        return;
    }
    const float speed = fl.speedfactor;
    bool fading = true;
    // A delay holds the menu unchanged; fading starts on the frame the delay reaches 0 or below.
    if (mn.delay > 0) {
        mn.delay -= speed;
        fading = mn.delay <= 0;
    }
    if (fading && mn.direction != 0) {
        mn.panelalpha += static_cast<float>(mn.direction) * panelfadestep * speed;
        mn.contentalpha += static_cast<float>(mn.direction) * contentfadestep * speed;
        if (mn.direction < 0 && mn.panelalpha < 0) {
            mn.panelalpha = 0;
            mn.contentalpha = 0;
            mn.direction = 0;
            hidemenuobjects(mn);
            return;
        }
        if (mn.direction > 0 && mn.panelalpha > panelfullalpha) {
            mn.panelalpha = panelfullalpha;
            mn.contentalpha = 1;
            mn.direction = 0;
            for (int p = 1; p <= maxmenupictures; ++p) {
                mn.picturealpha[p] = mn.picturefullalpha[p];
            }
        }
    }
    mn.contentalpha = std::clamp(mn.contentalpha, 0.0f, 1.0f);

    for (int p = 1; p <= maxmenupictures; ++p) {
        if (!mn.pictureshown[p] || mn.picture[p] == 0) {
            continue;
        }
        if (fading && mn.direction != 0) {
            // Pictures fade by a twentieth of their full alpha per tick. On closing, a picture is
            // hidden once its alpha falls below 0.1, before the panel has gone.
            mn.picturealpha[p] += static_cast<float>(mn.direction) * speed * mn.picturefullalpha[p] / 20;
            if (mn.direction < 0 && mn.picturealpha[p] < 0.1f) {
                mn.picturealpha[p] = 0;
                hide(mn.picture[p]);
            }
            if (mn.direction > 0 && mn.picturealpha[p] > mn.picturefullalpha[p]) {
                mn.picturealpha[p] = mn.picturefullalpha[p];
            }
        }
        setalpha(mn.picture[p], mn.picturealpha[p]);
        gui_positionobject(mn.picture[p], mn.picturex[p], mn.picturey[p]);
        gui_scaleobject(mn.picture[p], mn.picturewidth[p], mn.pictureheight[p]);
    }

    setalpha(mn.panel, mn.panelalpha);
    gui_positionobject(mn.panel, mn.x, mn.y);
    gui_scaleobject(mn.panel, mn.width, mn.height);

    // The glow speeds are chosen so that red 255 -> 50 at 10.25 and blue 200 -> 50 at 7.5 each
    // take 20 ticks; a box grey of 128 -> 255 at 6.4 also takes about 20 ticks.
    const float tick = speed;
    for (int n = 1; n <= maxmenuitems; ++n) {
        const bool hovered = m == currentmenu && n == currentmouseover;
        const bool glows = !mn.itemlabel[n] && !mn.itemdisabled[n];
        if (mn.itemshown[n] && mn.itemobject[n] != 0) {
            if (glows) {
                // Green while under the pointer, back to cream otherwise.
                if (hovered) {
                    mn.itemred[n] = approach(mn.itemred[n], 50, 10.25f * tick);
                    mn.itemblue[n] = approach(mn.itemblue[n], 50, 7.5f * tick);
                } else {
                    mn.itemred[n] = approach(mn.itemred[n], 255, 10.25f * tick);
                    mn.itemblue[n] = approach(mn.itemblue[n], 200, 7.5f * tick);
                }
                mn.itemgreen[n] = 255;
            } else if (mn.itemdisabled[n] && !mn.itemlabel[n]) {
                mn.itemred[n] = 255;
                mn.itemgreen[n] = 50;
                mn.itemblue[n] = 50;
            }
            setalpha(mn.itemobject[n], mn.contentalpha);
            colour(mn.itemobject[n], mn.itemred[n], mn.itemgreen[n], mn.itemblue[n]);
            // The text is set again every frame, so texts changed by dospecialmenucode show on the
            // same frame.
            gui_setstring(mn.itemobject[n], mn.itemtext[n]);
            gui_positionobject(mn.itemobject[n], mn.x + mn.itemx[n], mn.y + mn.itemy[n]);
        }
        if (mn.itemhasbox[n] && mn.itembox[n] != 0) {
            // The box's red channel carries the grey level from frame to frame; all three channels
            // are kept equal.
            float grey = mn.itemboxred[n];
            if (glows) {
                grey = approach(grey, hovered ? 255.0f : 128.0f, 6.4f * tick);
            } else if (mn.itemdisabled[n] && !mn.itemlabel[n]) {
                grey = 128;
            }
            mn.itemboxred[n] = mn.itemboxgreen[n] = mn.itemboxblue[n] = grey;
            const int texture = std::clamp(mn.itemboxtexture[n], 0, 100);
            const int box = gui_getobjectentity(mn.itembox[n]);
            if (appliedboxtexture[m][n] != texture) {
                applytexture(box, menutextures[texture]);
                appliedboxtexture[m][n] = texture;
            }
            // A box with the blank masked texture draws no pixel, yet rasterising it costs as much as a
            // visible one; at alpha 0 the renderer skips it while it stays pickable for hovering.
            zk::EntityAlpha(box, texture == invisiblebox ? 0.0f : mn.contentalpha);
            if (m != shopmenu) {
                zk::EntityColor(box, grey, grey, grey);
            }
            const boxoffset offset = itemboxoffset(mn, n);
            gui_positionobject(mn.itembox[n], mn.x + offset.x, mn.y + offset.y);
            gui_scaleobject(mn.itembox[n], mn.itemboxwidth[n], mn.itemboxheight[n]);
        }
    }
}

// Runs once per frame. It places the pointer and steers it by keys or joystick. It runs every
// defined menu's special code and fade, applies attract mode, finds the hovered item, and fires at
// most one click event per press.
void domenu() {
    const float speed = fl.speedfactor;
    const int pointer = gui_getobjectentity(menumouse);
    const int mousex = zk::MouseX();
    const int mousey = zk::MouseY();
    const bool moved = lastmousex >= 0 && (mousex != lastmousex || mousey != lastmousey);
    lastmousex = mousex;
    lastmousey = mousey;

    if (currentmenu == 0) {
        if (pointer != 0) {
            zk::HideEntity(pointer);
        }
    } else {
        if (pointer != 0) {
            zk::ShowEntity(pointer);
        }
        gui_positionobject(menumouse, gui_projectedx(static_cast<float>(mousex)),
                           gui_projectedy(static_cast<float>(mousey)));
        if (moved) {
            nomousemovetime = 0;
            keyboardx = static_cast<float>(mousex);
            keyboardy = static_cast<float>(mousey);
        } else {
            // keyforcex/keyforcey come from calckeyforce. keyboardx/keyboardy keep the fractional
            // position between frames, because movekeyboard moves the real pointer to truncated
            // integers; they are resynced from the mouse only when the two differ by a whole pixel
            // or more.
            if (keyforcex != 0 || keyforcey != 0) {
                const float step = keyboardstep * static_cast<float>(zk::GraphicsWidth()) * speed;
                if (std::fabs(keyboardx - static_cast<float>(mousex)) >= 1 ||
                    std::fabs(keyboardy - static_cast<float>(mousey)) >= 1) {
                    keyboardx = static_cast<float>(mousex);
                    keyboardy = static_cast<float>(mousey);
                }
                movekeyboard(keyboardx + step * keyforcex, keyboardy + step * keyforcey);
                // The pointer just moved by movekeyboard is stored as the last position, so the
                // next frame does not take that move for mouse movement.
                lastmousex = zk::MouseX();
                lastmousey = zk::MouseY();
                // Steering with the keys or a joystick is activity too: the menu does not fade away
                // under a player who uses no mouse.
                nomousemovetime = 0;
            } else if (currentmenu == 2 || currentmenu == 6 || currentmenu == 12) {
                nomousemovetime += speed;
            }
        }
        // Placed again because movekeyboard may have moved the real pointer since the first
        // placement.
        gui_positionobject(menumouse, gui_projectedx(static_cast<float>(zk::MouseX())),
                           gui_projectedy(static_cast<float>(zk::MouseY())));
    }

    // Each menu's special code runs before its update, so texts and states it changes are drawn in
    // the same frame.
    for (int m = 1; m <= maxmenus; ++m) {
        if (menus[m].defined) {
            dospecialmenucode(m);
            updatemenu(m);
        }
    }

    // Attract mode: with the backdrop battle running and no pointer movement for a while, only the
    // battle is seen; the next movement brings the menu back through the normal update.
    if (validmenu(currentmenu)) {
        menu& mn = menus[currentmenu];
        // updatemenu sets the alphas again on every frame, so this blanking has to be repeated on
        // each idle frame. Once the pointer moves, nomousemovetime becomes 0 and the menu shows
        // again with no extra step.
        if (nomousemovetime > attractticks && playernum >= 1) {
            setalpha(mn.panel, 0);
            for (int n = 1; n <= maxmenuitems; ++n) {
                setalpha(mn.itemobject[n], 0);
                setalpha(mn.itembox[n], 0);
            }
            for (int p = 1; p <= maxmenupictures; ++p) {
                setalpha(mn.picture[p], 0);
            }
            setalpha(menumouse, 0);
        } else {
            setalpha(menumouse, 1);
        }
    }

    // Hover: the highest-numbered clickable item under the pointer.
    currentmouseover = 0;
    if (validmenu(currentmenu)) {
        const menu& mn = menus[currentmenu];
        for (int n = maxmenuitems; n >= 1; --n) {
            if (mn.itemlabel[n] || mn.itemdisabled[n] || mn.iteminert[n]) {
                continue;
            }
            if ((mn.itemshown[n] && gui_mouseover(mn.itemobject[n])) ||
                (mn.itemhasbox[n] && gui_mouseover(mn.itembox[n]))) {
                currentmouseover = n;
                break;
            }
        }
    }

    // Click: one event per press, never while a fade runs or the menu is still moving.
    const bool pressed = keyclickdown();
    // mouseisdown is set when an event fires and cleared only on release, so a held button fires
    // once. A press that starts off any item still fires when the pointer reaches one.
    if (mouseisdown && !pressed) {
        mouseisdown = 0;
    }
    if (pressed && !mouseisdown && fadingout == 0 && validmenu(currentmenu) && menus[currentmenu].direction == 0 &&
        currentmouseover > 0) {
        mouseisdown = 1;
        // The event string is copied before the call, so menuevent works on its own copy.
        const std::string event = menus[currentmenu].itemevent[currentmouseover];
        menuevent(event);
    }
}

// Each call handles at most one key. textbuffer holds one character per slot from 1, and
// textbufferchar is the next free slot. Backspace removes one character per press. Letters are
// uppercased; only A ... Z and space are accepted, and at most maximum characters are kept.
std::string dotextinput(int maximum, int cursor) {
    maximum = std::clamp(maximum, 0, 100);
    if (zk::KeyDown(keybackspace)) {
        if (!deldown) {
            deldown = 1;
            if (textbufferchar > 1) {
                --textbufferchar;
                textbuffer[textbufferchar].clear();
            }
        }
    } else {
        deldown = 0;
        const int key = zk::GetKey();
        const int upper = key > 0 && key < 256 ? std::toupper(key) : key;
        const bool letter = (upper >= 'A' && upper <= 'Z') || upper == ' ';
        // A key equal to the previous frame's key is refused, so a held key types once. Any frame
        // with no key resets lastkey to 0, which lets a double letter be typed by pressing it
        // twice.
        if (letter && key > 31 && upper != lastkey && textbufferchar < maximum + 1) {
            textbuffer[textbufferchar] = std::string(1, static_cast<char>(upper));
            ++textbufferchar;
        }
        lastkey = upper;
    }
    // With the buffer "A", " ", "B" and the cursor on, the text is "A B|". Spaces are trimmed from
    // both ends after the cursor is added, and an all-space text gives an empty string.
    std::string text;
    for (int i = 1; i <= maximum; ++i) {
        text += textbuffer[i];
    }
    if (cursor) {
        text += "|";
    }
    zk::FlushKeys();
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Empties all 100 slots and restarts entry at slot 1.
void clearinputbuffer() {
    for (int i = 1; i <= 100; ++i) {
        textbuffer[i].clear();
    }
    textbufferchar = 1;
}

// Arrow keys always count, WASD only while nokeys is false, and the joystick only when no key
// gives a direction. Each axis is clamped to -1 ... 1, so right plus D still counts as 1.
void calckeyforce() {
    float dx = static_cast<float>(zk::KeyDown(keyright) - zk::KeyDown(keyleft));
    float dy = static_cast<float>(zk::KeyDown(keydown) - zk::KeyDown(keyup));
    if (!nokeys) {
        dx += static_cast<float>(zk::KeyDown(keyd) - zk::KeyDown(keya));
        dy += static_cast<float>(zk::KeyDown(keys) - zk::KeyDown(keyw));
    }
    if (dx == 0 && dy == 0) {
        dx = static_cast<float>(zk::JoyXDir());
        dy = -static_cast<float>(zk::JoyYDir());
    }
    dx = std::clamp(dx, -1.0f, 1.0f);
    dy = std::clamp(dy, -1.0f, 1.0f);
    // Releasing an axis or reversing it drops its force to 0. A new push starts at 0.5 and then
    // grows by 0.05 per tick up to 2: held right, the force is 0.55 after the first tick and
    // reaches 2 after 30 ticks.
    auto push = [](float& force, float direction) {
        if (direction == 0 || force * direction < 0) {
            force = 0;
        }
        if (force == 0 && direction != 0) {
            force = direction * 0.5f;
        }
        force = std::clamp(force + direction * 0.05f * fl.speedfactor, -2.0f, 2.0f);
    };
    push(keyforcex, dx);
    push(keyforcey, dy);
}

// The position is kept inside the screen, 0 ... width - 1 and 0 ... height - 1. The float position
// is kept, and the system pointer is moved to its integer part.
void movekeyboard(float x, float y) {
    keyboardx = std::clamp(x, 0.0f, static_cast<float>(std::max(zk::GraphicsWidth() - 1, 0)));
    keyboardy = std::clamp(y, 0.0f, static_cast<float>(std::max(zk::GraphicsHeight() - 1, 0)));
    zk::MoveMouse(static_cast<int>(keyboardx), static_cast<int>(keyboardy));
}

// True only once the current menu has finished moving and its panel is at full alpha (0.9); during
// fades or with no menu it is false.
bool menuisready() {
    return validmenu(currentmenu) && menus[currentmenu].direction == 0 &&
           menus[currentmenu].panelalpha >= panelfullalpha;
}

// True from a click that fired an event until the button, key or joystick button is released.
bool menubuttonheld() { return mouseisdown != 0; }

int menuitemunderpointer() { return currentmouseover; }

// Returns an empty string for a menu or item number out of range.
std::string menuitemtext(int m, int n) {
    if (!validmenu(m) || !validitem(n)) {
        return {};
    }
    return menus[m].itemtext[n];
}

// An item with neither text nor box is hidden. An inert item whose text is empty and whose box is
// the invisible one is also hidden. Disabled, inert and label items are reported as disabled, and
// all others as enabled.
menuitemstatus menuitemstate(int m, int n) {
    if (!validmenu(m) || !validitem(n)) {
        return menuitemstatus::hidden;
    }
    const menu& mn = menus[m];
    const bool hastext = mn.itemshown[n] && !mn.itemtext[n].empty();
    const bool hasbox = mn.itemhasbox[n] && mn.itemboxtexture[n] != invisiblebox;
    if (!mn.itemshown[n] && !mn.itemhasbox[n]) {
        return menuitemstatus::hidden;
    }
    if (mn.iteminert[n] && !hastext && !hasbox) {
        return menuitemstatus::hidden;
    }
    if (mn.itemdisabled[n] || mn.iteminert[n] || mn.itemlabel[n]) {
        return menuitemstatus::disabled;
    }
    return menuitemstatus::enabled;
}

// The final return covers values outside the three enumerators.
const char* menuitemstatename(menuitemstatus state) {
    switch (state) {
        case menuitemstatus::enabled:
            return "enabled";
        case menuitemstatus::disabled:
            return "disabled";
        case menuitemstatus::hidden:
            return "hidden";
    }
    return "hidden";
}

}  // namespace game
