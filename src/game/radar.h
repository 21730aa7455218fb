// The radar of the HUD: a fixed pool of 71 blips (units, the camera's view, bonuses, mission pings)
// parked off screen when unused, and the blip textures. The routines themselves (`doradar`,
// `xtoradar`, `makeradarping` ...) are declared with the rest of the HUD in hud.h.
#pragma once

namespace game {

// Blip slots: 1 ... 40 the units (same index as the actor), 41 the camera frame, 42 ... 61 the
// bonuses 1 ... 20, 62 ... 71 the radar pings 1 ... 10.
inline constexpr int radarcamerablip = 41;
inline constexpr int radarbonusblips = 41;  // bonus b uses blip radarbonusblips + b
inline constexpr int radarpingblips = 61;   // ping p uses blip radarpingblips + p
inline constexpr int radarblipcount = 71;
inline constexpr int radarpingcount = 10;

// Indices into `radartextures`.
enum radartexture {
    radartexenemy = 1,
    radartexplayer,
    radartexfriend,
    radartexasteroid,  // the bonuses
    radartexcamera,
    radartexping,
    radartexrescue,    // loaded, never shown
    radartexwormhole,  // loaded, never shown
};

// What the radar last gave each blip: kept so that a texture is set only when it changes, and so that
// a reader (or a test) can see the radar's picture without reading the screen back.
struct radarblip {
    float x = 700, y = 500;       // virtual position (700, 500) is the off-screen park
    float width = 5, height = 5;  // virtual size
    int red = 255, green = 255, blue = 255;
    float alpha = 0.5f;
    int texture = 0;  // radartextures index, 0 none
    int shown = 1;
};

inline radarblip radarblipstate[radarblipcount + 1];

// Loads the blip textures and builds the 71 blips (white, FX 9, alpha 0.5, order 0, parked); part of
// `loadhud`, called in the HUD's GUI group.
void loadradar();

}  // namespace game
