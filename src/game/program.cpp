// The game's main program, run by the runtime in place of a module image: scripted play (when asked
// for), the start-up sequence, then the frame loop that never returns.
#include "game/flow.h"
#include "game/playscript.h"

extern "C" void zkBuiltinProgram() {
    game::startplayscript();
    game::startgame();
    game::gameloop();
}
