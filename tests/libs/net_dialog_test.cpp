// The game dialog of StartNetGame, driven from the keyboard and the mouse against real games on
// loopback: choosing the connection, the games list and its refresh, joining, creating, the
// messages and their captions, cancelling, and the modal loop behind the command.
#include "libs/net_dialog.h"

#include <chrono>
#include <thread>

#include "libs/net_game.h"
#include "net_fixture.h"

using namespace net_test;

namespace {

enum : int { ESC = 1, TAB = 15, ENTER = 28, SHIFT = 42, SPACE = 57, UP = 200, DOWN = 208, BACKSPACE = 14 };

class NetDialogTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        netSetGamePort(testPort(10));
        netSetTimeouts({1000, 500, 1500});
    }

    void TearDown() override {
        netStopGame();
        netSetTimeouts({});
        netSetGamePort(NETGAME_PORT);
        setNetDialogFrameHook(nullptr);
        setNetDialogSearchAddress("");
        NetFixture::TearDown();
    }

    // Advances the dialog's clock one refresh at a time until its list shows a game (or 3 s pass).
    void refreshUntilListed(NetDialog& d) {
        for (int i = 0; i < 150 && !d.enabled(NetDialog::GAMES); ++i) {
            clock += NetDialog::REFRESH_MILLIS;
            d.tick(clock);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Presses the keys of a text made of letters, digits 1-9 and spaces (US layout scan codes).
    void type(NetDialog& d, const std::string& keys) {
        static const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm", "123456789"};
        static const int firstKey[] = {16, 30, 44, 2};
        for (const char c : keys) {
            const bool upper = c >= 'A' && c <= 'Z';
            const char plain = upper ? static_cast<char>(c - 'A' + 'a') : c;
            int key = SPACE;
            for (int r = 0; r < 4; ++r) {
                if (rows[r].find(plain) != std::string::npos) {
                    key = firstKey[r] + static_cast<int>(rows[r].find(plain));
                }
            }
            if (upper) {
                d.keyDown(SHIFT);
            }
            d.keyDown(key);
            d.keyUp(key);
            if (upper) {
                d.keyUp(SHIFT);
            }
        }
    }

    NetDialogBackend backend{"127.0.0.1"};
    int clock = 1000;
};

TEST_F(NetDialogTest, OpensWithNoConnectionAndEverythingButTheConnectionDisabled) {
    NetDialog d(backend, clock);
    ASSERT_FALSE(d.message());
    ASSERT_EQ(d.connections().size(), 2u);
    EXPECT_EQ(d.connections()[0], "<no connection>");
    EXPECT_EQ(d.connection(), 0);
    EXPECT_FALSE(d.enabled(NetDialog::GAMES));
    EXPECT_FALSE(d.enabled(NetDialog::NAME));
    EXPECT_FALSE(d.enabled(NetDialog::CREATE));
    EXPECT_TRUE(d.gameLines().empty());
    d.keyDown(TAB);
    EXPECT_EQ(d.focus(), NetDialog::CANCEL);  // the only other enabled control

    std::vector<std::string> texts;
    for (const NetDialogItem& item : d.view()) {
        if (item.kind == NetDialogItem::Text) {
            texts.push_back(item.text);
        }
    }
    for (const char* expected : {"Start Multiplayer Game", "<no connection>", "Create new game", "Cancel"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
}

TEST_F(NetDialogTest, NoGamesFoundDisablesTheListAndAnEmptyNameIsRefused) {
    NetDialog d(backend, clock);
    d.keyDown(DOWN);
    EXPECT_EQ(d.connection(), 1);
    EXPECT_TRUE(d.enabled(NetDialog::NAME));
    EXPECT_TRUE(d.enabled(NetDialog::CREATE));
    d.tick(clock += NetDialog::REFRESH_MILLIS);
    EXPECT_EQ(d.gameLines(), std::vector<std::string>{"<no games found>"});
    EXPECT_FALSE(d.enabled(NetDialog::GAMES));

    d.keyDown(ENTER);  // Enter creates; the name is empty
    ASSERT_TRUE(d.message());
    EXPECT_EQ(d.message()->caption, "DirectPlay Request");
    EXPECT_EQ(d.message()->text, "Please enter a name for the new game");
    d.keyDown(DOWN);  // keys go to the message only
    EXPECT_EQ(d.connection(), 1);
    d.keyDown(ESC);
    EXPECT_FALSE(d.message());
    EXPECT_FALSE(d.finished());

    d.keyDown(UP);
    EXPECT_EQ(d.connection(), 0);
    EXPECT_FALSE(d.enabled(NetDialog::NAME));
    EXPECT_TRUE(d.gameLines().empty());
}

TEST_F(NetDialogTest, TypingANameAndCreatingHostsTheGame) {
    NetDialog d(backend, clock);
    d.keyDown(DOWN);
    d.keyDown(TAB);  // the list is disabled: the name field comes next
    ASSERT_EQ(d.focus(), NetDialog::NAME);
    type(d, "My Gamex");
    d.keyDown(BACKSPACE);
    EXPECT_EQ(d.name(), "My Game");
    d.keyDown(ENTER);
    ASSERT_TRUE(d.finished()) << (d.message() ? d.message()->text : "");
    EXPECT_EQ(d.result(), 2);
    std::unique_ptr<NetSession> game = d.takeSession();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->isHost());

    // A second dialog on the same machine cannot create on the taken port, but finds the game.
    NetDialogBackend other("127.0.0.1");
    NetDialog again(other, clock);
    again.keyDown(DOWN);
    again.keyDown(TAB);
    type(again, "Other");
    again.keyDown(ENTER);
    ASSERT_TRUE(again.message());
    EXPECT_EQ(again.message()->caption, "DirectPlay Error");
    EXPECT_EQ(again.message()->text, "Unable to create new game");
    again.keyDown(ENTER);
    refreshUntilListed(again);
    EXPECT_EQ(again.gameLines(), std::vector<std::string>{"My Game"});
}

TEST_F(NetDialogTest, DoubleClickOrEnterOnAListedGameJoinsIt) {
    std::unique_ptr<NetSession> hosted = NetSession::host("Listed game");
    ASSERT_TRUE(hosted);
    NetDialog d(backend, clock);
    const NetDialogRect conn = NetDialog::rect(NetDialog::CONNECTION);
    d.mouseDown(conn.x + conn.w - 5, conn.y + 5, clock);  // the right half steps on
    EXPECT_EQ(d.connection(), 1);
    refreshUntilListed(d);
    ASSERT_EQ(d.gameLines(), std::vector<std::string>{"Listed game"});
    EXPECT_EQ(d.selectedGame(), 0);

    const NetDialogRect list = NetDialog::rect(NetDialog::GAMES);
    d.mouseDown(list.x + 10, list.y + 5, clock);
    EXPECT_FALSE(d.finished());  // one click selects
    d.mouseDown(list.x + 10, list.y + 5, clock + 200);
    ASSERT_TRUE(d.finished()) << (d.message() ? d.message()->text : "");
    EXPECT_EQ(d.result(), 1);
    EXPECT_TRUE(d.takeSession());

    // From the keyboard: Tab to the list, Enter.
    NetDialogBackend other("127.0.0.1");
    NetDialog k(other, clock);
    k.keyDown(DOWN);
    refreshUntilListed(k);
    k.keyDown(TAB);
    ASSERT_EQ(k.focus(), NetDialog::GAMES);
    k.keyDown(ENTER);
    EXPECT_EQ(k.result(), 1);
}

TEST_F(NetDialogTest, AGameThatVanishedCannotBeJoined) {
    std::unique_ptr<NetSession> hosted = NetSession::host("Short game");
    ASSERT_TRUE(hosted);
    NetDialog d(backend, clock);
    d.keyDown(DOWN);
    refreshUntilListed(d);
    ASSERT_TRUE(d.enabled(NetDialog::GAMES));
    hosted.reset();
    d.keyDown(TAB);
    d.keyDown(ENTER);
    ASSERT_TRUE(d.message());
    EXPECT_EQ(d.message()->text, "Unable to join game");
    d.mouseDown(0, 0, clock);  // a click dismisses the message
    EXPECT_FALSE(d.message());
    EXPECT_FALSE(d.finished());
}

TEST_F(NetDialogTest, EscapeTheCancelButtonAndItsClickGiveZero) {
    NetDialog esc(backend, clock);
    esc.keyDown(ESC);
    EXPECT_EQ(esc.result(), 0);

    NetDialog tab(backend, clock);
    tab.keyDown(SHIFT);
    tab.keyDown(TAB);
    tab.keyUp(SHIFT);
    ASSERT_EQ(tab.focus(), NetDialog::CANCEL);
    tab.keyDown(SPACE);
    EXPECT_EQ(tab.result(), 0);

    NetDialog click(backend, clock);
    const NetDialogRect cancel = NetDialog::rect(NetDialog::CANCEL);
    click.mouseDown(cancel.x + 3, cancel.y + 3, clock);
    EXPECT_EQ(click.result(), 0);
    EXPECT_FALSE(click.takeSession());
}

// The command runs the dialog modally, the host's keyboard going to it.
TEST_F(NetDialogTest, StartNetGameRunsTheDialogWithTheHostsKeyboard) {
    const auto startNetGame = command<int()>("%StartNetGame");
    setNetDialogSearchAddress("127.0.0.1");
    static int passes;
    passes = 0;
    setNetDialogFrameHook([](NetDialog&) {
        gxInputEvents* keys = gxHost::current()->inputEvents();
        ++passes;
        if (passes == 1) {
            keys->keyDown(208);                     // Down: the connection
            keys->keyDown(15);                      // Tab: the name field
            for (const int k : {20, 18, 31, 20}) {  // "test"
                keys->keyDown(k);
            }
        } else if (passes == 2) {
            keys->keyDown(28);  // Enter: create
        } else if (passes > 200) {
            keys->keyDown(1);  // never reached when all is well
        }
    });
    EXPECT_EQ(startNetGame(), 2);
    EXPECT_TRUE(netGameRunning());
    ASSERT_NE(netSession(), nullptr);
    EXPECT_TRUE(netSession()->isHost());
    EXPECT_EQ(gxHost::current()->inputEvents(), nullptr);  // given back
    netStopGame();

    passes = 0;
    setNetDialogFrameHook([](NetDialog&) { gxHost::current()->inputEvents()->keyDown(1); });
    EXPECT_EQ(startNetGame(), 0);
    EXPECT_FALSE(netGameRunning());
}

}  // namespace
