// The player's ship: creation with the shop equipment, mouse aim, steering towards the cursor, bonus
// pick-up, invulnerability, the tow slots, the thruster sound, and the scripted-play autopilot.
#include <algorithm>
#include <cmath>

#include "game/actors_local.h"
#include "game/effects.h"
#include "game/mission_helpers.h"
#include "game/savefiles.h"
#include "game/weapons.h"
#include "zk/app.h"
#include "zk/zk.h"

namespace game {

namespace {

constexpr int voziromine = 6;  // unit type of the spatial mines

int aimline = 0;          // the aim line sprite (player field 2 keeps its handle too)
int autopilotbuttons[3];  // mouse buttons the autopilot holds down

float skillfactor(int skill) {
    switch (skill) {
        case 1:
            return 2.0f;
        case 2:
            return 1.5f;
        case 4:
            return 0.5f;
        default:
            return 1.0f;
    }
}

void thrustersound(bool on) {
    if (on && soundon == 1 && sndthruster) {
        if (!thrusterchannel || !zk::ChannelPlaying(thrusterchannel)) {
            thrusterchannel = zk::PlaySound(sndthruster);
        }
    } else if (thrusterchannel) {
        zk::StopChannel(thrusterchannel);
        thrusterchannel = 0;
    }
}

void setautopilotbutton(int b, bool down) {
    if ((autopilotbuttons[b] != 0) != down) {
        autopilotbuttons[b] = down ? 1 : 0;
        zk::PushMouseButton(b, down);
    }
}

// Screen pixel of a point on the play plane (the inverse of to3d).
void planetoscreen(float x, float y, int& px, int& py) {
    const float hw = screenmapping.halfwidth > 0 ? screenmapping.halfwidth : 400.0f;
    const float hh = screenmapping.halfheight > 0 ? screenmapping.halfheight : 300.0f;
    const float w = screenmapping.screenwidth > 0 ? screenmapping.screenwidth : static_cast<float>(zk::GraphicsWidth());
    const float h =
        screenmapping.screenheight > 0 ? screenmapping.screenheight : static_cast<float>(zk::GraphicsHeight());
    const float sx = ((x - cameramain.x) + hw) / (2.0f * hw) * w;
    const float sy = (hh - (y - cameramain.y)) / (2.0f * hh) * h;
    px = static_cast<int>(std::clamp(sx, 0.0f, w - 1));
    py = static_cast<int>(std::clamp(sy, 0.0f, h - 1));
}

// The cursor's point on the play plane.
void cursorpoint(float& x, float& y) {
    to3d(static_cast<float>(zk::MouseX()), static_cast<float>(zk::MouseY()), 0, 0);
    x = x3d;
    y = y3d;
}

}  // namespace

int makeplayer(float x, float y, float h, int kind) {
    const int k = (kind >= 1 && kind <= 3) ? 44 + kind : 1;
    const int i = makeship(x, y, h, k, 0, 0);
    player.actor = i;
    player.kind = (kind >= 1 && kind <= 3) ? kind : 0;
    player.score = 0;
    player.cash = profiles[std::clamp(currentprofile, 0, 10)].cash;
    player.invulnerable = 0;
    player.doublefire = 0;
    player.fasterfire = 0;
    player.halodirection = 1;
    player.state = 0;
    player.tows = 0;
    player.aimline = aimline;
    kills = 0;
    hitstaken = 0;
    playernum = i;
    if (i == 0) {
        return 0;
    }
    actortype& a = actors[i];
    ship& s = ships[i];
    a.flashduration = 20;
    if (player.kind != 0) {
        return i;
    }
    player.gunstate = 2;
    setupweapons(i);
    s.maxshield = (playersetup.shieldlevel * 0.2f + 1.0f) * 100.0f * skillfactor(playersetup.skill);
    s.shield = s.maxshield;
    a.shieldup = 1;

    weaponmount* m = actormounts[i];
    int secondarylevel = playersetup.beamlaserlevel;
    float period = 120;
    if (playersetup.secondary == 2) {
        secondarylevel = playersetup.rocketburstlevel;
        period = 60;
    } else if (playersetup.secondary == 3) {
        secondarylevel = playersetup.heavytorpedolevel;
        period = 60;
    }
    for (int n = 6; n <= 7; ++n) {
        m[n].chargeticks = 600.0f - 60.0f * static_cast<float>(secondarylevel);
        m[n].shortestperiod = period;
        m[n].longestperiod = period;
    }
    for (int n = 4; n <= 5; ++n) {
        m[n].damagemultiplier = playersetup.autorocketslevel * 0.25f + 0.75f;
        m[n].sizemultiplier = playersetup.autorocketslevel * 0.05f + 0.9f;
    }
    int primarylevel = playersetup.pulsecannonlevel;
    if (playersetup.primary == 2) {
        primarylevel = playersetup.starblasterlevel;
    } else if (playersetup.primary == 3) {
        primarylevel = playersetup.plasmacannonlevel;
    }
    for (int n = 1; n <= 3; ++n) {
        m[n].damagemultiplier = primarylevel * 0.25f + 0.75f;
        m[n].sizemultiplier = primarylevel * 0.1f + 0.9f;
    }
    return i;
}

void setupweapons(int i) {
    if (i < 1 || i > maxactors) {
        return;
    }
    weaponmount* m = actormounts[i];
    static constexpr int primarykinds[4] = {0, 1, 7, 6};
    static constexpr int secondarykinds[4] = {0, 2, 3, 4};
    if (playersetup.primary >= 1 && playersetup.primary <= 3) {
        const int k = primarykinds[playersetup.primary];
        for (int n = 1; n <= 3; ++n) {
            m[n].shotkind = k;
            m[n].reloadinterval = weaponshotkinds[k].reload;
        }
    }
    if (playersetup.secondary >= 1 && playersetup.secondary <= 3) {
        const int k = secondarykinds[playersetup.secondary];
        for (int n = 6; n <= 7; ++n) {
            m[n].shotkind = k;
            m[n].reloadinterval = weaponshotkinds[k].reload;
            m[n].startsound = 0;
        }
        if (playersetup.secondary == 2) {
            m[6].angleoffset = -15;
            m[7].angleoffset = 15;
        } else {
            m[6].angleoffset = 0;
            m[7].angleoffset = 0;
        }
        if (playersetup.secondary == 1) {
            m[6].startsound = 8;
        }
    }
}

void loadmouseaim() {
    {
        crosshair = zk::LoadSprite("gfx/crosshair.bmp");
        zk::EntityOrder(crosshair, -100);
        zk::ScaleSprite(crosshair, 20, 20);
        zk::EntityColor(crosshair, 55, 255, 0);
        zk::HideEntity(crosshair);
        aimline = zk::LoadSprite("gfx/redbar.bmp", 1, crosshair);
        zk::EntityAlpha(aimline, 0.4f);
        zk::HandleSprite(aimline, 0, -1);
        zk::EntityOrder(aimline, 121);
        player.aimline = aimline;
    }
    if (sndthruster) {
        zk::LoopSound(sndthruster);
    }
}

void domouseaim(ship& s, actortype& a, int) {
    if (!crosshair) {
        return;
    }
    if (cameramain.mode != 0) {
        zk::HideEntity(crosshair);
        return;
    }
    zk::ShowEntity(crosshair);
    mouseaimon = 1;
    if (s.fire) {
        zk::EntityColor(crosshair, 255, 0, 0);
    } else if (s.thrusting) {
        zk::EntityColor(crosshair, 255, 255, 0);
    } else {
        zk::EntityColor(crosshair, 55, 255, 0);
    }
    float cx = 0, cy = 0;
    cursorpoint(cx, cy);
    zk::PositionEntity(crosshair, cx, cy, 0);
    if (aimline) {
        const float d = distance(cx, cy, a.x, a.y);
        zk::RotateSprite(aimline, -(90.0f - getangle(cx, cy, a.x, a.y)));
        zk::ScaleSprite(aimline, 0.5f, std::max(d / 2.0f, 0.01f));
    }
}

// Towed ships are numbered 1, 2, 3 in the order of their slots, so each trails at its own distance.
void doplayerrescuehandling() {
    int n = 0;
    for (int j = 1; j <= maxactors; ++j) {
        if (ships[j].towslot > 0) {
            ships[j].towslot = std::min(++n, 3);
        }
    }
    player.tows = std::min(n, 3);
}

void doplayership(ship& s, actortype& a, int i) {
    doplayerrescuehandling();
    zk::EntityOrder(a.sprite, 2);
    for (int n = 1; n <= 4; ++n) {
        if (a.thrusters[n]) {
            zk::EntityOrder(a.thrusters[n], 1);
        }
    }
    for (int m = 1; m <= 10; ++m) {
        if (actormounts[i][m].turret) {
            zk::EntityOrder(actormounts[i][m].turret, 1);
        }
    }
    if (player.state == 1) {
        if (crosshair) {
            zk::HideEntity(crosshair);
        }
        thrustersound(false);
        setautopilotbutton(1, false);
        setautopilotbutton(2, false);
    } else if (s.warptimer <= 0) {
        // The autopilot lets go of the buttons once the mission ends, before the statistics menu opens.
        if (scriptautopilot && endmissiontime == 0) {
            doautopilot(s, a, i);
        } else {
            setautopilotbutton(1, false);
            setautopilotbutton(2, false);
        }
        domouseaim(s, a, i);
        if (a.dying == 0) {
            for (int b = 1; b <= 20; ++b) {
                bonus& bn = bonuses[b];
                if (bn.active && bn.sprite && fastcollision(bn.sprite, 0, a.sprite, 35)) {
                    makeparticleburst(bn.x, bn.y, 1, 12, 12, 10, 2, 2, -0.03f, 0, 0, 40, 1, 0);
                    const int kind = bn.kind;
                    bn.active = 0;
                    zk::HideEntity(bn.sprite);
                    getbonus(kind, i, a.x, a.y);
                }
            }
        }
        a.x = s.x = std::clamp(a.x, -(gamesizex - 50), gamesizex - 50);
        a.y = s.y = std::clamp(a.y, -(gamesizey - 50), gamesizey - 50);
        s.turnrate = shiptypes[std::clamp(a.type, 0, maxunittypes)].turnrate;
        if (player.kind == 0) {
            doplayerfirecontrol(i);
        } else {
            s.fire = (zk::MouseDown(1) || zk::MouseDown(2)) ? 1 : 0;
        }
        if (s.hull > 0) {
            float cx = 0, cy = 0;
            cursorpoint(cx, cy);
            a.heading = s.heading = reachangle(a.heading, 90.0f - getangle(a.x, a.y, cx, cy), s.turnrate * sf(), 0);
            const float d = std::min(distance(a.x, a.y, cx, cy), 300.0f);
            s.thrusting = d > 100 ? 1 : 0;
            s.thrust = d < 100 ? 0.0f : d * s.enginethrust * 0.0033f;
            if (cameramain.mode != 0) {
                s.thrust = 0;
                s.thrusting = 0;
            }
        }
        thrustersound(s.thrusting != 0);
    }

    // Invulnerability: health held, the halo pulses yellow, no hit flash.
    if (player.invulnerable > 0) {
        player.invulnerable -= sf();
        a.health = 5000;
        a.flashduration = 0;
        if (s.halo) {
            zk::EntityColor(s.halo, 255, 255, 100);
            zk::ShowEntity(s.halo);
            const float low = player.invulnerable / 1800.0f;
            const float high = player.invulnerable / 3600.0f + 0.4f;
            s.haloalpha += 0.04f * player.halodirection * sf();
            if (s.haloalpha > high) {
                s.haloalpha = high;
                player.halodirection = -1;
            } else if (s.haloalpha < low) {
                s.haloalpha = low;
                player.halodirection = 1;
            }
            zk::EntityAlpha(s.halo, s.haloalpha);
        }
        if (player.invulnerable <= 0) {
            player.invulnerable = 0;
            if (s.halo) {
                zk::EntityColor(s.halo, 255, 255, 255);
                zk::HideEntity(s.halo);
            }
            s.haloalpha = 0;
            a.flashduration = 20;
        }
    }
    // Faster fire: the side guns reload twice as fast while it lasts.
    if (player.fasterfire > 0) {
        player.fasterfire = std::max(0.0f, player.fasterfire - sf());
    }
    const float multiplier = player.fasterfire > 0 ? 0.5f : 1.0f;
    actormounts[i][2].reloadmultiplier = multiplier;
    actormounts[i][3].reloadmultiplier = multiplier;
}

namespace {

// True when the unit the mission spares lies between the ship and its target, near the line of fire.
bool sparedinlineoffire(const actortype& a, int target, float gx, float gy, float d) {
    if (autopilotspare == target || !unitinuse(autopilotspare) || d < 1) {
        return false;
    }
    const actortype& p = actors[autopilotspare];
    const float along = ((p.x - a.x) * (gx - a.x) + (p.y - a.y) * (gy - a.y)) / d;
    if (along < 0 || along > d + 450) {
        return false;
    }
    const float across = std::fabs((p.x - a.x) * (gy - a.y) - (p.y - a.y) * (gx - a.x)) / d;
    return across < std::max(p.halfw, p.halfh) + 40.0f;
}

// Moves the aim point (gx, gy) on a moving target to where it will be when a shot of the side guns gets
// there: shots fly straight at their own speed, so a crossing fighter aimed at directly is always missed.
void leadaim(const actortype& a, int i, int target, float& gx, float& gy) {
    const int kind = actormounts[i][2].shotkind;
    const float speed = kind > 0 ? weaponshotkinds[kind].speed : 0.0f;
    if (speed <= 0) {
        return;
    }
    constexpr float longestlead = 60;  // ticks; beyond that the target will have turned anyway
    const float x0 = gx, y0 = gy;
    for (int pass = 0; pass < 2; ++pass) {
        const float t = std::min(distance(a.x, a.y, gx, gy) / speed, longestlead);
        gx = x0 + ships[target].vx * t;
        gy = y0 + ships[target].vy * t;
    }
}

}  // namespace

// Shuttles to pick up come first, then the mission's objective (autopilottarget: a unit to attack, or
// the home ship to tow to), then the attackers of a unit to defend (autopilotguard), then the nearest
// hostile unit; with ships in tow and no home, the centre.
void doautopilot(ship& s, actortype& a, int i) {
    int target = 0;
    bool towing = false;
    if (player.tows < 3) {
        float best = 1.0e9f;
        for (int j = 1; j <= maxactors; ++j) {
            if (j != i && unitinuse(j) && ships[j].active && ships[j].rescuable && ships[j].towslot == 0 &&
                !actors[j].parked) {
                const float d = distance(a.x, a.y, actors[j].x, actors[j].y);
                if (d < best) {
                    best = d;
                    target = j;
                    towing = true;
                }
            }
        }
    }
    if (target == 0 && autopilottarget != i && unitinuse(autopilottarget)) {
        target = autopilottarget;
    }
    // A unit to defend: the attacker nearest to it, or its side while none is near.
    bool guarding = false;
    if (target == 0 && player.tows == 0 && autopilotguard != i && unitinuse(autopilotguard) &&
        ships[autopilotguard].hull > 0) {
        const actortype& g = actors[autopilotguard];
        float best = autopilotguardradius;
        for (int j = 1; j <= maxactors; ++j) {
            if (j != i && unitinuse(j) && ships[j].active && !actors[j].parked && actors[j].health > 0 &&
                a.hostile[actors[j].faction] > 0 && ships[j].warptimer <= 0) {
                const float d = distance(g.x, g.y, actors[j].x, actors[j].y);
                if (d < best) {
                    best = d;
                    target = j;
                }
            }
        }
        guarding = target == 0;
    }
    // With no unit named, a mission may name a place (a lure point, a search area) to fly to unarmed.
    const bool topoint = autopilotpoint != 0 && target == 0 && player.tows == 0 && !guarding;
    // The nearest hostile unit; mines only once nothing else is left: they lie still and are too small for
    // the side guns at the hold-off distance, so chasing them leaves the ship parked beside one for good.
    if (target == 0 && player.tows == 0 && !topoint && !guarding) {
        float best = 1.0e9f, bestmine = 1.0e9f;
        int mine = 0;
        for (int j = 1; j <= maxactors; ++j) {
            if (j != i && j != autopilotspare && unitinuse(j) && ships[j].active && !actors[j].parked &&
                actors[j].health > 0 && a.hostile[actors[j].faction] > 0 && ships[j].warptimer <= 0) {
                const float d = distance(a.x, a.y, actors[j].x, actors[j].y);
                if (actors[j].type == voziromine) {
                    if (d < bestmine) {
                        bestmine = d;
                        mine = j;
                    }
                } else if (d < best) {
                    best = d;
                    target = j;
                }
            }
        }
        if (target == 0) {
            target = mine;
        }
    }
    if (guarding) {
        target = autopilotguard;
    }
    const bool hostile = target > 0 && !towing && a.hostile[actors[target].faction] > 0;
    float gx = target > 0 ? actors[target].x : (topoint ? autopilotpointx : 0.0f);
    float gy = target > 0 ? actors[target].y : (topoint ? autopilotpointy : 0.0f);
    const float d = distance(a.x, a.y, gx, gy);
    if (hostile) {
        leadaim(a, i, target, gx, gy);
    }
    // Aim at the objective; hold off a little from hostile units, fly right onto ships to tow. An armed
    // capital ship (player kinds 1 and 2) stands off from big ships: its beam reaches about 700 units, while
    // their turrets pick targets within 500 of themselves, so closing in only trades hits.
    constexpr float fighterholdoff = 180, capitalholdoff = 550, bigship = 100;
    const bool standoff = hostile && (player.kind == 1 || player.kind == 2) && actors[target].sizew >= bigship;
    const float holdoff = standoff ? capitalholdoff : fighterholdoff;
    const float firerange = holdoff + 270;
    float ax = gx, ay = gy;
    if (hostile && d < holdoff) {
        ax = a.x + (gx - a.x) / std::max(d, 1.0f) * 90.0f;
        ay = a.y + (gy - a.y) / std::max(d, 1.0f) * 90.0f;
    } else if (towing && d > 1) {
        // The ship only thrusts with the cursor 100 units away: aim past a ship to tow, so it flies onto it.
        const float reach = std::clamp(d + 60.0f, 120.0f, 300.0f);
        ax = a.x + (gx - a.x) / d * reach;
        ay = a.y + (gy - a.y) / d * reach;
    } else if (d > 1) {
        const float reach = std::min(d, 300.0f);
        ax = a.x + (gx - a.x) / d * reach;
        ay = a.y + (gy - a.y) / d * reach;
    }
    int px = 0, py = 0;
    planetoscreen(ax, ay, px, py);
    zk::PushMouseMove(px, py);
    const bool shoot = hostile && d < firerange && s.hull > 0 && !sparedinlineoffire(a, target, gx, gy, d);
    setautopilotbutton(1, shoot);
    setautopilotbutton(2, shoot && d < 300);
}

void resetplayercontrols() {
    thrustersound(false);
    setautopilotbutton(1, false);
    setautopilotbutton(2, false);
}

}  // namespace game
