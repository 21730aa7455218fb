// Stand-in missions: backdrop, music, a parked player ship, the briefing narrated through a skippable
// intro, then a mission that waits for the win keys or the in-game menu, or a cut-scene that ends.
#include "game/missions/standin.h"

#include "game/actors.h"
#include "game/camera.h"
#include "game/flow.h"
#include "game/hud.h"

namespace game {

namespace {

// Steps of a stand-in's script.
enum standinstep { intro = 0, battle = 1, ended = 2 };

void parkplayer(const standincast& cast) {
    playernum = makeplayer(cast.playerx, cast.playery, cast.playerheading, 0);
    if (playernum >= 1 && playernum <= maxactors) {
        actors[playernum].parked = 1;
    }
}

const char* lineat(std::initializer_list<const char*> lines, size_t i) {
    return i < lines.size() ? *(lines.begin() + i) : nullptr;
}

}  // namespace

void standinsetup(const standincast& cast, std::initializer_list<const char*> briefing) {
    changebkg(cast.backdrop);
    parkplayer(cast);
    cameramain.x = cast.playerx;
    cameramain.y = cast.playery;
    if (const char* first = lineat(briefing, 0)) {
        narrationmessage(first);
    }
    startmusic(cast.music);
}

void standincutscenesetup(const standincast& cast, std::initializer_list<const char*> lines) {
    standinsetup(cast, lines);
    missioncutscene = 1;
}

void standinruntime(std::initializer_list<const char*> lines) {
    // premissionpart counts the narration lines already shown during the intro.
    switch (missionpart) {
        case intro:
            if (missiontime > standinlineticks) {
                premissionpart += 1;
                missiontime = 0.0f;
                if (const char* next = lineat(lines, static_cast<size_t>(premissionpart))) {
                    narrationmessage(next);
                } else if (missioncutscene == 1) {
                    missionpart = ended;
                    endmission(0);
                } else {
                    if (playernum >= 1 && playernum <= maxactors) {
                        actors[playernum].parked = 0;  // the intro is over: the player may act
                    }
                    missionpart = battle;
                }
            }
            break;
        case battle:
            // The battle comes with the mission's own script; until then the win keys end it.
            break;
        default:
            break;
    }
}

}  // namespace game
