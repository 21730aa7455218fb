// Round trips of 10,000 small guaranteed messages between two local peers (a child process echoes
// each one back), once through the multiplay group (SendNetMsg/RecvNetMsg over our ENet session)
// and once with raw ENet packets, in the same run; prints both times and their ratio (goal: the
// group at most 2 times raw ENet), best of three rounds each. Loopback only.
#include <enet/enet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "libs/net_game.h"
#include "libs/net_session.h"

namespace {

constexpr int ROUND_TRIPS = 10000;
constexpr int ROUNDS = 3;
constexpr int RAW_PORT = 24571;
constexpr int GAME_PORT = 24572;
// Sixteen bytes, sent as-is by both tests.
const std::string PAYLOAD = "0123456789abcdef";

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// [SECTION] Raw ENet

void rawEcho() {
    // Runs in the forked child and connects as a client to the parent's host on loopback.
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = RAW_PORT;
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    enet_host_connect(host, &to, 2, 0);
    ENetEvent ev;
    const auto start = std::chrono::steady_clock::now();
    // The 120-second cap ends the child even if no disconnect arrives; the parent also kills it
    // afterwards.
    while (seconds(start) < 120) {
        // A 1 ms wait; zero means nothing happened and a negative value an error, and both just
        // poll again.
        if (enet_host_service(host, &ev, 1) <= 0) {
            continue;
        }
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            // The echo copies the data into a new reliable packet, then destroys the received one,
            // which the receiver must free.
            ENetPacket* back = enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
            enet_peer_send(ev.peer, 0, back);
            // Flushing sends the echo at once instead of at the next service call.
            enet_host_flush(host);
            enet_packet_destroy(ev.packet);
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            break;
        }
    }
    enet_host_destroy(host);
}

double rawRoundTrips() {
    ENetAddress any{ENET_HOST_ANY, RAW_PORT};
    // The host listens before the fork so that the child's connect finds it; failing to create it
    // gives -1.
    ENetHost* host = enet_host_create(&any, 1, 2, 0, 0);
    if (!host) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        // The child drops its inherited copy of the listening host before acting as a client.
        enet_host_destroy(host);
        rawEcho();
        _exit(0);
    }
    ENetEvent ev;
    ENetPeer* peer = nullptr;
    // Each service call waits up to 5 s; if nothing arrives, peer stays null and the round reports
    // -1.
    while (!peer && enet_host_service(host, &ev, 5000) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            peer = ev.peer;
        }
    }
    double time = -1;
    if (peer) {
        const auto start = std::chrono::steady_clock::now();
        int done = 0;
        for (; done < ROUND_TRIPS; ++done) {
            enet_peer_send(peer, 0, enet_packet_create(PAYLOAD.data(), PAYLOAD.size(), ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(host);
            bool back = false;
            // Waits up to 1 s per service call for the echo, discarding other events; a timeout
            // ends the run early.
            while (!back && enet_host_service(host, &ev, 1000) > 0) {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(ev.packet);
                    back = true;
                }
            }
            if (!back) {
                break;
            }
        }
        // Only a complete run of 10,000 round trips gives a time; a partial one gives -1, which
        // main ignores.
        time = done == ROUND_TRIPS ? seconds(start) : -1;
        enet_peer_disconnect(peer, 0);
        // One short service call lets the disconnect go out before the host is destroyed.
        enet_host_service(host, &ev, 100);
    }
    enet_host_destroy(host);
    // The child is killed and reaped whether or not it has already left.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return time;
}

// [SECTION] The multiplay group

void gameEcho() {
    // Any result but 1 makes the child give up without echoing.
    if (netJoinGame("bench", "127.0.0.1") != 1) {
        return;
    }
    const int me = netCreatePlayer("echo");
    const auto start = std::chrono::steady_clock::now();
    while (seconds(start) < 120 && netGameRunning()) {
        if (!netRecvMsg()) {
            continue;
        }
        if (netMsgType() == 1) {
            // Returns the data with the same type 1 to its sender, with the same last argument 1
            // as the timer uses.
            netSendMsg(1, netMsgData(), me, netMsgFrom(), 1);
        } else if (netMsgType() == NETMSG_LEFT) {
            break;
        }
    }
    netStopGame();
}

double gameRoundTrips() {
    // The port and group are set up before the fork, so the child inherits them.
    netSetGamePort(GAME_PORT);
    netGroupStart();
    const pid_t child = fork();
    if (child == 0) {
        usleep(200000);   // the host below opens the game meanwhile
        gameEcho();
        _exit(0);
    }
    double time = -1;
    // Only a result of 2 runs the test; otherwise the round reports -1.
    if (netHostGame("bench") == 2) {
        const int me = netCreatePlayer("timer");
        int echo = 0;
        const auto wait = std::chrono::steady_clock::now();
        // Waits up to 10 s for a NETMSG_JOINED message; its sender is the echo player to address.
        while (echo == 0 && seconds(wait) < 10) {
            if (netRecvMsg() && netMsgType() == NETMSG_JOINED) {
                echo = netMsgFrom();
            }
        }
        if (echo != 0) {
            const auto start = std::chrono::steady_clock::now();
            int done = 0;
            for (; done < ROUND_TRIPS; ++done) {
                netSendMsg(1, PAYLOAD, me, echo, 1);
                const auto sent = std::chrono::steady_clock::now();
                bool back = false;
                while (!back && seconds(sent) < 1) {
                    // Polls until a type 1 message arrives, for at most 1 s; messages of other
                    // types are dropped.
                    back = netRecvMsg() && netMsgType() == 1;
                }
                if (!back) {
                    break;
                }
            }
            time = done == ROUND_TRIPS ? seconds(start) : -1;
        }
    }
    netGroupStop();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return time;
}

}  // namespace

int main() {
    if (enet_initialize() != 0) {
        std::printf("ENet could not start\n");
        return 0;
    }
    // Best of three rounds each, interleaved, so that a busy machine weighs on both alike.
    double raw = -1;
    double game = -1;
    for (int round = 0; round < ROUNDS; ++round) {
        const double r = rawRoundTrips();
        const double g = gameRoundTrips();
        // Keeps the smallest positive time; failed rounds (-1) never replace it, so 0.9, -1, 0.8
        // gives 0.8.
        raw = r > 0 && (raw < 0 || r < raw) ? r : raw;
        game = g > 0 && (game < 0 || g < game) ? g : game;
    }
    // If every round failed, the time printed is -1.
    std::printf("raw ENet: %d round trips in %.3f s (%.1f us each)\n", ROUND_TRIPS, raw, raw * 1e6 / ROUND_TRIPS);
    std::printf("multiplay group: %d round trips in %.3f s (%.1f us each)\n", ROUND_TRIPS, game,
                game * 1e6 / ROUND_TRIPS);
    if (raw > 0 && game > 0) {
        std::printf("ratio group/raw: %.2f (goal at most 2.00)\n", game / raw);
    }
    return 0;
}
