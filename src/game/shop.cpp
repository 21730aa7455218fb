// The upgrade shop: per-frame row texts, prices, level bars and equip boxes; buying and equipping.
#include <algorithm>

#include "game/flow.h"
#include "game/menu_catalogue.h"
#include "game/menus.h"
#include "game/savefiles.h"
#include "zk/zk.h"

namespace game {

namespace {

constexpr int shopmenu = 15;
constexpr int invisiblebox = 50;
constexpr int boxunticked = 7;
constexpr int boxticked = 8;
constexpr float barwidth = 100;

// Clamps currentprofile to 0 ... 10 so the shop always reaches an entry of profiles; entry 0 is
// the no-player slot.
profile& shopper() { return profiles[std::clamp(currentprofile, 0, 10)]; }

bool issecondary(int k) { return k >= 3 && k <= 5; }
bool isprimary(int k) { return k >= 6 && k <= 8; }

// Whether row k's weapon is the one equipped (rows 3 ... 5 secondaries 1 ... 3, rows 6 ... 8 primaries).
bool equipped(int k) {
    const profile& p = shopper();
    return (issecondary(k) && p.secondary == k - 2) || (isprimary(k) && p.primary == k - 5);
}

}  // namespace

// Returns a reference into the current profile, so a purchase can raise the level in place; rows
// outside 1 ... 8 get profilelevel's dummy.
int& upgradelevel(int k) { return profilelevel(shopper(), k); }

void doupgradescreen() {
    menu& mn = menus[shopmenu];
    const profile& p = shopper();
    const int furthest = p.furthest;
    for (int k = 1; k <= 8; ++k) {
        const upgrade& u = upgrades[k];
        const int level = std::clamp(upgradelevel(k), 0, std::max(u.maximum, 0));
        // Each row's items sit at fixed offsets in menu 15; for example, row 2 uses name 3, price
        // 11, bar 19, frame 27 and equip 37.
        const int name = k + 1;
        const int price = k + 9;
        const int bar = k + 17;
        const int frame = k + 25;
        const int equip = k + 35;

        // The level bar grows from the frame's left edge.
        const float width = u.maximum > 0 ? barwidth * static_cast<float>(level) / static_cast<float>(u.maximum) : 0;
        mn.itemboxwidth[bar] = width;
        mn.itemboxx[bar] = mn.itemboxx[frame] - barwidth / 2 + width / 2;

        // Equip boxes exist only for rows 3 ... 8. A box hides unless the row is unlocked and
        // bought, and the profile holds Rocket Burst or Heavy Torpedo (Star Blaster or Plasma
        // Cannon for primaries).
        if (k >= 3) {
            const bool owned =
                issecondary(k) ? (p.rocketburst > 0 || p.heavytorpedo > 0) : (p.starblaster > 0 || p.plasmacannon > 0);
            const bool hidden = furthest < u.needed || level == 0 || !owned;
            mn.iteminert[equip] = hidden ? 1 : 0;
            mn.itemboxtexture[equip] = hidden ? invisiblebox : (equipped(k) ? boxticked : boxunticked);
        }

        mn.itemtext[name] = "Buy " + u.name;
        // Three cases: locked rows dim name and price; maxed rows keep the name bright but inert;
        // otherwise the price dims only when cash falls short.
        if (furthest < u.needed) {
            mn.itemdisabled[name] = 1;
            mn.iteminert[name] = 0;
            mn.itemtext[price] = "Unavailable";
            mn.itemdisabled[price] = 1;
        } else if (level >= u.maximum) {
            mn.itemdisabled[name] = 0;
            mn.iteminert[name] = 1;
            mn.itemtext[price] = "Max";
            mn.itemdisabled[price] = 1;
        } else {
            // The next level's price: at level 2 this reads price[3].
            const int cost = u.price[std::clamp(level + 1, 1, 11)];
            mn.itemdisabled[name] = 0;
            mn.iteminert[name] = 0;
            mn.itemtext[price] = "$" + std::to_string(cost);
            mn.itemdisabled[price] = p.cash < cost ? 1 : 0;
        }
        // An enabled price takes the name's colour as it stands before the name is reset below.
        if (!mn.itemdisabled[price]) {
            mn.itemred[price] = mn.itemred[name];
            mn.itemgreen[price] = mn.itemgreen[name];
            mn.itemblue[price] = mn.itemblue[name];
        }
        // Unhovered, enabled names reset to pale yellow; the hovered name keeps its colour.
        if (currentmouseover != name && !mn.itemdisabled[name]) {
            mn.itemred[name] = 255;
            mn.itemgreen[name] = 255;
            mn.itemblue[name] = 200;
        }
    }
}

void upgradeweapon(int k) {
    if (k < 1 || k > 8) {
        return;
    }
    const upgrade& u = upgrades[k];
    profile& p = shopper();
    int& level = upgradelevel(k);
    // Rows not yet available or already at their maximum cannot be clicked; refuse them here too.
    if (p.furthest < u.needed || level >= u.maximum || level < 0) {
        return;
    }
    const int cost = u.price[std::clamp(level + 1, 1, 11)];
    if (p.cash < cost) {
        lastmenusound = sndcantafford;
        zk::PlaySound(sndcantafford);
    } else {
        lastmenusound = sndbuy;
        zk::PlaySound(sndbuy);
        ++level;
        p.cash -= cost;
    }
    // Saved whether or not the purchase went through.
    saveprofiles();
}

// Rows 3 ... 5 equip secondaries 1 ... 3, rows 6 ... 8 primaries 1 ... 3; ownership is not checked
// here.
void weaponequip(int k) {
    if (k < 3 || k > 8) {
        return;
    }
    profile& p = shopper();
    if (isprimary(k)) {
        p.primary = k - 5;
    } else {
        p.secondary = k - 2;
    }
    saveprofiles();
}

}  // namespace game
