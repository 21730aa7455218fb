// The game's menus: definitions, per-menu texts, ranks, the campaign map and the event interpreter.
#include "game/menu_catalogue.h"

namespace game {

void menudefinitions() {}
void dospecialmenucode(int) {}
void menuevent(std::string_view) {}
std::string rankname(int) { return {}; }
void domapscreen() {}

}  // namespace game
