// Game flow: the start-up sequence (display mode, logo, loading bar), the frame loop with its speed
// factor and focus pause, the life of a mission (start, per-frame driver with the end countdown and
// intro skipping, end, clear), the blackout fades, the 4 x 4 full-screen picture, music, the sound table
// and the limiter that shares one sound's loudness among the copies started in one frame.
#include "game/flow.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <type_traits>

#include "game/actors.h"
#include "game/camera.h"
#include "game/effects.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/menu_catalogue.h"
#include "game/menus.h"
#include "game/mission_helpers.h"
#include "game/missions.h"
#include "game/ngui.h"
#include "game/radar.h"
#include "game/savefiles.h"
#include "game/sprite_layers.h"
#include "game/weapons.h"
#include "zk/app.h"
#include "zk/audio.h"
#include "zk/basic.h"
#include "zk/graphics.h"
#include "zk/input.h"
#include "zk/math.h"
#include "zk/zarnik3d.h"

namespace game {

namespace {

constexpr float endcountdownwin = 380.0f;   // ticks of "MISSION COMPLETE" before the statistics
constexpr float endcountdownloss = 200.0f;  // ticks of "MISSION INCOMPLETE"
constexpr float skipspeedfactor = 50.0f;    // an intro being skipped runs this many ticks per frame
constexpr float minspeedfactor = 0.1f;
constexpr float maxspeedfactor = 3.0f;

int previousms = 0;       // MilliSecs of the previous frame, kept as an integer for precision
int escapewasdown = 0;    // Escape was down in the previous frame (in-game menu toggle)
int skipkeyheld = 0;      // Space or Escape already acted as the skip key
int fullscreentiles[17];  // GUI sprites of the 4 x 4 full-screen picture
int fullscreentexture = 0;
int currentmusicsound = 0;  // sound handle of the music playing

// The display mode table: width, height, Graphics3D mode (1 full screen, 2 window), depth.
struct displaymode {
    int width, height, mode, depth;
};
constexpr displaymode displaymodes[9] = {
    {800, 600, 2, 16},  // 0: not a mode; the window is the safe fallback
    {640, 480, 1, 16}, {800, 600, 1, 16}, {1024, 768, 1, 16}, {800, 600, 2, 16},
    {640, 480, 1, 32}, {800, 600, 1, 32}, {1024, 768, 1, 32}, {800, 600, 2, 16},
};

void hidemenupointer() { zk::HideEntity(gui_getobjectentity(menumouse)); }

int blackoutentity() { return gui_getobjectentity(gui_blackout); }

int statustextentity() { return gui_getobjectentity(gui_gamestatustext); }

// Actor, ship and shot definitions, and the art tables that the loaders read.
void artdefinitions() { menutexturedefinitions(); }

void gamedefinitions() {
    defineweaponshots();
    definemounts();
}

// The mission title on the HUD: "Mission N: name" for 1 ... 40, the bare name for the cut-scenes.
std::string missiontitle(int m) {
    if (m < 1 || m > 46) {
        return "";
    }
    if (m <= 40) {
        return "Mission " + std::to_string(m) + ": " + missionname[m];
    }
    return missionname[m];
}

// After a cut-scene: back to the map (or the mission that follows it) through a fade.
void endcutscene() {
    if (endplaymission == 0) {
        fadeout2(0, 0, 1, 0, 0);
        if (gotomenuno == 9) {
            showfullscreen("gfx/mappic.jpg");
        }
        changemenu(gotomenuno, -1, 0);
        startmusic(2);
        gui_hidegroup(1);
        startmission(100);
        fadein2(0, 0, 0, 1, 0, 0);
    } else {
        fadeout2(0, 0, 1, 0, 0);
        changemenu(0, -1, 0);
        startmission(endplaymission);
        missioncutscene = 0;
        dohud();
        fadein2(0, 0, 0, 1, 0, 0);
    }
}

// The end of the countdown: music stops, the ending jingle plays and the statistics open.
void finishmission() {
    endmissiontime = 0.0f;
    if (musicchannel != 0) {
        zk::StopChannel(musicchannel);
    }
    if (missioncutscene == 0 && soundon == 1) {
        zk::PlaySound(missionwin == 1 ? victoryending : defeatending);
        endingplayed = missionwin == 1 ? 1 : 2;
    }
    if (missioncutscene == 0) {
        changemenu(13);
    }
    tempcash = player.cash - profiles[currentprofile].cash;
    if (missioncutscene == 1) {
        endcutscene();
    }
}

void paintstatustext(const char* text, float red, float green, float blue) {
    gui_setstring(gui_gamestatustext, text);
    zk::EntityColor(statustextentity(), red, green, blue);
}

bool playerexists() { return player.actor >= 1 && player.actor <= maxactors && playernum >= 1; }

}  // namespace

// [SECTION] Start-up

// Sets every element of a (possibly nested) table back to its initial value.
template <typename T, std::size_t N>
void cleartable(T (&table)[N]) {
    for (T& element : table) {
        if constexpr (std::is_array_v<T>) {
            cleartable(element);
        } else {
            element = T{};
        }
    }
}

void forgetresources() {
    // Start-up and the frame loop.
    vtimer = secondstime = 0;
    cleartable(gamesounds);
    cleartable(musics);
    musicchannel = currentmusic = currentmusicsound = 0;
    cleartable(fullscreentiles);
    fullscreentexture = 0;
    previousms = escapewasdown = skipkeyheld = 0;
    // Units: their entities, sprites and pivots die with the graphics.
    cleartable(actors);
    cleartable(ships);
    cleartable(actorgraphics);
    cleartable(thrustertextures);
    cleartable(hatchtextures);
    thrusterchannel = shieldtexture = crosshair = actorsloaded = 0;
    // Camera and backdrop.
    cameramain = typecamera{};
    screenmapping = t2di3d{};
    demoship = 0;
    cleartable(bkgtex);
    bkg = bkg2 = bkg3 = bkg2tex = bkg2tex2 = bkg3tex = bkg3tex2 = 0;
    // Effects, shots, layers and backdrop objects.
    cleartable(explosions);
    cleartable(particletypes);
    cleartable(shotflashes);
    cleartable(shotflashtex);
    cleartable(bonuses);
    cleartable(bonusgraphics);
    cleartable(scoreflyups);
    cleartable(scoreflyupobjects);
    currentflash = particlesloaded = 0;
    cleartable(weaponshots);
    cleartable(actormounts);
    cleartable(turrettextures);
    cleartable(sndweapon);
    cleartable(sndbonus);
    deletesprites();
    cleartable(bkgobjecttex);
    cleartable(bkgobjects);
    cleartable(debris);
    // GUI, HUD, menus and their pictures.
    gui_objects = {};
    gui_sprites = {};
    gui_texts = {};
    gui_fonts = {};
    gui_camera = gui_current_brush = gui_current_font = 0;
    gui_camera_position_x = gui_camera_position_y = gui_camera_position_z = 65535.0f;
    cleartable(nguiquads);
    font_main = brushmain = brushred = brushgreen = brushblue = brushyellow = allbartex = 0;
    gui_whiteout = gui_blackout = 0;
    cleartable(radarpings);
    cleartable(radarblipstate);
    cleartable(gui_radarblips);
    cleartable(radartextures);
    for (int* object : {&gui_hudgraphicradar, &gui_damageindicator, &gui_playerscore, &gui_playercash, &gui_lifebar,
                        &gui_chargebar, &gui_doublefire, &gui_rapidfire, &gui_invulnerability, &gui_hudbox2,
                        &gui_hudbox, &gui_mission, &gui_speechtext, &gui_speechname, &gui_speechbox, &gui_skiptext,
                        &gui_narrationtext, &gui_fpstext, &gui_gamestatustext}) {
        *object = 0;
    }
    cleartable(menus);
    cleartable(menutextures);
    menupaneltexture = menupointertexture = menumouse = lastmenusound = 0;
    // The last run's mission, fades and messages: a new run starts with none under way.
    currentmission = missionpart = premissionpart = missionwin = missioncutscene = endplaymission = 0;
    missiontime = endmissiontime = 0.0f;
    skippingintro = skipvalid = endingplayed = 0;
    blackoutalpha = 0.0f;
    blackoutdirection = fadingout = fadeloop = 0;
    speechmessagetext.clear();
    narrationmessagetext.clear();
    messagespeechtime = messagenarrationtime = scrolltexttimer = lifebarvalue = 0.0f;
    lettersup = skiptext = 0;
}

void startgame() {
    forgetresources();
    zk::HidePointer();
    menudefinitions();
    loadmissionnames();

    vtimer = zk::CreateTimer(20);
    secondstime = zk::CreateTimer(1);

    loadscores();
    loadres();
    const displaymode& dm = displaymodes[loadresmode >= 1 && loadresmode <= 8 ? loadresmode : 0];
    zk::Graphics3D(dm.width, dm.height, dm.depth, dm.mode);
    zk::SetBuffer(zk::BackBuffer());
    zk::HWMultiTex(0);
    zk::Dither(0);
    zk::AppTitle("Vantorra 3");
    zk::SeedRnd(zk::MilliSecs());
    zk::HidePointer();

    framelimitinit(60.0f);

    loadprofiles();
    globalsoundvolume = 0.5f;
    gamesizex = 2500.0f;
    gamesizey = 2500.0f;
    loadmaths();
    artdefinitions();
    gamedefinitions();

    zk::Text(zk::GraphicsWidth() / 2, zk::GraphicsHeight() / 2, "Loading, please wait...", 1, 1);
    zk::Flip(0);

    loadcamera();
    initialize_ngui();
    loadfullscreen();
    showfullscreen("gfx/korvellogo.jpg");
    setspeedfactor();
    setspeedfactor();
    zk::RenderWorld(1);
    zk::Flip(0);

    loadmenu();
    hidemenupointer();
    gui_hidegroup(1);
    currentmenu = 0;
    musics[2] = zk::LoadSound("music/Music2.ogg");
    zk::LoopSound(musics[2]);
    // The logo stays up about two seconds.
    zk::WaitTimer(secondstime);
    zk::WaitTimer(secondstime);

    fadeout2(1, 0, 1, 0, 0);
    maxloadamount = 74;
    changemenu(7, -1, 0);
    startmusic(2);
    showfullscreen("gfx/mainpic.jpg");
    fadein2(1, 0, 1, 0, 0, 0);

    loadthings();

    zk::WaitTimer(secondstime);
    zk::WaitTimer(secondstime);
    zk::WaitTimer(secondstime);
    fadeout2(1, 0, 1, 1, 0);
    hidefullscreen();

    changemenu(2, -1, 0);
    if (currentprofile == 0) {
        changemenu(5);
    }
    startmission(100);
    dobkgs();
    fadein2(0, 0, 0, 1, 0, 0);
}

void loadthings() {
    addload();
    loadbonuses();
    addload();
    loadsounds();
    loadbkgs();
    addload();
    loadmouseaim();
    addload();
    loadanimloops();
    addload();
    loadactors();
    addload();
    loadships();
    addload();
    loadweaponshots();
    addload();
    loadexplosions();
    addload();
    loadparticles();
    addload();
    loadshotflashes();
    addload();
    loadhud();
    addload();
    gui_setfontheight(16.0f);
    loadbackgroundobjects();
    addload();
    loadspawnanim();
    addload();
}

void addload() {
    currentloadamount += 1;
    domenu();
    hidemenupointer();
    zk::RenderWorld(1);
    zk::Flip(1);
}

void loadmaths() {
    mathent = zk::CreatePivot(0);
    mathent2 = zk::CreatePivot(0);
}

void guessres() {
    const int memory = zk::TotalVidMem();
    loadresmode = 1;
    if (memory > 25000000) {
        loadresmode = 2;
    }
    if (memory > 50000000) {
        loadresmode = 5;
    }
    if (memory > 100000000) {
        loadresmode = 6;
    }
}

// [SECTION] Frame loop

void gameloop() {
    for (;;) {
        if (currentmenu == 0 || menus[currentmenu].freezegame == 0) {
            playframe();
        }
        doblackout();
        calckeyforce();
        domenu();
        loopstuff();
        setspeedfactor();
        if (dorenderworld == 1) {
            if (!(skippingintro > 0 && skipvalid == 1)) {
                zk::RenderWorld(1);
            }
            zk::Flip(1);
        } else {
            dorenderworld = 1;
        }
        // Focus pause: nothing advances while another window is active.
        if (!zk::HasFocus()) {
            focuspaused = 1;
            if (musicchannel != 0 && zk::ChannelPlaying(musicchannel)) {
                zk::PauseChannel(musicchannel);
            }
            while (!zk::HasFocus()) {
                zk::Delay(100);
            }
            if (musicchannel != 0 && musicon == 1) {
                zk::ResumeChannel(musicchannel);
            }
            focuspaused = 0;
            // The pause is not game time.
            previousms = zk::MilliSecs();
        }
    }
}

void playframe() {
    domouse();
    domission();
    doactors();
    dowaypoints();
    domissiongroups();
    dongui();
    dowhiteflash();
    doblackout();
    doanimloops();
    cameramain.flag14 = 0;
    docamera();
    doshotflashes();
    doweaponshots();
    dosoundvolumes();
    doexplosions();
    dobkgs();
    dobonuses();
    dongui();
    dohud();
}

void domouse() {
    msx = zk::MouseXSpeed();
    msy = zk::MouseYSpeed();
}

void framelimitinit(float fps) {
    fl.targetfps = fps;
    fl.millisecs = 1000.0f;
    previousms = zk::MilliSecs();
    fl.previous = static_cast<float>(previousms);
}

void setspeedfactor() {
    const float targetms = fl.millisecs / fl.targetfps;
    const int now = zk::MilliSecs();
    const float measured = static_cast<float>(now - previousms);
    const float speed = std::fmin(maxspeedfactor, std::fmax(minspeedfactor, measured / targetms));
    fl.speedfactor = speed;
    fl.fps = fl.targetfps / speed;
    fl.previous = fl.now;
    fl.now = static_cast<float>(now);
    previousms = now;
    // A frame never runs shorter than the clamp's floor: wait out the rest, so that a fast machine
    // without vsync does not run the game faster than real time. The next frame is measured from here.
    const float floorms = targetms * minspeedfactor;
    if (measured < floorms) {
        zk::Delay(static_cast<int>(std::ceil(floorms - measured)));
        previousms = zk::MilliSecs();
    }

    if (skippingintro > 0 && playerexists()) {
        if (actors[player.actor].parked == 1 && currentmenu == 0) {
            fl.speedfactor = skipspeedfactor;
            soundon = -1;
            skipvalid = 1;
        } else {
            skippingintro = 0;
            if (skipvalid == 1) {
                fadespeed = 0.04f;
                fadein2(0, 0, 0, 1, 0, 0);
            } else if (fadingout == 1 || blackoutalpha > 0.0f) {
                fadein();
            }
            fadespeed = 0.02f;
            if (soundon == -1) {
                soundon = 1;
            }
        }
    }
}

void loopstuff() {
    // A press counts when Escape is down now and was not in the previous frame, or when it was
    // pressed since the last call: the fades' private loops run whole frames without this check,
    // and a tap that went down and up inside one of them would otherwise be lost.
    const int down = zk::KeyDown(keyescape);
    const int hits = zk::KeyHit(keyescape);
    const bool pressed = (down != 0 && escapewasdown == 0) || hits > 0;
    if (pressed && skiptext == 0 && endmissiontime == 0.0f && missiontime > 10.0f) {
        if (currentmenu == 0) {
            changemenu(1);
        } else if (currentmenu == 1) {
            changemenu(0);
        }
    }
    escapewasdown = down;
}

// [SECTION] Mission life

void startmission(int m) {
    cleargame();
    endingplayed = 0;
    skipvalid = 0;
    gotomenuno = 9;
    endplaymission = 0;
    missioncutscene = 0;
    skippingintro = 0;

    const profile& p = profiles[currentprofile];
    playersetup.primary = p.primary;
    playersetup.secondary = p.secondary;
    playersetup.skill = p.skill;
    playersetup.shieldlevel = p.shields;
    playersetup.autorocketslevel = p.autorockets;
    playersetup.beamlaserlevel = p.beamlaser;
    playersetup.rocketburstlevel = p.rocketburst;
    playersetup.pulsecannonlevel = p.pulsecannon;
    playersetup.plasmacannonlevel = p.plasmacannon;
    playersetup.heavytorpedolevel = p.heavytorpedo;
    playersetup.starblasterlevel = p.starblaster;

    cameramain.mode = 0;
    fadein();
    currentmission = m;
    gui_setstring(gui_mission, missiontitle(m));
    zk::MoveMouse(zk::GraphicsWidth() / 2, zk::GraphicsHeight() / 2);
    missionpart = 0;
    premissionpart = 0;
    missiontime = 0.0f;
    endmissiontime = 0.0f;
    missionwin = 0;
    playernum = 0;
    autopilottarget = 0;  // a mission names its own objective for the scripted autopilot
    for (int i = 1; i <= 20; ++i) {
        voziro[i] = &blankmission;
        friendly[i] = &blankmission;
        wp[i] = &blankwaypoint;
    }
    setup_mission();
}

void domission() {
    if (endmissiontime == 0.0f) {
        zk::HideEntity(statustextentity());
        // The win keys: Space, Enter and A held together (campaign missions only, never the backdrop).
        if (currentmission >= 1 && currentmission <= 46 && zk::KeyDown(keyspace) && zk::KeyDown(keyenter) &&
            zk::KeyDown(keya)) {
            endmission(1);
        }
    } else if (endmissiontime > 0.0f) {
        if (missioncutscene == 0) {
            zk::ShowEntity(statustextentity());
        }
        missionpart = -1;
        missiontime = -1.0f;
        if (missionwin == 1 && playerexists()) {
            actors[player.actor].health = actors[player.actor].maxhealth;
        }
        endmissiontime -= fl.speedfactor;
        if (endmissiontime < 0.0f) {
            finishmission();
            return;
        }
    }

    if (currentmission == 100 || (endmissiontime == 0.0f && currentmenu == 0)) {
        mission_runtime();
    }
    missiontime += fl.speedfactor;

    // Skipping an intro: Space or Escape while the skip hint shows.
    const bool skipkey = zk::KeyDown(keyspace) || zk::KeyDown(keyescape);
    if (!skipkey) {
        skipkeyheld = 0;
    } else if (currentmenu == 0 && skipkeyheld == 0 && skiptext > 0) {
        skipkeyheld = 1;
        if (missioncutscene == 1) {
            endmission(100);
        } else {
            fadespeed = 0.04f;
            fadeout();
            skippingintro = 1;
        }
    }
}

void endmission(int result) {
    if (endmissiontime != 0.0f) {
        return;
    }
    endmissiontime = endcountdownwin;
    missionwin = result;
    winorlose = result;
    if (result == 1) {
        paintstatustext("MISSION COMPLETE", 50.0f, 255.0f, 50.0f);
        if (profiles[currentprofile].furthest == currentmission && playerexists()) {
            addcash(missioncashbonus[currentmission], actors[player.actor].x, actors[player.actor].y);
        }
        player.score += missionscorebonus[currentmission];
    } else {
        paintstatustext("MISSION INCOMPLETE", 255.0f, 50.0f, 50.0f);
        endmissiontime = endcountdownloss;
    }
    if (missioncutscene == 0) {
        fadengui(statustextentity(), 0.0f, 1.0f, 0.0033f);
        zk::ShowEntity(statustextentity());
    } else {
        zk::HideEntity(statustextentity());
    }
    if (result == 100) {
        endmissiontime = 1.0f;
    }
    shiptypes[12].enginethrust = 0.32f;
}

void cleargame() {
    for (int i = 1; i <= 15; ++i) {
        debris[i].object = 0;
    }
    clearradarpings();
    missioncutscene = 0;
    demoship = 0;  // the menu backdrop's drifting camera target; a mission's camera follows the player
    gascloudoff();
    for (int i = 1; i <= 3; ++i) {
        bonusflashers[i] = bonusflasher{};
    }
    if (soundon == -1) {
        soundon = 1;
    }
    stophudmessages();
    clearspawners();
    clearwaypoints();
    clearmissiongroups();
    stopngui();
    stopwhiteflash();
    missiontime = 0.0f;
    stopbonuses();
    clearbackgroundobjects();
    stopships();
    clearshotflashes();
    stopexplosions();
    stopweapons();
    stopactors();
    stopscoreflyups();
    stophudmessages();
    stopwhiteflash();
    stopparticles();
    deleteparticles();
    loadparticles();
}

// [SECTION] Fades

void fadeout() {
    blackoutalpha = 0.0f;
    blackoutdirection = 1;
    fadingout = 1;
}

void fadein() {
    blackoutalpha = 1.0f;
    blackoutdirection = -1;
    fadingout = 1;
}

void doblackout() {
    if (fadingout == 0) {
        return;
    }
    stopwhiteflash();
    const int entity = blackoutentity();
    zk::ShowEntity(entity);
    blackoutalpha += static_cast<float>(blackoutdirection) * fadespeed * fl.speedfactor;
    if (blackoutdirection < 0 && blackoutalpha < 0.0f) {
        blackoutalpha = 0.0f;
        blackoutdirection = 0;
        fadingout = 0;
    } else if (blackoutdirection > 0 && blackoutalpha > 1.0f) {
        blackoutalpha = 1.0f;
        blackoutdirection = 0;
        fadingout = 0;
    }
    zk::EntityAlpha(entity, blackoutalpha);
    if (blackoutalpha <= 0.0f) {
        zk::HideEntity(entity);
    }
}

namespace {

// One frame of a fade's private loop; `blackoutfirst` runs the blackout before the rest (fade-in).
void fadeframe(int a, int b, int c, int d, int e, bool blackoutfirst) {
    if (blackoutfirst) {
        doblackout();
    }
    if (b == 0) {
        domenu();
    }
    if (c == 0) {
        dobkgs();
    }
    if (a == 1) {
        hidemenupointer();
    }
    soundon = 0;
    if (d == 1) {
        playframe();
    }
    if (e == 1) {
        gui_hidegroup(1);
    }
    if (!blackoutfirst) {
        doblackout();
    }
    zk::RenderWorld(1);
    setspeedfactor();
    zk::Flip(1);
}

// Marks the frames of a fade's private loop, for those who wait for the game's own loop (scripted play).
struct fadeloopframes {
    fadeloopframes() { ++fadeloop; }
    ~fadeloopframes() { --fadeloop; }
    fadeloopframes(const fadeloopframes&) = delete;
    fadeloopframes& operator=(const fadeloopframes&) = delete;
};

bool fadeloopdone(float counter) { return counter > 60.0f / (fadespeed / 0.02f) / fl.speedfactor; }

// Holds the blackout at an alpha with the fade stopped, and draws one more frame.
void settleblackout(float alpha) {
    blackoutalpha = alpha;
    blackoutdirection = 0;
    fadingout = 0;
    const int entity = blackoutentity();
    zk::EntityAlpha(entity, alpha);
    if (alpha > 0.0f) {
        zk::ShowEntity(entity);
    } else {
        zk::HideEntity(entity);
    }
    zk::RenderWorld(1);
    setspeedfactor();
    zk::Flip(1);
}

}  // namespace

void fadeout2(int a, int b, int c, int d, int e) {
    const fadeloopframes marked;
    fadeout();
    float counter = 0.0f;
    do {
        counter += 1.0f;
        fadeframe(a, b, c, d, e, false);
    } while (!fadeloopdone(counter));
    settleblackout(1.0f);
}

void fadein2(int a, int b, int c, int d, int f, int e) {
    const fadeloopframes marked;
    fadein();
    float counter = 0.0f;
    do {
        counter += 1.0f;
        fadeframe(a, b, c, d, e, true);
    } while (!fadeloopdone(counter));
    if (f == 0) {
        settleblackout(0.0f);
    }
}

// [SECTION] Full-screen picture

void loadfullscreen() {
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 4; ++column) {
            const int tile = gui_createsprite(160.0f * static_cast<float>(column - 1),
                                              120.0f * static_cast<float>(row - 1), 160.0f, 120.0f);
            const int entity = gui_getobjectentity(tile);
            zk::EntityFX(entity, 33);
            zk::HideEntity(entity);
            fullscreentiles[4 * (row - 1) + column] = tile;
        }
    }
}

