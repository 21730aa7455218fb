// Keyboard codes: SDL scancodes to the runtime's key codes, which are PC (set 1) scan codes with 128
// added for extended keys, exactly as a Windows keyboard message reports them (bits 16-22 of lParam,
// plus 128 when bit 24 is set). Shared by the host pump and the input system.
#pragma once

// The runtime key code for an SDL_Scancode value, or 0 for keys that have no code.
int pcScanCode(int sdlScancode);

// The SDL_Scancode value that produces a runtime key code (the first one in table order), or 0.
int sdlScancodeForPc(int pcCode);
