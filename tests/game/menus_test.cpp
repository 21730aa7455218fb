// The menu machinery and catalogue on a live display: clicks ignored while a menu fades, one event per
// held press, the name entry rules, pop-ups over their menu, keyboard steering, the shop rows ("Max",
// "Unavailable", buying with and without enough cash, equip boxes), ranks, the map markers and the
// statistics screen.
#include "game/actors.h"
#include "game/menu_catalogue.h"
#include "game/missions.h"
#include "game/savefiles.h"
#include "gui_fixture.h"
#include "support/sdl_keys.h"
#include "zk/app.h"

namespace {

using namespace game;

constexpr int keybackspacecode = 14;

// A short silent 16-bit mono WAV, so that the shop's sounds are real sounds.
void writewav(const std::string& path) {
    std::vector<unsigned char> out;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xff));
        }
    };
    const int samples = 256;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + samples * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(samples * 2, 4);
    out.insert(out.end(), static_cast<std::size_t>(samples * 2), 0);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

class Menus : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        try {
            initialize_ngui();
            menudefinitions();
            loadmenu();
        } catch (const zkEx& ex) {
            FAIL() << "start-up error: " << (ex.message ? ex.message : "");
        }
        profile& p = profiles[1];
        p = profile{};
        p.name = "ACE";
        p.furthest = 1;
        p.sound = p.music = p.hints = 1;
        p.skill = 2;
        p.primary = p.secondary = 1;
        p.shields = p.autorockets = p.beamlaser = p.pulsecannon = 1;
        currentprofile = 1;
        fadingout = 0;
        playernum = 0;
        fl.speedfactor = 1;
    }
    void TearDown() override {
        for (profile& p : profiles) {
            p = profile{};
        }
        currentprofile = 0;
        tempresmode = 0;
        fadingout = 0;
        GuiFixture::TearDown();
    }

    // One menu frame: the pump runs (pushed events arrive), then the menus read the input.
    static void frame() {
        zk::Flip(0);
        calckeyforce();
        domenu();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    static bool waitready(int m) {
        for (int i = 0; i < 200 && !(currentmenu == m && menuisready()); ++i) {
            frame();
        }
        return currentmenu == m && menuisready();
    }
    static void key(int code, bool down) { ASSERT_TRUE(pushKeyEvent(code, down)); }
    // A key tap: down for one frame, up for the next.
    static void tap(int code) {
        key(code, true);
        frame();
        key(code, false);
        frame();
    }
    static void pointat(float x, float y) {
        zk::MoveMouse(static_cast<int>(gui_reprojectedx(x)), static_cast<int>(gui_reprojectedy(y)));
    }
};

TEST_F(Menus, ClicksWaitForTheFadeAndFireOncePerHeldPress) {
    tempresmode = 1;
    changemenu(6);
    pointat(320, 260);  // the screen-mode button of the options
    // Key codes, and -1 for the left mouse button, -2 for the first joystick button.
    auto press = [](int click, bool down) {
        if (click == -1) {
            zk::PushMouseButton(1, down);
        } else if (click == -2) {
            zk::PushJoyButton(1, down);
        } else {
            key(click, down);
        }
    };
    for (const int click : {keyspace, keyenter, keyz, -1, -2}) {
        SCOPED_TRACE(click);
        const int before = tempresmode;
        press(click, true);
        frame();
        if (click == keyspace) {
            // Still fading in: the item is hovered but the press does nothing yet.
            EXPECT_EQ(menuitemunderpointer(), 6);
            EXPECT_FALSE(menuisready());
            EXPECT_EQ(tempresmode, before);
            ASSERT_TRUE(waitready(6));
        }
        frames(10);  // held: one event only
        EXPECT_EQ(tempresmode, before + 1);
        EXPECT_TRUE(menubuttonheld());
        press(click, false);
        frame();
        EXPECT_FALSE(menubuttonheld());
    }
    // No click while a blackout fade runs.
    fadingout = 1;
    tap(keyspace);
    EXPECT_EQ(tempresmode, 6);
    fadingout = 0;
    // Labels are never under the pointer.
    pointat(320, 230);  // "Advanced Users Only"
    frame();
    EXPECT_EQ(menuitemunderpointer(), 0);
}

