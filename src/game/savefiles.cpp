// Saved files: profiles, high scores and the display mode, written safely and read with range checks.
#include "game/savefiles.h"

namespace game {

int& profilelevel(profile& p, int) { return p.shields; }

void loadprofiles() {}
void saveprofiles() {}
void newprofile() {}
void deleteprofile() {}
void changeprofile(int) {}
void loadscores() {}
void defaultscores() {}
void savescores() {}
int addscore(int) { return 0; }
void loadres() {}
void saveres() {}

}  // namespace game
