// Speech and narration lines of the HUD: the speech box with the speaker's name and the narration
// text, both written out letter by letter by one shared typewriter; and the game's float text (the
// FPS counter). `speechmessage`, `narrationmessage`, `scrolltext` and `stophudmessages` are declared
// with the rest of the HUD in hud.h.
#pragma once

#include <string>

namespace game {

// Which line holds the text area: the newer of a speech and a narration hides the other's text
// (the speech box and name keep fading on their own timers). 0 none, 1 speech, 2 narration.
inline int hudmessageowner = 0;
inline constexpr int hudmessagespeech = 1;
inline constexpr int hudmessagenarration = 2;

// Builds the speech text, name and box and the narration text; part of `loadhud`.
void loadhudmessages();
// One play frame of both lines: show, count down, type out, and start the fade-outs at the end.
void dohudmessages();
// A float as the game writes it: six significant digits, ".0" after whole numbers, exponential form
// with a three-digit exponent below 0.001 or from 10^8 upward.
std::string floattext(float value);

}  // namespace game
