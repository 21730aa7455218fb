// Game flow: the start-up sequence, the endless frame loop and its speed factor, the life of a mission
// (start, per-frame driver, end countdown, clear), the blackout fades, the full-screen picture, music,
// the game's sound table and the limiter that shares one sound's loudness between copies started in a
// frame. Also the settings and mission-state globals every other area reads.
#pragma once

#include <string>
#include <string_view>

namespace game {

// [SECTION] Settings fixed at start

inline constexpr int maxactors = 40;
inline constexpr int maxweapons = 500;
inline float gamesizex = 2500.0f;
inline float gamesizey = 2500.0f;
inline float globalsoundvolume = 0.5f;
inline float fadespeed = 0.02f;  // blackout alpha change per tick
inline int vtimer = 0;           // 20 Hz timer
inline int secondstime = 0;      // 1 Hz timer used for the start-up pauses

// Keyboard scan codes used by the game.
inline constexpr int keyescape = 1;
inline constexpr int keyup = 200;
inline constexpr int keydown = 208;
inline constexpr int keyleft = 203;
inline constexpr int keyright = 205;
inline constexpr int keycomma = 51;
inline constexpr int keyspace = 57;
inline constexpr int keyfullstop = 52;
inline constexpr int keya = 30;
inline constexpr int keyz = 44;
inline constexpr int keyrightcontrol = 184;
inline constexpr int keyleftshift = 42;
inline constexpr int keyrightshift = 54;
inline constexpr int keyw = 17;
inline constexpr int keys = 31;
inline constexpr int keyd = 32;
inline constexpr int keyx = 45;
inline constexpr int keyenter = 28;

// Order of the glyphs in the bitmap font.
inline const std::string character_set =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890~`!@#$%^&*()-+_=[]{}\\|;:'\",.<>/? ";

// [SECTION] Frame timing

// Frame-time record: every per-tick quantity of the game is multiplied by `speedfactor`.
struct framerate {
    float targetfps = 60.0f;    // 0
    float speedfactor = 1.0f;   // 1 measured frame time / target frame time, 0.1 ... 3.0 (50 while skipping)
    float fps = 60.0f;          // 2 target / speed factor
    float millisecs = 1000.0f;  // 3
    float now = 0.0f;           // 4 time of the current frame (MilliSecs)
    float previous = 0.0f;      // 5 time of the previous frame
};
inline framerate fl;

// Shortest frame the loop lets pass: a tenth of a target frame at the highest rate, 1/600 s.
inline constexpr int frameflooruseconds = 1667;

// [SECTION] Sound limiter

struct soundvolumelimiting {
    int sound = 0;                  // 0 sound handle tracked; 0 = free slot
    float basevolume = 0.0f;        // 1 global sound volume x the sound's own volume
    float channelvolume[101] = {};  // 2 per-channel multiplier, 1 ... 100
    int channels[101] = {};         // 3 channels started this frame, 1 ... 100; 0 = free
};
inline soundvolumelimiting gamesounds[101];

// Sound-effect switch: 1 on, 0 muted under a menu or fade, -1 muted while an intro is skipped.
inline int soundon = 1;
inline int musicon = 1;
inline int musics[11] = {};
inline int musicchannel = 0;
inline int currentmusic = 0;  // number of the track playing, 0 = none
inline int focuspaused = 0;   // 1 while the game waits for the window to be active again

// The game's sound table (`loadsounds`); weapon and bonus sounds live with the weapons.
inline int sndbuy, victoryending, defeatending, sndspeed, sndthruster, sndcantafford, sndmessage;
inline int sndexplo1, sndexplo2, sndexplo21, sndexplo22, sndexploquiet, sndshield, sndbigbomb;
inline int sndpowerup, sndimpact, sndrumblehit, sndhyperspace, sndbeam;
// The ending jingle the current mission played when its statistics opened: 0 none (yet, or sound off),
// 1 the victory, 2 the defeat. Scripted play reads it.
inline int endingplayed = 0;

// [SECTION] Mission state

// Cash and score bonus of a won mission; 0 beyond mission 40 (cut-scenes, the backdrop).
inline int missioncashbonus[101] = {};
inline int missionscorebonus[101] = {};

inline int currentmission = 0;
inline float missiontime = 0.0f;  // ticks since the step began; -1 while the mission ends
inline int missionpart = 0;       // the mission script's step
inline int premissionpart = 0;
inline float endmissiontime = 0.0f;  // ticks before the end screen; 0 while the mission runs
inline int missionwin = 0;           // 1 won, 0 lost, 100 skipped
inline int winorlose = 0;
inline int missioncutscene = 0;  // 1 while a cut-scene runs
inline int endplaymission = 0;   // mission to start after a cut-scene, 0 = none
inline int gotomenuno = 9;       // menu opened after a cut-scene
inline int skippingintro = 0;
inline int skipvalid = 0;
inline int playernum = 0;  // actor index of the player's ship
inline int tempcash = 0;   // cash earned in the last mission

inline int dorenderworld = 1;  // 0 skips drawing one frame
inline int currentloadamount = 0;
inline int maxloadamount = 74;

// Mouse speeds of this frame (`domouse`).
inline int msx = 0;
inline int msy = 0;

// Spare pivots for distance and angle work.
inline int mathent = 0;
inline int mathent2 = 0;

// [SECTION] Blackout fade and full-screen picture

inline float blackoutalpha = 0.0f;
inline int blackoutdirection = 0;  // 1 fading out (to black), -1 fading in
inline int fadingout = 0;          // 1 while a blackout fade is running
inline int fadeloop = 0;           // > 0 while fadeout2 or fadein2 runs its private loop (no gameloop frames)

// [SECTION] Routines

void startgame();  // the start-up sequence of the main program, up to the first `gameloop` frame
// Forgets every texture, entity, brush, font, sound, channel and timer handle the tables keep: the end of a
// program run frees them with its graphics and audio, so a later start in the same process loads its own.
// The last run's mission, fade and message state goes too.
void forgetresources();
void gameloop();   // endless frame loop; never returns (the runtime's end request unwinds it)
void playframe();  // step 1 of a frame: the play frame (also run inside fades)
void framelimitinit(float fps);
void setspeedfactor();
void loadthings();
void addload();
void loopstuff();
void domouse();

void startmission(int m);
void domission();
void endmission(int result);  // 1 won, 0 lost, 100 skipped
void cleargame();

void fadeout();
void fadein();
void fadeout2(int a, int b, int c, int d, int e);
void fadein2(int a, int b, int c, int d, int f, int e);
void doblackout();

void loadfullscreen();
void showfullscreen(std::string_view file);
void hidefullscreen();

void startmusic(int n);
void playsoundoveride(int sound, int positional, float x, float y);
void soundvolumeoveride(int sound, float volume);
void dosoundvolumes();
void loadsounds();
void loadmaths();
void guessres();

}  // namespace game
