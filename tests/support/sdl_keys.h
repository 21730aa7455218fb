// Real keyboard events for tests: SDL key events pushed into SDL's queue, translated by the host's
// pump like any key the user presses (SDL_PushEvent leaves SDL's own keyboard state alone).
#pragma once

// Pushes a key event for a runtime key code (PC scan code, +128 for extended keys); repeat marks
// an auto-repeated press. False when the code has no SDL scancode.
bool pushKeyEvent(int code, bool down, bool repeat = false);
