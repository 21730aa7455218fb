// Game flow: start-up, the frame loop, speed factor, mission life, fades, the full-screen picture,
// music, the sound table and the sound limiter.
#include "game/flow.h"

namespace game {

void startgame() {}
void gameloop() {}
void playframe() {}
void framelimitinit(float) {}
void setspeedfactor() {}
void loadthings() {}
void addload() {}
void loopstuff() {}
void domouse() {}

void startmission(int) {}
void domission() {}
void endmission(int) {}
void cleargame() {}

void fadeout() {}
void fadein() {}
void fadeout2(int, int, int, int, int) {}
void fadein2(int, int, int, int, int, int) {}
void doblackout() {}

void loadfullscreen() {}
void showfullscreen(std::string_view) {}
void hidefullscreen() {}

void startmusic(int) {}
void playsoundoveride(int, int, float, float) {}
void soundvolumeoveride(int, float) {}
void dosoundvolumes() {}
void loadsounds() {}
void loadmaths() {}
void guessres() {}

}  // namespace game