TEST_F(Menus, NameEntryTakesLettersOnceAndAtMostEight) {
    currentprofile = 0;
    changemenu(2, -1, 0);
    changemenu(5);
    ASSERT_TRUE(waitready(5));
    EXPECT_EQ(nokeys, 1);
    EXPECT_EQ(menuitemstate(5, 1), menuitemstatus::disabled);  // DONE, nothing typed
    tap(keyenter);
    EXPECT_EQ(currentmenu, 5);

    tap(keybackspacecode);
    EXPECT_EQ(menuitemtext(5, 2), "|");
    // W, A, S, D, Space and Z are letters here: they neither steer the pointer nor click.
    const int x = zk::MouseX();
    for (const int code : {keyw, keya, keys, keyd, keyspace, keyz}) {
        tap(code);
    }
    EXPECT_EQ(zk::MouseX(), x);
    EXPECT_EQ(menuitemtext(5, 2), "WASD Z|");
    EXPECT_EQ(currentmenu, 5);
    // A key arriving in two successive frames is taken once.
    key(keya, true);
    frame();
    key(keya, false);
    key(keya, true);
    frame();
    key(keya, false);
    frame();
    EXPECT_EQ(menuitemtext(5, 2), "WASD ZA|");
    tap(keyx);
    tap(keyw);  // the ninth letter
    EXPECT_EQ(menuitemtext(5, 2), "WASD ZAX|");
    for (int i = 0; i < 5; ++i) {
        tap(keybackspacecode);
    }
    EXPECT_EQ(menuitemtext(5, 2), "WAS|");
    EXPECT_EQ(menuitemstate(5, 1), menuitemstatus::enabled);
    tap(keyenter);
    EXPECT_EQ(currentprofile, 1);
    EXPECT_EQ(profiles[1].name, "WAS");
    EXPECT_EQ(currentmenu, 2);
}

TEST_F(Menus, PopUpOpensOverItsMenuAndClosesBackWithoutReopeningIt) {
    changemenu(15);
    ASSERT_TRUE(waitready(15));
    changemenu(24);
    ASSERT_TRUE(waitready(24));
    EXPECT_EQ(menus[15].direction, 0);
    EXPECT_FLOAT_EQ(menus[15].panelalpha, 0.9f);
    changemenu(15);
    frames(40);
    EXPECT_EQ(currentmenu, 15);
    EXPECT_FLOAT_EQ(menus[15].panelalpha, 0.9f);
    EXPECT_FLOAT_EQ(menus[24].panelalpha, 0);
    // A negative close delay hides the old menu at once.
    changemenu(2, -1, 0);
    EXPECT_FLOAT_EQ(menus[15].panelalpha, 0);
    EXPECT_EQ(menus[15].direction, 0);
}

TEST_F(Menus, ArrowKeysSteerThePointerWithGrowingForce) {
    changemenu(2);
    ASSERT_TRUE(waitready(2));
    pointat(100, 100);
    frame();
    const int x = zk::MouseX();
    key(keyright, true);
    frame();
    EXPECT_FLOAT_EQ(keyforcex, 0.55f);
    EXPECT_EQ(zk::MouseX(), x + static_cast<int>(0.017578125f * 640 * 0.55f));
    frames(60);
    EXPECT_FLOAT_EQ(keyforcex, 2.0f);
    key(keyright, false);
    key(keyleft, true);
    frame();
    EXPECT_FLOAT_EQ(keyforcex, -0.55f);
    key(keyleft, false);
    frame();
    EXPECT_FLOAT_EQ(keyforcex, 0);
}

// Attract mode: with the backdrop's ship present and no pointer movement for 600 ticks the main menu
// gives the screen to the battle; the next movement brings it back at once.
TEST_F(Menus, IdleMainMenuMakesWayForTheBackdropUntilThePointerMoves) {
    playernum = 1;
    changemenu(2);
    ASSERT_TRUE(waitready(2));
    pointat(600, 20);
    frame();
    auto panelshown = []() {
        zk::ClsColor(0, 0, 0);
        zk::Cls();
        zk::RenderWorld();
        return (zk::ReadPixel(220, 350, zk::BackBuffer()) & 0xff) > 100;  // inside the panel, clear of items
    };
    EXPECT_TRUE(panelshown());
    frames(590);
    EXPECT_TRUE(panelshown());
    frames(15);
    EXPECT_FALSE(panelshown());
    pointat(590, 20);
    frame();
    EXPECT_TRUE(panelshown());
    playernum = 0;
}

