// The game's main program, run by the runtime in place of a module image: scripted play when asked for
// (ZK_PLAYSCRIPT), the start-up sequence, then the frame loop that never returns. A scripted run ends the
// process with the script's exit code once the runtime has shut down.
#include <cstdio>
#include <cstdlib>

#include "game/flow.h"
#include "game/playscript.h"
#include "zk/error.h"

namespace {

int scriptexitcode = 0;

// Runs at process exit, after the runtime's own teardown: replaces exit code 0 with the script's.
void exitwithscriptcode() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(scriptexitcode);
}

void finishscript(bool runtimeerror) {
    if (!game::playscriptactive()) {
        return;
    }
    scriptexitcode = game::playscriptend(runtimeerror);
    std::atexit(exitwithscriptcode);
}

}  // namespace

extern "C" void zkBuiltinProgram() {
    game::startplayscript();
    try {
        game::startgame();
        game::gameloop();
    } catch (const zk::Error& error) {
        finishscript(error.message != nullptr);
        throw;
    }
}