void showfullscreen(std::string_view file) {
    // A 1024 x 1024 picture cut into 16 frames of 256 x 256 that map onto the 640 x 480 screen. It is
    // loaded without mip levels: shown still and at one size, 1 to 2.1 texels a pixel, it is sampled
    // bilinearly from its full picture instead of blending two blurred levels across the whole screen on
    // every frame of the map, the shop and the instructions.
    zk::ClearTextureFilters();
    const int texture = zk::LoadAnimTexture(file, 48, 256, 256, 0, 16);
    zk::TextureFilter("", 9);
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 4; ++column) {
            const int entity = gui_getobjectentity(fullscreentiles[4 * (row - 1) + column]);
            zk::EntityTexture(entity, texture, 4 * (row - 1) + (column - 1), 0);
            zk::ShowEntity(entity);
        }
    }
    // The previous picture is no longer shown anywhere.
    if (fullscreentexture != 0 && fullscreentexture != texture) {
        zk::FreeTexture(fullscreentexture);
    }
    fullscreentexture = texture;
    // The tiles are opaque and cover the screen: the backdrop behind them need not be drawn.
    coverbkgs(true);
}

void hidefullscreen() {
    for (int i = 1; i <= 16; ++i) {
        zk::HideEntity(gui_getobjectentity(fullscreentiles[i]));
    }
    coverbkgs(false);
}