TEST_F(Menus, ShopRowsShowPricesMaxAndUnavailable) {
    writewav("buy.wav");
    sndbuy = zk::LoadSound("buy.wav");
    sndcantafford = zk::LoadSound("buy.wav");
    ASSERT_NE(sndbuy, 0);
    profile& p = profiles[1];
    levelnum = 3;
    changemenu(15);
    struct row {
        int k, furthest, level, cash;
        const char* price;
        menuitemstatus name;
        int pricered;  // the price is shown disabled (red)
    };
    const row rows[] = {
        {1, 1, 1, 1200, "$500", menuitemstatus::enabled, 0},
        {1, 1, 10, 99999, "Max", menuitemstatus::disabled, 1},
        {4, 3, 0, 99999, "Unavailable", menuitemstatus::disabled, 1},
        {4, 4, 0, 99999, "$700", menuitemstatus::enabled, 0},
        {8, 22, 4, 100, "$4000", menuitemstatus::enabled, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.k);
        p.furthest = r.furthest;
        profilelevel(p, r.k) = r.level;
        p.cash = r.cash;
        dospecialmenucode(15);
        EXPECT_EQ(menuitemtext(15, r.k + 1), "Buy " + upgrades[r.k].name);
        EXPECT_EQ(menuitemtext(15, r.k + 9), r.price);
        EXPECT_EQ(menuitemstate(15, r.k + 1), r.name);
        EXPECT_EQ(menus[15].itemdisabled[r.k + 9], r.pricered);
    }
    EXPECT_EQ(menuitemtext(15, 98), "CASH: $100");
}

TEST_F(Menus, BuyingNeedsTheCashAndSavesTheProfile) {
    writewav("buy.wav");
    sndbuy = zk::LoadSound("buy.wav");
    sndcantafford = zk::LoadSound("buy.wav");
    sndcantafford = sndcantafford == sndbuy ? zk::LoadSound("buy.wav") : sndcantafford;
    profile& p = profiles[1];
    p.cash = 1200;
    menuevent("upgradeweapon1");
    EXPECT_EQ(p.shields, 2);
    EXPECT_EQ(p.cash, 700);
    EXPECT_EQ(lastmenusound, sndbuy);
    menuevent("upgradeweapon1");  // level 3 costs 700
    EXPECT_EQ(p.shields, 3);
    EXPECT_EQ(p.cash, 0);
    p.cash = 899;
    menuevent("upgradeweapon1");  // level 4 costs 900
    EXPECT_EQ(p.shields, 3);
    EXPECT_EQ(p.cash, 899);
    EXPECT_EQ(lastmenusound, sndcantafford);
    // A row at its maximum or not yet reached is never sold, whatever the cash.
    p.cash = 100000;
    p.shields = 10;
    menuevent("upgradeweapon1");
    EXPECT_EQ(p.shields, 10);
    p.furthest = 3;
    menuevent("upgradeweapon4");
    EXPECT_EQ(p.rocketburst, 0);
    EXPECT_EQ(p.cash, 100000);
}

TEST_F(Menus, EquipBoxesAppearOnceAChoiceIsOwned) {
    profile& p = profiles[1];
    p.furthest = 5;
    changemenu(15);
    dospecialmenucode(15);
    // Beam Laser is owned but is the only secondary: no choice, no box.
    EXPECT_EQ(menuitemstate(15, 3 + 35), menuitemstatus::hidden);
    EXPECT_EQ(menus[15].itemboxtexture[4 + 35], 50);
    p.rocketburst = 1;
    dospecialmenucode(15);
    EXPECT_EQ(menus[15].itemboxtexture[3 + 35], 8);  // Beam Laser equipped: ticked
    EXPECT_EQ(menus[15].itemboxtexture[4 + 35], 7);
    EXPECT_EQ(menuitemstate(15, 4 + 35), menuitemstatus::enabled);
    EXPECT_EQ(menus[15].itemboxtexture[5 + 35], 50);  // Heavy Torpedo needs mission 10
    menuevent("weaponequip4");
    dospecialmenucode(15);
    EXPECT_EQ(p.secondary, 2);
    EXPECT_EQ(menus[15].itemboxtexture[4 + 35], 8);
    EXPECT_EQ(menus[15].itemboxtexture[3 + 35], 7);
    // Primaries: none but the Pulse Cannon owned, so no boxes.
    EXPECT_EQ(menuitemstate(15, 6 + 35), menuitemstatus::hidden);
}

