// The typewriter reset shared by the HUD's speech and narration lines and by menu switching; the HUD's
// objects and play frame are in hud_play.cpp, its messages in hud_messages.cpp.
#include "game/hud.h"

namespace game {

void resettextscroll() {
    scrolltexttimer = 0;
    lettersup = 0;
}

}  // namespace game