// [SECTION] Music and sounds

void startmusic(int n) {
    const bool playing = musicchannel != 0 && zk::ChannelPlaying(musicchannel) != 0;
    if (playing && currentmusic == n) {
        return;
    }
    if (playing) {
        zk::StopChannel(musicchannel);
    }
    if (musicon == 1) {
        const int sound = zk::LoadSound("music/Music" + std::to_string(n) + ".ogg");
        zk::LoopSound(sound);
        zk::SoundVolume(sound, 0.85f);
        if (currentmusicsound != 0) {
            zk::FreeSound(currentmusicsound);
        }
        currentmusicsound = sound;
        musicchannel = zk::PlaySound(sound);
        currentmusic = n;
    }
}

namespace {

// The limiter slot of a sound, else the highest free slot; 0 when neither exists or for no sound.
int soundslot(int sound) {
    if (sound == 0) {
        return 0;
    }
    for (int i = 1; i <= 100; ++i) {
        if (gamesounds[i].sound == sound) {
            return i;
        }
    }
    for (int i = 100; i >= 1; --i) {
        if (gamesounds[i].sound == 0) {
            return i;
        }
    }
    return 0;
}

}  // namespace

void soundvolumeoveride(int sound, float volume) {
    const int slot = soundslot(sound);
    if (slot == 0) {
        return;
    }
    gamesounds[slot].sound = sound;
    gamesounds[slot].basevolume = globalsoundvolume * volume;
    zk::SoundVolume(sound, gamesounds[slot].basevolume);
}

