// Head-up display: the mission title, the skip hint and the end-of-mission status text; the bars,
// icons, radar and messages follow with the battle.
#include "game/hud.h"

namespace game {

void resettextscroll() {
    scrolltexttimer = 0;
    lettersup = 0;
}

}  // namespace game
