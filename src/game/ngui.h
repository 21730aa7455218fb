// Shared GUI objects and short-lived GUI effects: the font, the coloured brushes, the full-screen
// whiteout and blackout sprites, timed alpha fades of single objects and the white flash of explosions.
#pragma once

namespace game {

// One timed alpha fade of a GUI entity.
struct nguitype {
    int entity = 0;    // 0
    float alpha = 0;   // 1: current alpha
    float change = 0;  // 2: per tick, negative when fading out
    float target = 0;  // 3
    int running = 0;   // 4
};

inline nguitype nguiquads[100 + 1];

inline int font_main = 0;
inline int brushmain = 0;
inline int brushred = 0;
inline int brushgreen = 0;
inline int brushblue = 0;
inline int brushyellow = 0;
inline int allbartex = 0;
inline int gui_whiteout = 0;  // full-screen white sprite, hidden
inline int gui_blackout = 0;  // full-screen black sprite used by the fades, hidden

inline float whiteflashalpha = 0;
inline float whiteflashtargetalpha = 0;
inline float whiteflashspeed = 0;
inline int whiteflashdirection = 0;
inline int whiteflashpriority = 0;

// Builds the GUI camera, loads the font and makes the shared brushes, bar texture and full-screen sprites.
void initialize_ngui();
// Starts a white flash; ignored while a menu is current or a stronger flash runs.
void whiteflash(float target, float speed, float start, int priority);
void dowhiteflash();
void stopwhiteflash();
// Starts a timed fade of one entity from one alpha to another, change per tick.
void fadengui(int entity, float from, float to, float change);
// Advances score fly-ups and timed fades (runs twice in every play frame).
void dongui();
void stopngui();

}  // namespace game