void playsoundoveride(int sound, int positional, float x, float y) {
    const int slot = soundslot(sound);
    if (slot == 0) {
        return;
    }
    soundvolumelimiting& g = gamesounds[slot];
    int channel = 0;
    for (int i = 100; i >= 1; --i) {
        if (g.channels[i] == 0) {
            channel = i;
            break;
        }
    }
    if (channel == 0) {
        return;
    }
    float volume = 1.0f;
    if (positional == 1) {
        const float distance = std::hypot(x - cameramain.x, y - cameramain.y);
        if (distance > 400.0f) {
            return;
        }
        if (distance > 200.0f) {
            volume = 0.5f;
        }
        if (cameramain.mode > 0) {
            volume = 0.3f;  // a cinematic view
        }
    }
    g.sound = sound;
    g.channelvolume[channel] = volume;
    g.channels[channel] = zk::PlaySound(sound);
    zk::ChannelVolume(g.channels[channel], 0.0f);
}

void dosoundvolumes() {
    for (int i = 1; i <= 100; ++i) {
        soundvolumelimiting& g = gamesounds[i];
        if (g.sound == 0) {
            continue;
        }
        int started = 0;
        for (int c = 1; c <= 100; ++c) {
            if (g.channels[c] != 0) {
                ++started;
            }
        }
        if (started == 0) {
            continue;
        }
        // Copies started in the same frame share one sound's loudness.
        for (int c = 1; c <= 100; ++c) {
            if (g.channels[c] != 0) {
                zk::ChannelVolume(g.channels[c], g.channelvolume[c] * g.basevolume / static_cast<float>(started));
                g.channels[c] = 0;
            }
        }
    }
}

