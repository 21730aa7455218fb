// Network games between processes on loopback: joining, players and their announcements, typed and
// empty messages, leaving, host migration, dropped peers and lost connections, spoofed sender ids,
// broken frames and garbage datagrams; and the multiplay commands' errors within one process.
#include <algorithm>
#include <cstring>
#include <deque>
#include <sstream>

#include "libs/net_session.h"
#include "libs/stream.h"
#include "net_fixture.h"
#include "net_peers.h"

using namespace net_test;

namespace {

// Bytes of a frame: sender, recipient, type, data.
std::string frame(uint32_t from, uint32_t to, int type, const std::string& data = "") {
    // A 9-byte header: sender and recipient as 4 bytes each in this machine's byte order, then one
    // type byte. A type of 256 or more keeps only its low 8 bits.
    std::string f(9, '\0');
    std::memcpy(&f[0], &from, 4);
    std::memcpy(&f[4], &to, 4);
    f[8] = static_cast<char>(type);
    return f + data;
}

// Two lowercase digits per byte, so a raw frame can travel on the text link.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string unhex(const std::string& text) {
    std::string out;
    // A trailing odd digit is dropped.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The script of every child peer: runs the test's commands one line at a time and reports each
// message it receives as "msg type from to data".
void peerScript(Link& link) {
    // Each pass waits at most 5 ms for a line. With 40000 passes, a child left idle ends on its
    // own after about 200 s.
    for (int pass = 0; pass < 40000; ++pass) {
        // Messages are drained before the next command is read, so a command's "ok" line can come
        // after "msg" lines; Remote::ask queues those lines.
        while (netGameRunning() && netRecvMsg()) {
            link.say("msg " + std::to_string(netMsgType()) + " " + std::to_string(netMsgFrom()) + " " +
                     std::to_string(netMsgTo()) + " " + netMsgData());
        }
        const std::string line = link.hear(5);
        // "<closed>" means the test's end of the pipe is gone; the script then returns and the
        // child exits.
        if (line == "<closed>" || line == "quit") {
            return;
        }
        if (line == "<timeout>") {
            continue;
        }
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        std::string rest;
        // Everything after the command word, spaces included, so game names such as "zk test game"
        // pass through whole.
        std::getline(in >> std::ws, rest);
        if (cmd == "host") {
            link.say("ok " + std::to_string(netHostGame(rest)));
        } else if (cmd == "join") {
            link.say("ok " + std::to_string(netJoinGame(rest, "127.0.0.1")));
        } else if (cmd == "player") {
            link.say("ok " + std::to_string(netCreatePlayer(rest)));
        } else if (cmd == "send") {
            int type, from, to;
            std::istringstream args(rest);
            args >> type >> from >> to;
            std::string data;
            std::getline(args >> std::ws, data);
            // Every message sent from a child is reliable; data is whatever follows the three
            // numbers.
            link.say("ok " + std::to_string(netSendMsg(type, data, from, to, 1)));
        } else if (cmd == "raw") {
            // Bypasses the sender's own checks, so the receiving peers alone must reject the
            // frame.
            netSession()->sendUnchecked(unhex(rest), true);
            link.say("ok");
        } else if (cmd == "stop") {
            netStopGame();
            link.say("ok");
        }
    }
}

// A child peer seen from the test: commands and the messages it reported.
class Remote {
public:
    // Forks the child at construction, so each test declares its Remotes before it hosts or joins
    // a game.
    Remote() : peer_(peerScript) {}

    // Sends a command; the value after "ok".
    std::string ask(const std::string& command) {
        peer_.link().say(command);
        for (int i = 0; i < 256; ++i) {
            const std::string line = peer_.link().hear(10000);
            if (line.rfind("msg ", 0) == 0) {
                messages_.push_back(line.substr(4));
                continue;
            }
            // A bare "ok" gives "", and a failure text such as "<timeout>" is returned as it is.
            return line.rfind("ok", 0) == 0 ? (line.size() > 3 ? line.substr(3) : "") : line;
        }
        return "<too many lines>";
    }
    // A failure text turns into 0.
    int askInt(const std::string& command) { return std::atoi(ask(command).c_str()); }

