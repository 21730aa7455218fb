// Head-up display: the mission title, the skip hint and the end-of-mission status text; the bars,
// icons, radar and messages follow with the battle.
#include "game/hud.h"

namespace game {

void loadhud() {}
void dohud() {}
void doradar() {}
float xtoradar(float) { return 0; }
float ytoradar(float) { return 0; }
void makeradarping(float, float) {}
void doradarping() {}
void clearradarpings() {}
void speechmessage(std::string_view, std::string_view) {}
void narrationmessage(std::string_view) {}
void stophudmessages() {}
std::string scrolltext(std::string_view) { return {}; }
void resettextscroll() {}

}  // namespace game
