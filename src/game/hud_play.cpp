// The HUD's objects and its play frame, with the radar and the speech and narration lines.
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

}  // namespace game