    // The next message reported (waiting up to timeoutMs), or "none".
    std::string next(int timeoutMs = 5000) {
        if (messages_.empty()) {
            // Lines that are not messages are skipped and lost while waiting here.
            const std::string line = peer_.link().hearStarting("msg ", timeoutMs);
            if (line.rfind("msg ", 0) != 0) {
                return "none";
            }
            messages_.push_back(line.substr(4));
        }
        std::string m = messages_.front();
        messages_.pop_front();
        return m;
    }

    void kill() { peer_.killNow(); }

private:
    Peer peer_;
    std::deque<std::string> messages_;
};

class NetGameTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        netSetGamePort(testPort(9));
        // Each process gets its own game port, away from the dialog tests' port.
        netSetTimeouts({3000, 500, 1500});
    }

    void TearDown() override {
        // Stops any game a test left running and restores the default timeouts and port, so the
        // next test starts with no game.
        netStopGame();
        netSetTimeouts({});
        netSetGamePort(NETGAME_PORT);
        NetFixture::TearDown();
    }

    // Looked up by registered signature when the fixture is built; the "=0" and "=1" parts are
    // defaults that these pointers must still be given.
    int (*hostNetGame)(zkString*) = command<int(zkString*)>("%HostNetGame$game_name");
    int (*joinNetGame)(zkString*, zkString*) = command<int(zkString*, zkString*)>("%JoinNetGame$game_name$ip_address");
    void (*stopNetGame)() = command<void()>("StopNetGame");
    int (*createNetPlayer)(zkString*) = command<int(zkString*)>("%CreateNetPlayer$name");
    void (*deleteNetPlayer)(int) = command<void(int)>("DeleteNetPlayer%player");
    zkString* (*netPlayerNameCmd)(int) = command<zkString*(int)>("$NetPlayerName%player");
    int (*netPlayerLocalCmd)(int) = command<int(int)>("%NetPlayerLocal%player");
    int (*sendNetMsg)(int, zkString*, int, int, int) =
        command<int(int, zkString*, int, int, int)>("%SendNetMsg%type$msg%from_player%to_player=0%reliable=1");
    int (*recvNetMsg)() = command<int()>("%RecvNetMsg");
    int (*netMsgTypeCmd)() = command<int()>("%NetMsgType");
    int (*netMsgFromCmd)() = command<int()>("%NetMsgFrom");
    int (*netMsgToCmd)() = command<int()>("%NetMsgTo");
    zkString* (*netMsgDataCmd)() = command<zkString*()>("$NetMsgData");
    int (*startNetGame)() = command<int()>("%StartNetGame");
};

// [SECTION] Two and three peers

TEST_F(NetGameTest, TwoPeersJoinTalkAndLeave) {
    Remote bob;
    // Hosting returns 2 and joining returns 1.
    ASSERT_EQ(hostNetGame(S("zk test game")), 2);
    const int alice = createNetPlayer(S("alice"));
    ASSERT_GT(alice, 0);
    EXPECT_EQ(netPlayerLocalCmd(alice), 1);

    ASSERT_EQ(bob.ask("join zk test game"), "1");
    const int bobId = bob.askInt("player bob");
    ASSERT_GT(bobId, 0);
    EXPECT_EQ(bob.next(), msg(100, alice));  // present before bob's player was made

    // The host hears of bob's player as a type-100 message from that player's id.
    EXPECT_EQ(nextMessage(), msg(100, bobId));
    EXPECT_EQ(T(netPlayerNameCmd(bobId)), "bob");
    EXPECT_EQ(netPlayerLocalCmd(bobId), 0);
    EXPECT_EQ(T(netPlayerNameCmd(0)), "<all>");
    EXPECT_EQ(T(netPlayerNameCmd(424242)), "<unknown>");

    // An empty message is delivered too, and so is the unreliable one sent next.
    EXPECT_EQ(sendNetMsg(5, S(""), alice, 0, 1), 1);
    EXPECT_EQ(sendNetMsg(6, S("hello bob"), alice, bobId, 1), 1);
    EXPECT_EQ(sendNetMsg(7, S("fast"), alice, 0, 0), 1);
    EXPECT_EQ(bob.next(), msg(5, alice));
    EXPECT_EQ(bob.next(), msg(6, alice, bobId, "hello bob"));
    EXPECT_EQ(bob.next(), msg(7, alice, 0, "fast"));

    EXPECT_EQ(bob.ask("send 300 " + std::to_string(bobId) + " 0 wide type"), "1");
    EXPECT_EQ(nextMessage(), msg(44, bobId, 0, "wide type"));  // the low 8 bits of 300
    // These commands read the message that nextMessage last received.
    EXPECT_EQ(T(netMsgDataCmd()), "wide type");
    EXPECT_EQ(netMsgTypeCmd(), 44);
    EXPECT_EQ(netMsgFromCmd(), bobId);
    EXPECT_EQ(netMsgToCmd(), 0);

    EXPECT_EQ(bob.ask("stop"), "");
    // Type 101 reports that bob's player left, after which his id is no longer known.
    EXPECT_EQ(nextMessage(), msg(101, bobId));
    EXPECT_EQ(T(netPlayerNameCmd(bobId)), "<unknown>");
    // With no message waiting, the type goes back to 0 and the sender to -1.
    EXPECT_EQ(recvNetMsg(), 0);
    EXPECT_EQ(netMsgTypeCmd(), 0);
    EXPECT_EQ(netMsgFromCmd(), -1);
}