TEST_F(Menus, RanksFollowTheMissionScore) {
    const std::pair<int, const char*> ranks[] = {
        {0, "Ensign"},     {1000, "Ensign"}, {1001, "Lieutenant"}, {1800, "Lieutenant"}, {1801, "Commander"},
        {2501, "Captain"}, {3501, "Major"},  {5001, "Colonel"},    {6000, "Colonel"},    {6001, "Star Marshall"}};
    for (const auto& [score, rank] : ranks) {
        EXPECT_EQ(rankname(score), rank) << score;
    }
}

TEST_F(Menus, MapMarkersFollowTheFurthestMission) {
    profile& p = profiles[1];
    p.furthest = 2;
    missionname[1] = "First Light";
    missionname[2] = "Second Wave";
    missionname[41] = "Prologue";
    changemenu(9);
    ASSERT_TRUE(waitready(9));
    pointat(0, 0);
    frame();
    EXPECT_EQ(menuitemstate(9, 6), menuitemstatus::enabled);   // mission 1
    EXPECT_EQ(menuitemstate(9, 7), menuitemstatus::enabled);   // mission 2
    EXPECT_EQ(menuitemstate(9, 8), menuitemstatus::disabled);  // mission 3
    EXPECT_EQ(menus[9].itemboxtexture[8], 34);
    EXPECT_EQ(menus[9].itemboxtexture[46], 5);   // cut-scene 41: open once the furthest exceeds 0
    EXPECT_EQ(menus[9].itemboxtexture[47], 33);  // cut-scene 42 needs more than 14
    EXPECT_EQ(menuitemtext(9, 96), "Mission 2: Second Wave");
    EXPECT_FLOAT_EQ(menus[9].picturex[1], 184 + 22);
    EXPECT_FLOAT_EQ(menus[9].picturey[1], 347 - 27);
    EXPECT_EQ(menuitemtext(9, 98), "CASH: $0");
    EXPECT_EQ(menuitemtext(9, 97), "SKILL LEVEL: MEDIUM");
    // Markers sit at absolute virtual positions.
    pointat(147, 358);
    frame();
    EXPECT_EQ(menuitemunderpointer(), 6);
    frame();
    EXPECT_EQ(menuitemtext(9, 96), "Mission 1: First Light");
    pointat(600, 140);
    frames(2);
    EXPECT_EQ(menuitemunderpointer(), 46);
    EXPECT_EQ(menuitemtext(9, 96), "Prologue");
    pointat(480, 440);  // NEXT LEVEL
    frame();
    EXPECT_EQ(menuitemunderpointer(), 4);
    pointat(221, 344);  // mission 3, locked
    frame();
    EXPECT_EQ(menuitemunderpointer(), 0);
}

TEST_F(Menus, StatisticsOfferRetryOnlyAfterALoss) {
    kills = 7;
    hitstaken = 3;
    tempcash = 450;
    player.score = 1900;
    missionwin = 1;
    changemenu(13);
    frame();
    EXPECT_EQ(menuitemtext(13, 5), "MISSION COMPLETE");
    EXPECT_EQ(menuitemtext(13, 1), "CONTINUE");
    EXPECT_EQ(menuitemstate(13, 2), menuitemstatus::hidden);
    EXPECT_EQ(menuitemtext(13, 7), "7");
    EXPECT_EQ(menuitemtext(13, 9), "3");
    EXPECT_EQ(menuitemtext(13, 11), "$450");
    EXPECT_EQ(menuitemtext(13, 13), "1900");
    EXPECT_EQ(menuitemtext(13, 15), "Commander");
    missionwin = 0;
    frame();
    EXPECT_EQ(menuitemtext(13, 5), "MISSION INCOMPLETE");
    EXPECT_EQ(menuitemtext(13, 1), "BACK TO MENU");
    EXPECT_EQ(menuitemtext(13, 2), "TRY AGAIN");
    EXPECT_EQ(menuitemstate(13, 2), menuitemstatus::enabled);
    player = playertype{};
    kills = hitstaken = tempcash = 0;
}

