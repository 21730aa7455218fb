// The menus of the game: their definitions, the per-menu code that keeps state-dependent texts
// current, the ranks of the statistics screen, the campaign map and its markers, the upgrade shop and
// the event interpreter `menuevent`.
#pragma once

#include <string>
#include <string_view>

namespace game {

// One item of the upgrade shop.
struct upgrade {
    std::string name;    // 0
    int price[12] = {};  // 1: price of each level 1 ... maximum
    int maximum = 0;     // 2
    int needed = 0;      // 3: furthest mission needed
};

inline upgrade upgrades[8 + 1];

inline int levelnum = 0;       // the mission chosen on the map
inline int lastmenusound = 0;  // the sound the last shop event played (buy or refusal), for tests
inline float leveltime = 0;

// Fills every menu record, the shop items, the map marker positions and the roman numerals.
void menudefinitions();
// The per-menu texts and states; menu-specific parts act only when m is the current menu.
void dospecialmenucode(int m);
// Runs the action of a clicked item's event.
void menuevent(std::string_view event);

// The rank shown on the statistics screen for a mission score.
std::string rankname(int score);
// The campaign map's per-frame marker states, pulse, pointer picture and title.
void domapscreen();

// [SECTION] Upgrade shop (shop.cpp)
// The profile's level of upgrade row k (1 ... 8); a reference into the current profile.
int& upgradelevel(int k);
// The shop's per-frame row texts, bars and equip boxes.
void doupgradescreen();
// Buys the next level of row k when the cash covers it (plays the buy or refusal sound) and saves.
void upgradeweapon(int k);
// Equips the weapon of row k (3 ... 8) and saves.
void weaponequip(int k);

}  // namespace game