TEST_F(NetGameTest, SpoofedSendersBrokenFramesAndGarbageAreDropped) {
    Remote bob;
    ASSERT_EQ(hostNetGame(S("zk spoof")), 2);
    const int alice = createNetPlayer(S("alice"));
    ASSERT_EQ(bob.ask("join zk spoof"), "1");
    const int bobId = bob.askInt("player bob");
    ASSERT_EQ(nextMessage(), msg(100, bobId));

    // b + 1 is an id on bob's machine that belongs to no player.
    const uint32_t b = static_cast<uint32_t>(bobId);
    const std::string lies[] = {
        frame(static_cast<uint32_t>(alice), 0, 9, "as alice"),  // our own player's id
        frame(b + 1, 0, 9, "unmade player"),                    // bob's machine, no such player
        frame(0x00010001u, 0, 9, "host's range"),               // the host's first id
        frame(b, 999999, 9, "to nobody here"),                  // a recipient not on this machine
        frame(b, 0, 0, "type zero"),                            // no type
        frame(b, 0, 9).substr(0, 8),                            // truncated header
        std::string("\x01\x02\x03", 3),
        std::string(),
        frame(0, 0, 5, "control kind from a player"),  // a player-added without a valid id
        frame(0, 0x00010005u, 5, "x"),                 // a player in the host's id range
    };
    for (const std::string& lie : lies) {
        // Each lie only has to be sent; the checks that follow show that none of them arrived.
        EXPECT_EQ(bob.ask("raw " + hex(lie)), "");
    }
    // Datagrams from outside the game to the game's port.
    const int udp = command<int(int)>("%CreateUDPStream%port=0")(0);
    const auto sendUDP = command<void(int, int, int)>("SendUDPMsg%udp_stream%dest_ip%dest_port=0");
    for (const std::string& junk : {std::string("ZKNGFIND"), std::string("ZKNGGAME\0\0\0\0x", 13),
                                    std::string(1400, '\xff'), std::string("\0\0", 2), std::string()}) {
        streamGet(udp)->write(junk.data(), static_cast<int>(junk.size()));
        sendUDP(udp, LOOPBACK, netGamePort());
    }

    EXPECT_EQ(bob.ask("send 12 " + std::to_string(bobId) + " 0 honest"), "1");
    EXPECT_EQ(nextMessage(), msg(12, bobId, 0, "honest"));
    // Only the honest message arrives within 300 ms, so every lie and junk datagram was dropped.
    EXPECT_EQ(nextMessage(300), "none");
    // The control frame did not add a player with the id it named.
    EXPECT_EQ(T(netPlayerNameCmd(0x00010005)), "<unknown>");

    // The game goes on both ways.
    EXPECT_EQ(sendNetMsg(13, S("still here"), alice, bobId, 1), 1);
    // The type-100 message for alice that bob got when joining is still first in his queue, as
    // this test never read it.
    EXPECT_EQ(bob.next(), msg(100, alice));
    EXPECT_EQ(bob.next(), msg(13, alice, bobId, "still here"));
}

