// The upgrade shop: per-frame row texts, prices, level bars and equip boxes; buying and equipping.
#include "game/menu_catalogue.h"

namespace game {

int& upgradelevel(int) {
    static int none = 0;
    return none;
}
void doupgradescreen() {}
void upgradeweapon(int) {}
void weaponequip(int) {}

}  // namespace game