void loadsounds() {
    struct soundentry {
        const char* file;
        int* handle;
        float volume;
    };
    const soundentry table[] = {
        {"sound/cashbonus.ogg", &sndbuy, 1.0f},
        {"sound/victoryending.ogg", &victoryending, 1.0f},
        {"sound/defeatending.ogg", &defeatending, 1.0f},
        {"sound/speed.ogg", &sndspeed, 0.66f},
        {"sound/Thruster.ogg", &sndthruster, 1.0f},
        {"sound/cantafford.ogg", &sndcantafford, 1.0f},
        {"sound/newsounds/messagebeep.ogg", &sndmessage, 1.0f},
        {"sound/plaser1.ogg", &sndweapon[4], 0.3f},
        {"sound/missile.ogg", &sndweapon[5], 0.3f},
        {"sound/beam2.ogg", &sndweapon[8], 0.75f},
        {"sound/beam3.ogg", &sndweapon[9], 1.0f},
        {"sound/plaser4.ogg", &sndweapon[10], 0.2f},
        {"sound/plaser2.ogg", &sndweapon[11], 0.35f},
        {"sound/newsounds/chargeup.ogg", &sndweapon[12], 0.8f},
        {"sound/newsounds/explosion1.ogg", &sndexplo1, 1.3f},
        {"sound/newsounds/explosion2.ogg", &sndexplo2, 1.3f},
        {"sound/newsounds/explosion1.ogg", &sndexplo21, 1.5f},
        {"sound/newsounds/explosion2.ogg", &sndexplo22, 1.2f},
        {"sound/explosion.ogg", &sndexploquiet, 0.2f},
        {"sound/shields.ogg", &sndshield, 0.4f},
        {"sound/newsounds/bigshipdieexplo.ogg", &sndbigbomb, 5.0f},
        {"sound/bonus.ogg", &sndpowerup, 2.0f},
        {"sound/newsounds/impact2.ogg", &sndimpact, 0.4f},
        {"sound/rumblehit.ogg", &sndrumblehit, 1.0f},
        {"sound/CashBonus.ogg", &sndbonus[1], 1.0f},
        {"sound/newsounds/repair.ogg", &sndbonus[2], 0.75f},
        {"sound/newsounds/doublefire.ogg", &sndbonus[4], 0.75f},
        {"sound/SpeedBonus.ogg", &sndbonus[5], 0.75f},
        {"sound/newsounds/invulnerabilitybonus.ogg", &sndbonus[6], 0.75f},
        {"sound/hyperspace.ogg", &sndhyperspace, 2.5f},
    };
    int loaded = 0;
    for (const soundentry& s : table) {
        *s.handle = zk::LoadSound(s.file);
        soundvolumeoveride(*s.handle, s.volume);
        if (++loaded % 3 == 0) {
            addload();
        }
    }
    sndbonus[3] = sndbonus[2];  // both repair bonuses sound the same
    sndbeam = zk::LoadSound("sound/newsounds/beam.ogg");
    zk::SoundVolume(sndbeam, 0.2f);
    zk::LoopSound(sndbeam);
    for (int i = 0; i < 11; ++i) {
        addload();
    }
}

}  // namespace game