TEST_F(NetGameTest, ThreePeersHostLeavesAndTheOldestJoinerTakesOver) {
    Remote bob;
    Remote carol;
    ASSERT_EQ(hostNetGame(S("zk three")), 2);
    const int alice = createNetPlayer(S("alice"));
    ASSERT_EQ(bob.ask("join zk three"), "1");
    const int bobId = bob.askInt("player bob");
    ASSERT_EQ(carol.ask("join zk three"), "1");
    const int carolId = carol.askInt("player carol");

    // One type-100 message per player on every machine.
    std::vector<std::string> carolSaw{carol.next(), carol.next()};
    // Sorted because the order in which the two players are announced is not fixed.
    std::sort(carolSaw.begin(), carolSaw.end());
    std::vector<std::string> expected{msg(100, alice), msg(100, bobId)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(carolSaw, expected);
    EXPECT_EQ(bob.next(), msg(100, alice));
    EXPECT_EQ(bob.next(), msg(100, carolId));
    std::vector<std::string> aliceSaw{nextMessage(), nextMessage()};
    std::sort(aliceSaw.begin(), aliceSaw.end());
    expected = {msg(100, bobId), msg(100, carolId)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(aliceSaw, expected);

    // Carol claims to be bob: nobody takes it; her own message arrives.
    EXPECT_EQ(carol.ask("raw " + hex(frame(static_cast<uint32_t>(bobId), 0, 3, "I am bob"))), "");
    EXPECT_EQ(carol.ask("send 4 " + std::to_string(carolId) + " 0 I am carol"), "1");
    EXPECT_EQ(nextMessage(), msg(4, carolId, 0, "I am carol"));
    EXPECT_EQ(bob.next(), msg(4, carolId, 0, "I am carol"));

    stopNetGame();
    // When the host stops, bob, the oldest joiner, gets 101 for alice and then 102; carol gets
    // only the 101.
    EXPECT_EQ(bob.next(), msg(101, alice));
    EXPECT_EQ(bob.next(), "102 -1 0 ");  // the sender field is left as cleared
    EXPECT_EQ(carol.next(), msg(101, alice));
    EXPECT_EQ(carol.next(1000), "none");

    // The game goes on between the two; then carol leaves the new host.
    EXPECT_EQ(bob.ask("send 21 " + std::to_string(bobId) + " 0 new host"), "1");
    EXPECT_EQ(carol.next(), msg(21, bobId, 0, "new host"));
    EXPECT_EQ(carol.ask("stop"), "");
    EXPECT_EQ(bob.next(), msg(101, carolId));
}

TEST_F(NetGameTest, DroppedPeersAreReportedAndTheLastOneLeftHasLostTheGame) {
    Remote hostPeer;
    Remote carol;
    ASSERT_EQ(hostPeer.ask("host zk drop"), "2");
    const int hostId = hostPeer.askInt("player harry");
    // Joining before carol makes this machine the oldest joiner, the one that takes over.
    ASSERT_EQ(joinNetGame(S("zk drop"), S("127.0.0.1")), 1);  // this machine joins first
    const int me = createNetPlayer(S("me"));
    ASSERT_GT(me, 0);
    ASSERT_EQ(carol.ask("join zk drop"), "1");
    const int carolId = carol.askInt("player carol");
    EXPECT_EQ(nextMessage(), msg(100, hostId));
    EXPECT_EQ(nextMessage(), msg(100, carolId));

    // The host vanishes without a word: this machine, the oldest joiner, becomes the host.
    hostPeer.kill();
    EXPECT_EQ(nextMessage(), msg(101, hostId));
    EXPECT_EQ(nextMessage(), "102 -1 0 ");
    // Carol's first two messages are still her queued announcements from joining.
    EXPECT_EQ(carol.next(), msg(100, hostId));
    EXPECT_EQ(carol.next(), msg(100, me));
    EXPECT_EQ(carol.next(), msg(101, hostId));

    // Then the connection to carol breaks: from carol's side this machine vanished.
    carol.kill();
    // Only a 101 follows: this machine is already the host, so no 102 comes.
    EXPECT_EQ(nextMessage(), msg(101, carolId));
    EXPECT_EQ(nextMessage(300), "none");
}

TEST_F(NetGameTest, ASoleJoinerWhoseHostVanishesLostTheConnection) {
    Remote hostPeer;
    ASSERT_EQ(hostPeer.ask("host zk lost"), "2");
    const int hostId = hostPeer.askInt("player harry");
    ASSERT_EQ(joinNetGame(S("zk lost"), S("127.0.0.1")), 1);
    EXPECT_EQ(nextMessage(), msg(100, hostId));
    hostPeer.kill();
    EXPECT_EQ(nextMessage(), msg(101, hostId));
    // With no other joiner to take over, type 200 reports the lost connection, and creating a
    // player afterwards returns 0.
    EXPECT_EQ(nextMessage(), "200 -1 0 ");
    EXPECT_EQ(createNetPlayer(S("late")), 0);
}

// [SECTION] One process

TEST_F(NetGameTest, CommandsNeedAGameAndOnlyOne) {
    EXPECT_RUNTIME_ERROR(createNetPlayer(S("x")), "Multiplayer game not started");
    EXPECT_RUNTIME_ERROR(deleteNetPlayer(1), "Multiplayer game not started");
    EXPECT_RUNTIME_ERROR(sendNetMsg(1, S("x"), 1, 0, 1), "Multiplayer game not started");
    EXPECT_RUNTIME_ERROR(recvNetMsg(), "Multiplayer game not started");
    // Player and message queries answer without a game; only the commands checked above raise.
    EXPECT_EQ(T(netPlayerNameCmd(0)), "<all>");
    EXPECT_EQ(T(netPlayerNameCmd(5)), "<unknown>");
    EXPECT_EQ(netPlayerLocalCmd(5), 0);
    EXPECT_EQ(netMsgTypeCmd(), 0);

    ASSERT_EQ(hostNetGame(S("zk single")), 2);
    EXPECT_RUNTIME_ERROR(hostNetGame(S("again")), "Multiplayer game already started");
    EXPECT_RUNTIME_ERROR(joinNetGame(S("again"), S("127.0.0.1")), "Multiplayer game already started");
    EXPECT_RUNTIME_ERROR(startNetGame(), "Multiplayer game already started");

    const int p = createNetPlayer(S("solo"));
    ASSERT_GT(p, 0);
    // Sending to all with no other machine still returns 1.
    EXPECT_EQ(sendNetMsg(1, S("to all, nobody here"), p, 0, 1), 1);
    EXPECT_EQ(sendNetMsg(1, S("to myself"), p, p, 1), 1);
    // A sender that is not a local player, or a recipient that is unknown, gives 0.
    EXPECT_EQ(sendNetMsg(1, S("from nobody"), p + 1, 0, 1), 0);
    EXPECT_EQ(sendNetMsg(1, S("to nobody"), p, p + 1, 1), 0);
    EXPECT_EQ(recvNetMsg(), 0);  // our own messages never come back
    deleteNetPlayer(p);
    EXPECT_EQ(T(netPlayerNameCmd(p)), "<unknown>");
    stopNetGame();
    EXPECT_RUNTIME_ERROR(createNetPlayer(S("x")), "Multiplayer game not started");
}

TEST_F(NetGameTest, SetUpFailuresGiveZeroAndLeaveNoGame) {
    // The game's port is taken.
    const int udp = command<int(int)>("%CreateUDPStream%port=0")(netGamePort());
    ASSERT_NE(udp, 0);
    EXPECT_EQ(hostNetGame(S("blocked")), 0);
    EXPECT_FALSE(netGameRunning());
    command<void(int)>("CloseUDPStream%udp_stream")(udp);

    netSetTimeouts({300, 500, 1500});
    // No host answers, so the join returns 0 and no game is left running.
    EXPECT_EQ(joinNetGame(S("nobody hosts this"), S("127.0.0.1")), 0);
    EXPECT_FALSE(netGameRunning());
    ASSERT_EQ(hostNetGame(S("zk here")), 2);
    stopNetGame();
    // An address that cannot be resolved also gives 0.
    EXPECT_EQ(joinNetGame(S("zk here"), S("no-such-host.invalid")), 0);
}

}  // namespace
