// Shared GUI objects (font, brushes, whiteout and blackout) and the timed fades and white flash that
// the rest of the game triggers.
#include "game/ngui.h"

namespace game {

void initialize_ngui() {}
void whiteflash(float, float, float, int) {}
void dowhiteflash() {}
void stopwhiteflash() {}
void fadengui(int, float, float, float) {}
void dongui() {}
void stopngui() {}

}  // namespace game
