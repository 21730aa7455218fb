// Menu machinery: the menu records, building their hidden GUI objects, switching menus with fades,
// the pointer (mouse, keyboard arrows or joystick), highlighting, one click per press, and the name
// entry. What each menu contains and what its events do is in menu_catalogue.h.
#pragma once

#include <string>
#include <string_view>

namespace game {

constexpr int maxmenus = 50;
constexpr int maxmenuitems = 100;
constexpr int maxmenupictures = 112;

struct menu {
    int defined = 0;                                   // 0
    std::string name;                                  // 1
    float x = 0;                                       // 2: centre, virtual pixels
    float y = 0;                                       // 3
    float width = 0;                                   // 4: panel size
    float height = 0;                                  // 5
    float panelalpha = 0;                              // 6: 0 ... 0.9
    float contentalpha = 0;                            // 7: 0 ... 1
    int direction = 0;                                 // 8: 1 opening, -1 closing, 0 still
    int panel = 0;                                     // 9: panel sprite
    int unused10 = 0;                                  // 10
    int freezegame = 0;                                // 11: the game is frozen while this menu is current
    float delay = 0;                                   // 12: ticks before the fade starts
    int popup = 0;                                     // 13: opens over the current menu without closing it
    int itemshown[maxmenuitems + 1] = {};              // 14
    std::string itemtext[maxmenuitems + 1];            // 15
    float itemx[maxmenuitems + 1] = {};                // 16: text offset from the menu centre
    float itemy[maxmenuitems + 1] = {};                // 17
    int itemcentrex[maxmenuitems + 1] = {};            // 18
    int itemcentrey[maxmenuitems + 1] = {};            // 19
    float itemred[maxmenuitems + 1] = {};              // 20
    float itemgreen[maxmenuitems + 1] = {};            // 21
    float itemblue[maxmenuitems + 1] = {};             // 22
    std::string itemevent[maxmenuitems + 1];           // 24
    int itemobject[maxmenuitems + 1] = {};             // 25: text object
    int iteminert[maxmenuitems + 1] = {};              // 26: never highlighted, never clicked
    int itemhasbox[maxmenuitems + 1] = {};             // 34
    int itembox[maxmenuitems + 1] = {};                // 35: button box sprite
    int itemboxtexture[maxmenuitems + 1] = {};         // 36: index into the menu textures
    float itemboxwidth[maxmenuitems + 1] = {};         // 37
    float itemboxheight[maxmenuitems + 1] = {};        // 38
    float itemboxx[maxmenuitems + 1] = {};             // 39: offset from the menu centre
    float itemboxy[maxmenuitems + 1] = {};             // 40
    float itemboxred[maxmenuitems + 1] = {};           // 41
    float itemboxgreen[maxmenuitems + 1] = {};         // 42
    float itemboxblue[maxmenuitems + 1] = {};          // 43
    int autoframe = 0;                                 // 45
    int frameinset = 0;                                // 46
    int itemdisabled[maxmenuitems + 1] = {};           // 47: shown red, not clickable
    int itemfontheight[maxmenuitems + 1] = {};         // 48
    int itemwrap[maxmenuitems + 1] = {};               // 49
    int itemlabel[maxmenuitems + 1] = {};              // 50: white, not clickable
    int pictureshown[maxmenupictures + 1] = {};        // 51
    int picture[maxmenupictures + 1] = {};             // 52: sprite
    int picturetexture[maxmenupictures + 1] = {};      // 53: index into the menu textures
    float picturex[maxmenupictures + 1] = {};          // 54: absolute virtual position
    float picturey[maxmenupictures + 1] = {};          // 55
    float picturewidth[maxmenupictures + 1] = {};      // 56
    float pictureheight[maxmenupictures + 1] = {};     // 57
    float picturefullalpha[maxmenupictures + 1] = {};  // 58
    float picturealpha[maxmenupictures + 1] = {};      // 59
    float picturetile[maxmenupictures + 1] = {};       // 60: 0 = stretched once
};

inline menu menus[maxmenus + 1];

inline int menutextures[100 + 1] = {};
inline std::string menutexture[100 + 1];
inline int menutextureflags[100 + 1] = {};
inline int menupaneltexture = 0;
inline int menupointertexture = 0;

inline float autoborderwidth = 30.0f;  // thickness and tile size of the automatic menu frame

inline int currentmenu = 0;        // 0: no menu, the game is being played
inline int currentmouseover = 0;   // item under the pointer, 0 = none
inline int mouseisdown = 0;        // a click is held
inline int menumouse = 0;          // the pointer sprite
inline float nomousemovetime = 0;  // ticks without pointer movement
inline float keyforcex = 0;
inline float keyforcey = 0;
inline float keyboardx = 0;
inline float keyboardy = 0;
inline int nokeys = 0;    // 1 while a name is typed
inline int backmenu = 0;  // menu to return to from options, instructions and the restart notice
inline int tempresmode = 0;
inline int tempskill = 0;
inline int profiletodelete = 0;
inline float mappulsesize = 20.0f;
inline float mappulsedirection = 0.5f;
inline int scoretohighlight = 0;
inline std::string textbuffer[100 + 1];
inline int textbufferchar = 1;
inline int lastkey = 0;
inline int deldown = 0;
inline int enterdown = 0;  // Enter was down in the previous frame of the name entry
inline std::string romannumeral[10 + 1];
inline float mapbuttonposition[46 + 1][2 + 1] = {};

// Fills the menu texture names and flags (called by the art definitions; idempotent).
void menutexturedefinitions();
// Loads the menu textures and builds the frame and all GUI objects of every defined menu, hidden.
void loadmenu();
void autobordermenu();
// Switches the current menu; a negative close delay hides the old menu at once; menu 0 closes all.
void changemenu(int n, float closedelay = 0, float opendelay = 0);
// Once per frame: pointer, per-menu updates, highlight, clicks.
void domenu();
void updatemenu(int m);
// The name entry: the typed text (at most `maximum` letters), with "|" when the cursor is shown.
std::string dotextinput(int maximum, int cursor);
void clearinputbuffer();
void calckeyforce();
void movekeyboard(float x, float y);

// [SECTION] Queries for scripted play and tests
// Whether a menu is current, its fade has finished and its panel is at full alpha.
bool menuisready();
// Whether a click is held (a button or key that clicked is not yet released).
bool menubuttonheld();
// The item of the current menu under the pointer (0 = none).
int menuitemunderpointer();
// An item's text ("" for an invalid menu or item).
std::string menuitemtext(int m, int n);
enum class menuitemstatus { enabled, disabled, hidden };
// Hidden: not shown (or inert with neither text nor a visible box); disabled: shown but not clickable
// (disabled, inert or a label); enabled: clickable.
menuitemstatus menuitemstate(int m, int n);
// Name of a state as the scripts write it: "enabled", "disabled", "hidden".
const char* menuitemstatename(menuitemstatus state);

}  // namespace game