TEST_F(Menus, LeavingTheOptionsShowsTheRestartNoticeOnlyAfterAModeChange) {
    for (const int presses : {0, 1, 8}) {
        SCOPED_TRACE(presses);
        loadresmode = 4;
        changemenu(2, -1, 0);
        menuevent("options");
        EXPECT_EQ(currentmenu, 6);
        for (int i = 0; i < presses; ++i) {
            menuevent("screenbutton");
        }
        menuevent("optionsback");
        if (presses % 8 == 0) {
            EXPECT_EQ(currentmenu, 2);  // back round to the same mode: nothing to restart for
            EXPECT_EQ(loadresmode, 4);
        } else {
            EXPECT_EQ(currentmenu, 30);
            EXPECT_EQ(loadresmode, 5);
            EXPECT_EQ(std::filesystem::file_size("res.dat"), 4u);
            menuevent("reschangecontinue");
            EXPECT_EQ(currentmenu, 2);
        }
    }
}

TEST_F(Menus, PlayerSlotsShowNamesAndGuardTheCurrentProfile) {
    profiles[3].name = "BOB";
    changemenu(4);
    frame();
    EXPECT_EQ(menuitemtext(4, 1), "ACE");
    EXPECT_EQ(menuitemstate(4, 1), menuitemstatus::disabled);   // the current profile
    EXPECT_EQ(menuitemstate(4, 11), menuitemstatus::disabled);  // and its DELETE
    EXPECT_EQ(menuitemtext(4, 2), "NEW PLAYER");
    EXPECT_EQ(menuitemstate(4, 12), menuitemstatus::disabled);  // nothing to delete
    EXPECT_EQ(menuitemtext(4, 3), "BOB");
    EXPECT_EQ(menuitemstate(4, 13), menuitemstatus::enabled);
    menuevent("deleteslot3");
    EXPECT_EQ(currentmenu, 3);
    frame();
    EXPECT_EQ(menuitemtext(3, 3), "Are you sure you want to delete BOB?");
}

}  // namespace

// Escape toggles the in-game menu once per press. A tap that went down and up while the game ran a fade's
// private loop (frames without the Escape check) still counts once the game's own loop looks again.
TEST_F(Menus, EscapeTogglesTheInGameMenuOncePerPressEvenWhenTappedDuringAFade) {
    changemenu(0);
    missiontime = 20.0f;
    skiptext = 0;
    endmissiontime = 0.0f;
    key(keyescape, true);
    key(keyescape, false);  // both pumped before the check runs, as inside a fade loop
    loopstuff();
    EXPECT_EQ(currentmenu, 1);
    // Held down: one toggle only.
    key(keyescape, true);
    loopstuff();
    EXPECT_EQ(currentmenu, 0);
    loopstuff();
    loopstuff();
    EXPECT_EQ(currentmenu, 0);
    key(keyescape, false);
    loopstuff();
    // Too early in a step: the press is spent, not kept for later.
    missiontime = 5.0f;
    tap(keyescape);
    loopstuff();
    missiontime = 20.0f;
    loopstuff();
    EXPECT_EQ(currentmenu, 0);
    missiontime = 0.0f;
}

// A plain text button is picked where its text is drawn: at the text's centre (between two words too), not
// just above the text's top, whatever its box's own offset says.
TEST_F(Menus, TextButtonsArePickedWhereTheirTextIsDrawn) {
    struct button {
        int menu, item;
    };
    for (const button b : {button{2, 1}, button{2, 2}, button{2, 6}, button{14, 1}, button{9, 4}}) {
        SCOPED_TRACE(std::to_string(b.menu) + "/" + std::to_string(b.item));
        changemenu(b.menu);
        ASSERT_TRUE(waitready(b.menu));
        const menu& mn = menus[b.menu];
        const float x = mn.x + mn.itemx[b.item];
        const float y = mn.y + mn.itemy[b.item];
        const float halfheight = static_cast<float>(mn.itemfontheight[b.item]) * 1.5f / 2;
        pointat(x, y);
        frame();
        EXPECT_EQ(menuitemunderpointer(), b.item);
        pointat(x, y - halfheight - 3);
        frame();
        EXPECT_NE(menuitemunderpointer(), b.item);
        changemenu(0);
        frames(2);
    }
}
