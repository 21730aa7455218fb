// Head-up display: corner frames, life and charge bars, score and cash, bonus icons, radar, speech and
// narration, the mission title, the skip hint and the big status text at the end of a mission. Its
// objects live in GUI group 1, are built once by `loadhud` and only shown, hidden and updated after.
#pragma once

#include <string>
#include <string_view>

namespace game {

// A mission ping on the radar.
struct radarping {
    float x = 0;      // 0
    float y = 0;      // 1
    float ticks = 0;  // 2: remaining ticks
    float size = 0;   // 3
};

// The blink state of one bonus icon.
struct bonusflasher {
    float alpha = 0;    // 0
    int direction = 0;  // 1: 1, -1 or 0
};

inline radarping radarpings[10 + 1];
inline bonusflasher bonusflashers[3 + 1];  // 1 invulnerability, 2 double fire, 3 faster fire

inline int gui_hudgraphicradar = 0;
inline int gui_damageindicator = 0;
inline int gui_radarblips[40 + 31 + 1] = {};
inline int gui_playerscore = 0;
inline int gui_playercash = 0;
inline int gui_lifebar = 0;
inline int gui_chargebar = 0;
inline int gui_doublefire = 0;
inline int gui_rapidfire = 0;
inline int gui_invulnerability = 0;
inline int gui_hudbox2 = 0;
inline int gui_hudbox = 0;
inline int gui_mission = 0;  // the mission title, set by `startmission`
inline int gui_speechtext = 0;
inline int gui_speechname = 0;
inline int gui_speechbox = 0;
inline int gui_skiptext = 0;  // "Press Space Bar to Skip"
inline int gui_narrationtext = 0;
inline int gui_fpstext = 0;
inline int gui_gamestatustext = 0;  // "MISSION COMPLETE" / "MISSION INCOMPLETE", set by `endmission`

inline int radartextures[8 + 1] = {};  // enemy, player, friend, asteroid, camera, ping, rescue, wormhole

inline float lifebarvalue = 0;
inline float messagespeechtime = 0;
inline float messagenarrationtime = 0;
// The full texts of the current speech and narration lines (the routines of the same name start them).
inline std::string speechmessagetext;
inline std::string narrationmessagetext;
inline float scrolltexttimer = 0;
inline int lettersup = 0;
inline int skiptext = 0;  // 1 while the skip hint shows

// Builds the HUD objects in GUI group 1 and hides them.
void loadhud();
// One play frame of the HUD: visibility, skip hint, bars, icons, messages, texts, radar.
void dohud();
void doradar();
float xtoradar(float x);
float ytoradar(float y);
void makeradarping(float x, float y);
void doradarping();
void clearradarpings();
void speechmessage(std::string_view speaker, std::string_view text);
void narrationmessage(std::string_view text);
// Hides the speech and narration lines and zeroes their timers.
void stophudmessages();
// The typewriter: the part of the text written out so far.
std::string scrolltext(std::string_view text);
void resettextscroll();

}  // namespace game
