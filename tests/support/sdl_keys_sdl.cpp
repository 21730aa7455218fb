// Key events through SDL's queue, mapped back from runtime key codes with the host's table.
#include <SDL.h>

#include "host/scancodes.h"
#include "support/sdl_keys.h"

bool pushKeyEvent(int code, bool down, bool repeat) {
    const int scancode = sdlScancodeForPc(code);
    if (scancode == 0) {
        return false;
    }
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat ? 1 : 0;
    ev.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    ev.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    return SDL_PushEvent(&ev) == 1;
}
