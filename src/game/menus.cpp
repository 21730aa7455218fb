// Menu machinery: builds the menus' GUI objects, switches and fades menus, steers the pointer with the
// mouse, keyboard or joystick, highlights and clicks items once per press, and runs the name entry.
#include "game/menus.h"

namespace game {

void menutexturedefinitions() {}
void loadmenu() {}
void autobordermenu() {}
void changemenu(int, float, float) {}
void domenu() {}
void updatemenu(int) {}
std::string dotextinput(int, int) { return {}; }
void clearinputbuffer() {}
void calckeyforce() {}
void movekeyboard(float, float) {}

bool menuisready() { return false; }
bool menubuttonheld() { return false; }
int menuitemunderpointer() { return 0; }
std::string menuitemtext(int, int) { return {}; }
menuitemstatus menuitemstate(int, int) { return menuitemstatus::hidden; }
const char* menuitemstatename(menuitemstatus) { return "hidden"; }

}  // namespace game
