// The game's menus: their definitions, the per-menu texts and states, the ranks of the statistics
// screen, the campaign map and its markers, and the event interpreter.
#include "game/menu_catalogue.h"

#include <algorithm>
#include <charconv>

#include "game/actors.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/menus.h"
#include "game/missions.h"
#include "game/savefiles.h"
#include "zk/zk.h"

namespace game {

namespace {

// Default texture number of a box made by box() when no texture is given.
constexpr int invisiblebox = 50;
// The HUD's GUI group, hidden again when a finished mission returns to a menu.
constexpr int hudgroup = 1;
constexpr int mapmenu = 9;
constexpr int firstmarker = 6;  // items 6 ... 51 are the markers of missions 1 ... 46
constexpr int lastmission = 46;
// Missions above this are the extra ones reached from their own map markers; they get no "Mission
// n:" title and skip the upgrade screen.
constexpr int lastcampaignmission = 40;

// [SECTION] Definition helpers

void definemenu(int m, const char* name, float x, float y, float width, float height, int freezegame = 0,
                int popup = 0) {
    menu& mn = menus[m];
    mn.defined = 1;
    mn.name = name;
    mn.x = x;
    mn.y = y;
    mn.width = width;
    mn.height = height;
    mn.freezegame = freezegame;
    mn.popup = popup;
    // Every menu is defined with an automatic frame inset by 20.
    mn.autoframe = 1;
    mn.frameinset = 20;
}

// A text item centred both ways at an offset from the menu centre.
void item(int m, int n, const char* text, const char* event, float x, float y, int font = 20, int wrap = 0) {
    // Items are addressed by slot number; the per-menu code below fills and recolours the same
    // slots each frame, so a slot's number here and there must match.
    menu& mn = menus[m];
    mn.itemshown[n] = 1;
    mn.itemtext[n] = text;
    mn.itemevent[n] = event;
    mn.itemx[n] = x;
    mn.itemy[n] = y;
    mn.itemcentrex[n] = 1;
    mn.itemcentrey[n] = 1;
    mn.itemfontheight[n] = font;
    mn.itemwrap[n] = wrap;
}

// A white text that cannot be clicked.
void label(int m, int n, const char* text, float x, float y, int font = 20, int wrap = 0) {
    item(m, n, text, "", x, y, font, wrap);
    menus[m].itemlabel[n] = 1;
}

// A label that starts at its offset instead of being centred.
void leftlabel(int m, int n, const char* text, float x, float y, int font = 20, int wrap = 0) {
    label(m, n, text, x, y, font, wrap);
    menus[m].itemcentrex[n] = 0;
    menus[m].itemcentrey[n] = 0;
}

void box(int m, int n, float x, float y, float width, float height, int texture = invisiblebox) {
    menu& mn = menus[m];
    mn.itemhasbox[n] = 1;
    mn.itemboxx[n] = x;
    mn.itemboxy[n] = y;
    mn.itemboxwidth[n] = width;
    mn.itemboxheight[n] = height;
    mn.itemboxtexture[n] = texture;
}

// A text button with its box centred on the text.
void button(int m, int n, const char* text, const char* event, float x, float y, float width = 290, float height = 30,
            int font = 20) {
    item(m, n, text, event, x, y, font);
    box(m, n, x, y, width, height);
}

void picture(int m, int p, int texture, float x, float y, float width, float height) {
    menu& mn = menus[m];
    mn.pictureshown[p] = 1;
    mn.picturetexture[p] = texture;
    mn.picturex[p] = x;
    mn.picturey[p] = y;
    mn.picturewidth[p] = width;
    mn.pictureheight[p] = height;
    mn.picturefullalpha[p] = 1;
}

// The number that follows a fixed event prefix ("playlevel12" -> 12); 0 when there is none.
int eventnumber(std::string_view event, std::string_view prefix) {
    // The prefix alone is rejected, so at least one character must follow it.
    if (event.size() <= prefix.size() || event.substr(0, prefix.size()) != prefix) {
        return 0;
    }
    const std::string_view digits = event.substr(prefix.size());
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole rest must be a number: "playlevel12x" and an out-of-range value both give 0. A
    // leading minus does parse, for example "playlevel-3" gives -3, which is why every caller
    // checks the range.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    return value;
}

// Holds any profile index to 0..10 so a stray value cannot index past the profile table.
profile& currentplayer() { return profiles[std::clamp(currentprofile, 0, 10)]; }

// Clamped to 1..46, so map code can always index a marker and a position with it.
int furthestmission() { return std::clamp(currentplayer().furthest, 1, lastmission); }

std::string missiontitle(int n) {
    const std::string name = n >= 1 && n <= lastmission ? missionname[n] : std::string();
    // missiontitle(3) gives "Mission 3: " followed by that mission's name, while missions 41 to 46
    // give their name alone.
    if (n > lastcampaignmission) {
        return name;
    }
    return "Mission " + std::to_string(n) + ": " + name;
}

const char* skillname(int skill, bool exclaim) {
    switch (skill) {
        case 1:
            return "EASY";
        case 2:
            return "MEDIUM";
        case 3:
            return "HARD";
        case 4:
            return exclaim ? "INSANE!" : "INSANE";
        default:
            return "";
    }
}

void setlabelcolour(menu& mn, int n, float red, float green, float blue) {
    mn.itemred[n] = red;
    mn.itemgreen[n] = green;
    mn.itemblue[n] = blue;
}

// [SECTION] Menu definitions

void definemenus() {
    // Menu numbers are indices into menus; changemenu and dospecialmenucode refer to them by these
    // numbers.
    definemenu(1, "gamemenu", 320, 240, 220, 200, 1);
    button(1, 1, "CONTINUE GAME", "continuegame", 0, 30);
    button(1, 2, "ABORT MISSION", "exittomenu", 0, 70);
    button(1, 3, "MUSIC: ON", "musicbutton", 0, -70);
    button(1, 4, "SOUND: ON", "soundbutton", 0, -30);

    definemenu(2, "gamemenu", 320, 280, 220, 260);
    // The text and its box sit at different offsets, so each box is placed 20 to 30 pixels above
    // its text.
    item(2, 1, "PLAY GAME", "playgame", 0, -100, 28);
    box(2, 1, 0, -120, 290, 30);
    item(2, 5, "INSTRUCTIONS", "instructions", 0, -50);
    box(2, 5, 0, -80, 290, 30);
    item(2, 6, "HIGH SCORES", "highscores", 0, -10);
    box(2, 6, 0, -40, 290, 30);
    item(2, 10, "OPTIONS", "options", 0, 30);
    box(2, 10, 0, 0, 290, 30);
    item(2, 2, "EXIT GAME", "exitgame", 0, 105);
    box(2, 2, 0, 120, 290, 30);
    item(2, 3, "CHANGE PLAYER", "changeplayer", 0, -150, 13);
    box(2, 3, 0, -170, 290, 30);
    label(2, 8, "WELCOME !", 0, -170, 13);
    leftlabel(2, 12, "V1.0", -315, 185, 11);
    picture(2, 1, 9, 320, 40, 320, 320);

    definemenu(3, "deleteconfirm", 320, 240, 250, 100, 0, 1);
    item(3, 1, "YES", "yesdelete", -50, 20);
    box(3, 1, -100, 60, 100, 30);
    item(3, 2, "NO", "nodelete", 50, 20);
    box(3, 2, 100, 60, 100, 30);
    leftlabel(3, 3, "Are you sure you want to delete ?", -100, -40, 15, 220);

    definemenu(4, "playerselect", 320, 240, 260, 260);
    const float sloty[3] = {-100, -40, 20};
    const float deletey[3] = {-80, -20, 40};
    static const char* const slotevents[6] = {"playslot1", "playslot2", "playslot3",
                                              "playslot4", "playslot5", "playslot6"};
    static const char* const deleteevents[6] = {"deleteslot1", "deleteslot2", "deleteslot3",
                                                "deleteslot4", "deleteslot5", "deleteslot6"};
    // Slots 0 to 2 go in the left column and 3 to 5 in the right, by row s % 3. For example s = 4
    // puts item 5 at (60, -40) with its box at (90, -40), and its DELETE item 15 at (60, -20).
    for (int s = 0; s < 6; ++s) {
        const float side = s < 3 ? -1.0f : 1.0f;
        item(4, s + 1, "NEW PLAYER", slotevents[s], 60 * side, sloty[s % 3], 17, 200);
        box(4, s + 1, 90 * side, sloty[s % 3], 150, 25);
        item(4, s + 11, "DELETE", deleteevents[s], 60 * side, deletey[s % 3], 14);
        box(4, s + 11, 90 * side, deletey[s % 3], 100, 14);
    }
    label(4, 19, "CHOOSE PLAYER", 0, -150, 25);
    button(4, 20, "BACK", "selectback", 0, 100);

    definemenu(5, "nameinput", 320, 240, 220, 220);
    button(5, 1, "DONE", "nameokay", 0, 80);
    label(5, 2, "", 0, 0, 20);
    label(5, 3, "Enter Your Name", 0, -40);
    button(5, 4, "SKILL LEVEL: MEDIUM", "skillbutton", 0, -80);

    definemenu(6, "gamemenu", 320, 240, 240, 260);
    button(6, 1, "MUSIC: ON", "musicbutton", 0, -100);
    button(6, 2, "SOUND: ON", "soundbutton", 0, -60);
    label(6, 4, "Advanced Users Only", 0, -10, 18, 800);
    button(6, 6, "SCREEN: WINDOWED", "screenbutton", 0, 20);
    button(6, 3, "DONE", "optionsback", 0, 100);
    label(6, 19, "OPTIONS", 0, -150, 25);

    definemenu(7, "loadmenu", 320, 600, 270, 40);
    label(7, 1, "LOADING PLEASE WAIT", 0, -150, 25);
    picture(7, 1, 3, 20, 470, 0, 10);

    definemenu(8, "instructions", 320, 440, 220, 40);
    button(8, 1, "CONTINUE", "instructionscontinue", 0, 0, 100, 30);
    leftlabel(8, 2, "* Use the mouse to move the targetting circle", -268, -410, 23, 600);
    leftlabel(8, 3, "* Your ship will turn and fly towards it", -268, -343, 23, 500);
    leftlabel(8, 4, "* Left-click will fire your primary weapons", -268, -275, 23, 500);
    leftlabel(8, 5, "* Right-click will fire your secondary weapon when the yellow bar is full", -268, -134, 23, 400);

    definemenu(mapmenu, "mapscreen", 320, 440, 320, 40);
    item(mapmenu, 1, "BACK TO MENU", "maptomenu", -80, 0);
    box(mapmenu, 1, -130, 0, 100, 30);
    item(mapmenu, 4, "NEXT LEVEL", "mapnextlevel", 80, 0);
    box(mapmenu, 4, 160, 0, 100, 30);
    label(mapmenu, 2, "Click on a marker to play the level", 0, -40, 15, 600);
    // These boxes read mapbuttonposition, so definemapbuttons must have run first, as
    // menudefinitions arranges. Mission 1 at (147, 358) against the menu centre (320, 440) gets
    // the offset (-173, -82).
    for (int mission = 1; mission <= lastmission; ++mission) {
        const int n = firstmarker + mission - 1;
        menu& mn = menus[mapmenu];
        // Markers have an event and a box but no text. The extra missions get 40-pixel boxes and
        // the campaign 20-pixel ones, which domapscreen resets each frame.
        mn.itemevent[n] = "playlevel" + std::to_string(mission);
        const float size = mission > lastcampaignmission ? 40.0f : 20.0f;
        // Marker positions are absolute virtual pixels; boxes are offsets from the menu centre.
        box(mapmenu, n, mapbuttonposition[mission][1] - mn.x, mapbuttonposition[mission][2] - mn.y, size, size, 6);
    }
    label(mapmenu, 96, "", 0, -150, 15);
    leftlabel(mapmenu, 97, "SKILL LEVEL: ", -310, -415);
    leftlabel(mapmenu, 98, "CASH: $", -310, -435);
    picture(mapmenu, 1, 16, 0, 0, 40, 40);

    definemenu(12, "scoremenu", 320, 240, 300, 360);
    for (int r = 1; r <= 10; ++r) {
        const float y = -150 + 20 * static_cast<float>(r - 1);
        label(12, r, "", -120, y, 15);
        // The rank number is set after label(), which cleared the text. Columns are items r, r +
        // 10 and r + 20, in rows 20 pixels apart from -150.
        menus[12].itemtext[r] = std::to_string(r);
        label(12, r + 10, "", -20, y, 15);
        label(12, r + 20, "", 100, y, 15);
    }
    button(12, 34, "CONTINUE", "scoresback", 0, 150);
    label(12, 35, "HIGH SCORES", 0, -200, 25);

    definemenu(13, "statsscreen", 320, 260, 300, 340, 1);
    item(13, 1, "CONTINUE", "statstomap", 0, 140, 20, 400);
    box(13, 1, 0, 140, 290, 30);
    item(13, 2, "", "tryagain", 0, 100, 20, 400);
    box(13, 2, 0, 100, 290, 30);
    label(13, 5, "", 0, -140, 20);
    const struct {
        int n;
        const char* name;
        float y;
    } stats[] = {{6, "    Voziro Destroyed: ", -100},
                 {8, "              Hits Taken: ", -80},
                 {10, "           Cash Earned: ", -60},
                 {12, "                     Score: ", -20},
                 {14, "                       Rank: ", 0}};
    // Each name is the label at n, and its value the left-aligned label at n + 1 that domenustats
    // fills; the rank's value at 15 uses a smaller font.
    for (const auto& stat : stats) {
        label(13, stat.n, stat.name, -70, stat.y, 15);
        leftlabel(13, stat.n + 1, "", 20, stat.y, stat.n == 14 ? 13 : 15);
    }
    label(13, 99, "STATISTICS", 0, -190, 25);

    definemenu(14, "exitonfirm", 320, 240, 250, 100, 1);
    item(14, 1, "YES", "yesexit", -50, 20);
    box(14, 1, -100, 60, 100, 30);
    item(14, 2, "NO", "noexit", 50, 20);
    box(14, 2, 100, 60, 100, 30);
    leftlabel(14, 3, "Do you really want to abort the mission?", -100, -40, 17, 220);

    definemenu(15, "upgradescreen", 320, 260, 500, 400);
    button(15, 1, "BEGIN LEVEL", "upgradedone", 0, 170);
    label(15, 97, "", 0, -245, 15);
    label(15, 98, "CASH: $", 0, -185, 15);
    label(15, 99, "UPGRADE YOUR SHIP", 0, -220, 25);
    // Rows are offset by group. For example k = 1 sits at -155, k = 2 at -125, k = 6 at -65 and k
    // = 3 at 55, so the order down the screen is 1, 2, 6, 7, 8, then 3, 4, 5.
    for (int k = 1; k <= 8; ++k) {
        const float shift = k <= 2 ? 0.0f : (k <= 5 ? 150.0f : -60.0f);
        const float y = 30 * static_cast<float>(k - 1) - 155 + shift;
        item(15, k + 1, "", "", -100, y, 20);
        // The event is set after item(), which was given an empty one. Clicking a row's name runs
        // upgradeweapon with k.
        menus[15].itemevent[k + 1] = "upgradeweapon" + std::to_string(k);
        box(15, k + 1, 0, y - 5, 800, 30);
        // The second text of a row is inert, so clicks on it do nothing.
        item(15, k + 9, "", "", 45, y, 18);
        menus[15].iteminert[k + 9] = 1;
        // The level bar and its frame: boxes without text, white, never clicked.
        label(15, k + 17, "", 180, y - 2, 20);
        box(15, k + 17, 180, y - 2, 100, 15, 2);
        label(15, k + 25, "", 180, y - 2, 20);
        box(15, k + 25, 180, y - 2, 100, 15, 1);
        // Only weapons 3 to 8 get an equip button, which matches the range menuevent accepts for
        // weaponequip.
        if (k >= 3) {
            item(15, k + 35, "", "", -220, y - 2, 20);
            menus[15].itemevent[k + 35] = "weaponequip" + std::to_string(k);
            box(15, k + 35, -220, y - 2, 43, 43, 7);
        }
    }

    definemenu(24, "shophelp", 320, 240, 300, 100, 0, 1);
    item(24, 1, "CONTINUE", "shophelpcontinue", 0, 30);
    box(24, 1, 0, 70, 290, 30);
    // Wrapped at 266 rather than 280: at 280 the lines ran from the frame's inner line on the left into
    // the frame on the right; 266 keeps the same margin to the frame on both sides. It starts at -42
    // rather than -35: from -35 its third line ran into the CONTINUE text below it, and from -42 it
    // still stays below the frame's inner line at the top.
    leftlabel(24, 3,
              "In this screen you can upgrade your ship's equipment. Simply click on the equipment name to buy "
              "it for the listed cost.",
              -135, -42, 13, 266);

    // 130 high rather than 100, with CONTINUE at 40 rather than 20: the notice wraps to three lines,
    // which reached down over the CONTINUE text at 20, and the taller panel keeps it inside the frame.
    definemenu(30, "resolutionchange", 320, 240, 250, 130);
    item(30, 2, "CONTINUE", "reschangecontinue", 0, 40);
    box(30, 2, 100, 60, 100, 30);
    leftlabel(30, 3, "You will need to restart the game before the changes to the screen detail will take effect.",
              -110, -40, 15, 220);
}

void defineupgrades() {
    const struct {
        const char* name;
        int maximum;
        int needed;
        int prices[10];
    } table[8] = {
        {"Shields", 10, 0, {500, 500, 700, 900, 1100, 1300, 1500, 1700, 1800, 2000}},
        {"Auto Rockets", 10, 0, {500, 500, 700, 900, 1100, 1300, 1500, 1700, 1800, 2000}},
        {"Beam Laser", 5, 0, {500, 750, 1300, 1700, 2100}},
        {"Rocket Burst", 5, 4, {700, 1100, 1500, 1900, 2300}},
        {"Heavy Torpedo", 5, 10, {900, 1300, 1700, 2100, 2500}},
        {"Pulse Cannon", 5, 0, {500, 750, 1300, 1700, 2100}},
        {"Star Blaster", 5, 15, {1000, 1400, 1800, 2200, 2600}},
        {"Plasma Cannon", 5, 22, {2000, 2500, 3000, 3500, 4000}},
    };
    // Prices are stored from level 1 up to the weapon's maximum; entries past the maximum are not
    // copied.
    for (int k = 1; k <= 8; ++k) {
        upgrade& u = upgrades[k];
        u.name = table[k - 1].name;
        u.maximum = table[k - 1].maximum;
        u.needed = table[k - 1].needed;
        for (int level = 1; level <= u.maximum; ++level) {
            u.price[level] = table[k - 1].prices[level - 1];
        }
    }
}

void definemapbuttons() {
    static const float positions[40][2] = {
        {147, 358}, {184, 347}, {221, 344}, {249, 347}, {279, 356}, {319, 361}, {355, 357}, {396, 346},
        {424, 327}, {446, 308}, {456, 279}, {445, 260}, {409, 243}, {377, 240}, {342, 248}, {306, 247},
        {284, 233}, {281, 205}, {290, 181}, {270, 170}, {246, 172}, {222, 182}, {190, 181}, {159, 172},
        {134, 159}, {120, 134}, {126, 107}, {150, 86},  {181, 80},  {207, 89},  {236, 97},  {263, 98},
        {290, 84},  {323, 61},  {361, 51},  {397, 62},  {431, 96},  {453, 142}, {466, 222}, {564, 83}};
    // Each position is stored with x in index 1 and y in index 2.
    for (int mission = 1; mission <= 40; ++mission) {
        mapbuttonposition[mission][1] = positions[mission - 1][0];
        mapbuttonposition[mission][2] = positions[mission - 1][1];
    }
    // The extra missions stand in a column at x = 600, 40 pixels apart: mission 43 is at y = 140 +
    // 40 × 2 = 220.
    for (int mission = 41; mission <= 46; ++mission) {
        mapbuttonposition[mission][1] = 600;
        mapbuttonposition[mission][2] = 140 + 40 * static_cast<float>(mission - 41);
    }
}

// [SECTION] Per-menu code

void domenustats(menu& mn) {
    const bool won = missionwin == 1;
    mn.itemtext[5] = won ? "MISSION COMPLETE" : "MISSION INCOMPLETE";
    // A win removes TRY AGAIN by emptying it and making it inert. A loss shows it again and turns
    // CONTINUE into BACK TO MENU.
    if (won) {
        setlabelcolour(mn, 5, 0, 255, 0);
        mn.itemtext[1] = "CONTINUE";
        mn.itemtext[2] = "";
        mn.iteminert[2] = 1;
    } else {
        setlabelcolour(mn, 5, 255, 50, 50);
        mn.itemtext[1] = "BACK TO MENU";
        mn.itemtext[2] = "TRY AGAIN";
        mn.iteminert[2] = 0;
    }
    mn.itemtext[7] = std::to_string(kills);
    mn.itemtext[9] = std::to_string(hitstaken);
    mn.itemtext[11] = "$" + std::to_string(tempcash);
    mn.itemtext[13] = std::to_string(player.score);
    mn.itemtext[15] = rankname(player.score);
}

void doplayerselect(menu& mn) {
    for (int s = 1; s <= 6; ++s) {
        const bool empty = profiles[s].name.empty();
        mn.itemtext[s] = empty ? "NEW PLAYER" : profiles[s].name;
        // The active profile's slot cannot be picked again. DELETE is off for an empty slot and
        // for the active profile.
        mn.itemdisabled[s] = s == currentprofile ? 1 : 0;
        mn.itemdisabled[s + 10] = empty || s == currentprofile ? 1 : 0;
    }
}

void donameinput(menu& mn, bool enterpressed) {
    mn.itemtext[2] = dotextinput(8, 1);
    // A name under two characters disables DONE and also blocks Enter below.
    const bool tooshort = mn.itemtext[2].size() < 2;
    mn.itemdisabled[1] = tooshort ? 1 : 0;
    // An unset skill shows and keeps MEDIUM (2).
    if (tempskill == 0) {
        tempskill = 2;
    }
    mn.itemtext[4] = std::string("SKILL LEVEL: ") + skillname(tempskill, true);
    if (enterpressed && !tooshort) {
        menuevent("nameokay");
    }
}

void dooptions(menu& mn) {
    static const char* const modes[9] = {"",
                                         "SCREEN: 640x480x16",
                                         "SCREEN: 800x600x16",
                                         "SCREEN: 1024x768x16",
                                         "SCREEN: WINDOWED",
                                         "SCREEN: 640x480x32",
                                         "SCREEN: 800x600x32",
                                         "SCREEN: 1024x768x32",
                                         "SCREEN: WINDOWED"};
    const profile& p = currentplayer();
    mn.itemtext[1] = p.music ? "MUSIC: ON" : "MUSIC: OFF";
    mn.itemtext[2] = p.sound ? "SOUND: ON" : "SOUND: OFF";
    // The clamp keeps any mode inside the table; index 0 gives an empty text.
    mn.itemtext[6] = modes[std::clamp(tempresmode, 0, 8)];
}

void doscores(menu& mn) {
    for (int r = 1; r <= 10; ++r) {
        mn.itemtext[r + 10] = highscores[r].name;
        mn.itemtext[r + 20] = std::to_string(highscores[r].score);
        const bool highlight = r == scoretohighlight;
        for (const int n : {r, r + 10, r + 20}) {
            // The highlighted row turns red (255, 55, 55) and every other row is set back to
            // white.
            setlabelcolour(mn, n, 255, highlight ? 55 : 255, highlight ? 55 : 255);
        }
    }
}

}  // namespace

void menudefinitions() {
    menutexturedefinitions();
    definemapbuttons();
    defineupgrades();
    static const char* const numerals[11] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    // Numeral 0 is empty and 1 to 10 are written out.
    for (int i = 0; i <= 10; ++i) {
        romannumeral[i] = numerals[i];
    }
    definemenus();
}

std::string rankname(int score) {
    // The bounds are strict: a score of exactly 6000 ranks Colonel, and 1000 ranks Ensign.
    if (score > 6000) {
        return "Star Marshall";
    }
    if (score > 5000) {
        return "Colonel";
    }
    if (score > 3500) {
        return "Major";
    }
    if (score > 2500) {
        return "Captain";
    }
    if (score > 1800) {
        return "Commander";
    }
    if (score > 1000) {
        return "Lieutenant";
    }
    return "Ensign";
}

void domapscreen() {
    menu& mn = menus[mapmenu];
    const int furthest = furthestmission();
    static const int cutsceneneeds[6] = {0, 14, 21, 30, 38, 39};
    // Every marker's size and texture is reset each frame, so only the pulse below changes the
    // furthest marker.
    for (int mission = 1; mission <= lastmission; ++mission) {
        const int n = firstmarker + mission - 1;
        if (mission <= lastcampaignmission) {
            const bool locked = mission > furthest;
            mn.itemdisabled[n] = locked ? 1 : 0;
            mn.itemboxtexture[n] = locked ? 34 : 6;
            mn.itemboxwidth[n] = mn.itemboxheight[n] = 20;
        } else {
            // An extra mission opens once furthest exceeds its threshold. Mission 42 needs
            // furthest above 14, and 41 needs any progress above 0.
            const bool open = currentplayer().furthest > cutsceneneeds[mission - 41];
            mn.itemdisabled[n] = open ? 0 : 1;
            mn.itemboxtexture[n] = open ? 5 : 33;
            mn.itemboxwidth[n] = mn.itemboxheight[n] = 40;
        }
    }
    if (furthest <= lastcampaignmission) {
        // The size swings between 20 and 40: up by 1.5 × 0.5 = 0.75 per tick, then down by the
        // same. The pulse stops once the campaign is finished.
        mappulsesize += mappulsedirection * 1.5f * fl.speedfactor;
        if (mappulsesize > 40) {
            mappulsesize = 40;
            mappulsedirection = -0.5f;
        }
        if (mappulsesize < 20) {
            mappulsesize = 20;
            mappulsedirection = 0.5f;
        }
        const int n = firstmarker + furthest - 1;
        mn.itemboxwidth[n] = mn.itemboxheight[n] = mappulsesize;
    }
    // With nothing under the pointer the furthest mission's marker counts as hovered.
    int hovered = currentmouseover >= firstmarker && currentmouseover < firstmarker + lastmission
                      ? currentmouseover - firstmarker + 1
                      : 0;
    // Setting currentmouseover as well keeps the furthest marker counted as hovered by the menu
    // code.
    if (currentmouseover == 0) {
        hovered = furthest;
        currentmouseover = firstmarker + furthest - 1;
    }
    // From mission 30 on, the picture is moved to (-300, -300); before that it sits 22 right and
    // 27 up from the furthest marker.
    if (furthest > 29) {
        mn.picturex[1] = -300;
        mn.picturey[1] = -300;
    } else {
        mn.picturex[1] = mapbuttonposition[furthest][1] + 22;
        mn.picturey[1] = mapbuttonposition[furthest][2] - 27;
    }
    // When the pointer is on a non-marker item, the title keeps the last text shown.
    if (hovered > 0) {
        mn.itemtext[96] = missiontitle(hovered);
    }
    setlabelcolour(mn, 96, 0, 255, 0);
    mn.itemtext[97] = std::string("SKILL LEVEL: ") + skillname(currentplayer().skill, false);
    mn.itemtext[98] = "CASH: $" + std::to_string(currentplayer().cash);
}

void dospecialmenucode(int m) {
    // Any open menu stops the thruster sound and turns sound effects off. Closing the menus takes
    // the setting from the profile again.
    if (currentmenu != 0) {
        if (thrusterchannel != 0) {
            zk::StopChannel(thrusterchannel);
            thrusterchannel = 0;
        }
        soundon = 0;
    } else {
        soundon = currentplayer().sound;
    }
    nokeys = currentmenu == 5 ? 1 : 0;
    // Enter confirms the name on its press only; it is watched in every frame so that a press that
    // opened the name entry does not also confirm it.
    bool enterpressed = false;
    if (m == 5) {
        const bool enter = zk::KeyDown(keyenter) != 0;
        enterpressed = enter && enterdown == 0;
        enterdown = enter ? 1 : 0;
    }
    // The sound and key settings above run for every call; the per-menu texts only for the menu
    // that is open.
    if (m != currentmenu || m < 1 || m > maxmenus) {
        return;
    }
    menu& mn = menus[m];
    const profile& p = currentplayer();
    switch (m) {
        case 1:
            mn.itemtext[3] = p.music ? "MUSIC: ON" : "MUSIC: OFF";
            mn.itemtext[4] = p.sound ? "SOUND: ON" : "SOUND: OFF";
            break;
        case 2:
            mn.itemtext[8] = "WELCOME " + p.name + "!";
            break;
        case 3:
            mn.itemtext[3] =
                "Are you sure you want to delete " + profiles[std::clamp(profiletodelete, 0, 10)].name + "?";
            break;
        case 4:
            doplayerselect(mn);
            break;
        case 5:
            donameinput(mn, enterpressed);
            break;
        case 6:
            dooptions(mn);
            break;
        case 7: {
            // The loading bar grows to 600 pixels as loading completes, and its x keeps the left
            // end at 20: 30 of 60 gives width 300 at x 170.
            const float width = maxloadamount > 0
                                    ? 600.0f * static_cast<float>(currentloadamount) / static_cast<float>(maxloadamount)
                                    : 0.0f;
            mn.picturewidth[1] = width;
            mn.picturex[1] = width / 2 + 20;
            break;
        }
        case mapmenu:
            domapscreen();
            break;
        case 12:
            doscores(mn);
            break;
        case 13:
            domenustats(mn);
            break;
        case 15:
            // Unlike missiontitle, this title always carries "Mission n:".
            mn.itemtext[97] = "Mission " + std::to_string(levelnum) + ": " +
                              (levelnum >= 1 && levelnum <= lastmission ? missionname[levelnum] : std::string());
            setlabelcolour(mn, 97, 0, 255, 0);
            mn.itemtext[98] = "CASH: $" + std::to_string(p.cash);
            doupgradescreen();
            break;
        default:
            break;
    }
}

// [SECTION] Events

void menuevent(std::string_view event) {
    // Events are matched in order. A numbered event whose number fails its range check falls
    // through to later branches and, if none matches, does nothing.
    if (event == "playgame") {
        fadeout2(0, 0, 1, 0, 0);
        showfullscreen("gfx/mappic.jpg");
        changemenu(mapmenu, -1, 0);
        fadein2(0, 0, 1, 1, 0, 0);
    } else if (event == "instructions") {
        fadeout2(0, 0, 1, 0, 0);
        showfullscreen("gfx/instructions.jpg");
        changemenu(8, -1, 0);
        backmenu = 2;
        fadein2(0, 0, 1, 1, 0, 0);
    } else if (event == "instructionscontinue") {
        // backmenu 0 is set only by playlevel1, so this path opens the game instead of returning
        // to a menu.
        if (backmenu == 0) {
            // Reached from mission 1: the opening cut-scene plays first, mission 1 follows it.
            changemenu(0);
            fadeout2(0, 0, 1, 1, 1);
            hidefullscreen();
            startmission(41);
            // Recorded so that statstomap, after mission 41 is won, plays mission 1 instead of
            // returning to a menu.
            endplaymission = 1;
        } else {
            fadeout2(0, 0, 1, 0, 0);
            hidefullscreen();
            changemenu(backmenu, -1, 0);
            fadein2(0, 0, 0, 1, 0, 0);
        }
    } else if (event == "highscores") {
        changemenu(12);
    } else if (event == "scoresback") {
        changemenu(2);
        scoretohighlight = 0;
    } else if (event == "options") {
        backmenu = 2;
        tempresmode = loadresmode;
        changemenu(6);
    } else if (event == "screenbutton") {
        // Cycles 1 to 8 and wraps from 8 back to 1.
        tempresmode = tempresmode >= 8 ? 1 : tempresmode + 1;
    } else if (event == "optionsback") {
        // An unchanged mode just returns. A changed one is saved and the restart notice (menu 30)
        // shown, whose CONTINUE returns to backmenu.
        if (tempresmode == loadresmode) {
            changemenu(backmenu);
        } else {
            loadresmode = tempresmode;
            saveres();
            changemenu(30);
        }
    } else if (event == "reschangecontinue") {
        changemenu(backmenu);
    } else if (event == "musicbutton") {
        profile& p = currentplayer();
        if (p.music) {
            p.music = 0;
            musicon = 0;
            zk::PauseChannel(musicchannel);
        } else {
            p.music = 1;
            musicon = 1;
            zk::ResumeChannel(musicchannel);
            // Resuming does nothing for a track that is not playing, so the music is started anew.
            if (!zk::ChannelPlaying(musicchannel)) {
                startmusic(2);
            }
        }
        saveprofiles();
    } else if (event == "soundbutton") {
        profile& p = currentplayer();
        p.sound = p.sound ? 0 : 1;
        saveprofiles();
    } else if (event == "exitgame") {
        zk::End();
    } else if (event == "changeplayer") {
        changemenu(4);
    } else if (event == "selectback") {
        changemenu(2);
    } else if (const int slot = eventnumber(event, "playslot"); slot >= 1 && slot <= 6) {
        if (!profiles[slot].name.empty()) {
            changeprofile(slot);
            changemenu(2);
        } else {
            // Stored one below the slot because nameokay adds 1: slot 3 stores 2, and nameokay
            // makes it 3 again before naming that profile.
            currentprofile = slot - 1;
            changemenu(5);
        }
    } else if (event == "nameokay") {
        currentprofile = std::clamp(currentprofile + 1, 1, 10);
        std::string name = menus[5].itemtext[2];
        if (!name.empty()) {
            // The last character of the typed text is dropped before the name is stored.
            name.pop_back();
        }
        profiles[currentprofile].name = name;
        newprofile();
        changemenu(2);
        clearinputbuffer();
    } else if (event == "skillbutton") {
        tempskill = tempskill >= 4 ? 1 : tempskill + 1;
    } else if (const int deleteslot = eventnumber(event, "deleteslot"); deleteslot >= 1 && deleteslot <= 6) {
        profiletodelete = deleteslot;
        changemenu(3);
    } else if (event == "yesdelete") {
        deleteprofile();
        changemenu(4);
    } else if (event == "nodelete") {
        changemenu(4);
    } else if (event == "continuegame") {
        changemenu(0);
    } else if (event == "exittomenu") {
        changemenu(14);
    } else if (event == "noexit") {
        changemenu(1);
    } else if (event == "yesexit") {
        changemenu(0);
        endmission(0);
    } else if (event == "maptomenu") {
        fadeout2(0, 0, 1, 1, 0);
        hidefullscreen();
        changemenu(2, -1, 0);
        fadein2(0, 0, 0, 1, 0, 0);
    } else if (event == "mapnextlevel") {
        // After mission 40 is won, furthest becomes 41, so NEXT LEVEL starts mission 41 directly.
        // A furthest outside 1..46 matches no branch and does nothing.
        menuevent("playlevel" + std::to_string(currentplayer().furthest));
    } else if (const int level = eventnumber(event, "playlevel"); level >= 1 && level <= lastmission) {
        leveltime = 0;
        levelnum = level;
        if (level == 1) {
            fadeout2(0, 0, 1, 0, 0);
            showfullscreen("gfx/instructions.jpg");
            changemenu(8, -1, 0);
            backmenu = 0;
            fadein2(0, 0, 1, 1, 0, 0);
        } else if (level == 2) {
            // Mission 2 opens the upgrade screen with the shop help popup on top; CONTINUE in the
            // popup returns to the upgrade screen.
            changemenu(15);
            changemenu(24);
        } else if (level <= lastcampaignmission) {
            changemenu(15);
        } else {
            changemenu(0);
            fadeout2(0, 0, 1, 1, 1);
            hidefullscreen();
            startmission(level);
        }
    } else if (event == "shophelpcontinue") {
        changemenu(15);
    } else if (const int k = eventnumber(event, "upgradeweapon"); k >= 1 && k <= 8) {
        upgradeweapon(k);
    } else if (const int equipk = eventnumber(event, "weaponequip"); equipk >= 3 && equipk <= 8) {
        weaponequip(equipk);
    } else if (event == "upgradedone") {
        changemenu(0);
        fadeout2(0, 0, 1, 1, 1);
        hidefullscreen();
        startmission(levelnum);
    } else if (event == "tryagain") {
        fadeout2(0, 0, 1, 0, 0);
        changemenu(0, -1, 0);
        startmission(currentmission);
    } else if (event == "statstomap") {
        const bool won = missionwin == 1;
        // Scores are added to the table only when the stats lead to the high scores, and the row
        // they land in is highlighted there.
        if (gotomenuno == 12) {
            scoretohighlight = addscore(player.score);
        }
        if (gotomenuno == mapmenu && won) {
            profile& p = currentplayer();
            p.cash = player.cash;
            // Progress moves on only when the mission just won is the furthest one, and never past
            // 41; replaying an earlier mission keeps it.
            if (p.furthest == currentmission && p.furthest < 41) {
                ++p.furthest;
            }
            saveprofiles();
        }
        // A lost mission, or a win with no follow-up mission recorded, returns to the chosen menu
        // and resets the music and HUD.
        if (endplaymission < 1 || !won) {
            const int returnmenu = gotomenuno;
            fadeout2(0, 0, 1, 0, 0);
            if (returnmenu == mapmenu) {
                showfullscreen("gfx/mappic.jpg");
            }
            changemenu(returnmenu, -1, 0);
            startmusic(2);
            gui_hidegroup(hudgroup);
            startmission(100);
            fadein2(0, 0, 0, 1, 0, 0);
        } else {
            fadeout2(0, 0, 1, 0, 0);
            changemenu(0, -1, 0);
            missioncutscene = 1;
            // dohud runs once with missioncutscene set so that the battle HUD is hidden before the
            // follow-up mission starts.
            dohud();
            startmission(endplaymission);
            fadein2(0, 0, 0, 1, 0, 0);
        }
    }
}

}  // namespace game
