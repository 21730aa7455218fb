// NetSession: one peer-to-peer network game as this machine sees it, in place of DirectPlay: the
// game's name, the machines in it (every machine connects to every other), their players, the
// host role and its migration, and typed messages between players. NetGameFinder lists the games
// answering at an address. The game protocol is NetGameProtocol (net_protocol.h); the transport is
// ENet over UDP (net_session_enet.cpp).
//
// Port: a game is hosted on UDP port NETGAME_PORT (24560) of the hosting machine, where it answers
// searches and takes joining machines. A joining machine also takes that port when it is free (so
// that it can be found there after becoming host), or else a port the system chooses.
//
// Every packet carries the message frame of the multiplay group: sender player id (4 bytes,
// little-endian), recipient player id (4 bytes, 0 for everybody), type (1 byte), then the bytes.
// The session's own control packets use sender id 0, which no player ever has.
//
// Trust: a peer can send anything. A frame is accepted only when its sender id is a player that
// the very connection it came in on created (and whose id lies in that machine's id range); frames
// too short for the header, of unknown kinds or beyond the size limits are dropped, and the queue of
// received messages is bounded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int NETGAME_PORT = 24560;

// The port games are hosted and searched on: NETGAME_PORT unless a test moved it.
int netGamePort();
void netSetGamePort(int port);

// How long set-up waits for answers, and how soon a silent peer counts as dropped.
struct NetTimeouts {
    int connectMillis = 5000;   // searching, connecting and joining, each
    int dropMinMillis = 5000;   // ENet's peer time-outs: lost once unacknowledged this long...
    int dropMaxMillis = 30000;  // ...and at the latest after this long
};
NetTimeouts netTimeouts();
void netSetTimeouts(const NetTimeouts& timeouts);

struct NetGameInfo {
    std::string name;
    uint32_t ip = 0;  // host order
    int port = 0;
};

struct NetPlayerInfo {
    uint32_t id = 0;
    std::string name;
};

// What the session tells the multiplay group, in arrival order.
struct NetEvent {
    enum Kind { Message, PlayerCreated, PlayerDestroyed, HostMigrated, SessionLost };
    Kind kind = Message;
    uint32_t player = 0;  // PlayerCreated and PlayerDestroyed
    std::string name;     // PlayerCreated
    std::string frame;    // Message: the whole frame, at least 9 bytes, sender verified
};

class NetSession {
public:
    static constexpr int MAX_MESSAGE = 1 << 20;  // largest frame sent or accepted
    static constexpr int MAX_NAME = 1024;        // longest player or game name kept
    static constexpr int MAX_MACHINES = 64;      // machines in one game
    static constexpr int MAX_PLAYERS_PER_MACHINE = 256;

    // Creates a game with this name on netGamePort(); null on failure.
    static std::unique_ptr<NetSession> host(const std::string& name);
    // Searches address (a dotted address or host name) for a game with exactly this name and joins
    // the first one found; null on failure.
    static std::unique_ptr<NetSession> join(const std::string& name, const std::string& address);
    // Joins a game found by a NetGameFinder; null on failure.
    static std::unique_ptr<NetSession> join(const NetGameInfo& game);
    // Leaves the game: the others see this machine's players leave (and a new host when it hosted).
    ~NetSession();

    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    bool isHost() const;
    bool lost() const;  // the connection to the game was lost

    // Creates a player of this machine; its id, or 0 on failure.
    uint32_t createPlayer(const std::string& name);
    // Destroys a player of this machine; false when it is not one.
    bool destroyPlayer(uint32_t id);
    // Every player in the game, this machine's included.
    std::vector<NetPlayerInfo> players() const;

    // Sends a frame from a local player (its sender id) to one player or, with to 0, to every other
    // machine; guaranteed and in order when reliable. False when the sender is not a local player,
    // the recipient is unknown, the frame is malformed or too large, or the game was lost.
    bool send(const std::string& frame, bool reliable);
    // Takes the next event; false when there is none.
    bool receive(NetEvent* event);

    // Sends raw bytes to every other machine without any check: the tests use it to play a peer
    // that lies about its sender ids or sends broken frames.
    void sendUnchecked(const std::string& bytes, bool reliable);
    int localPort() const;

    struct Impl;

private:
    explicit NetSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Lists the games that answer at one address or on the local network, for the game dialog.
class NetGameFinder {
public:
    static std::unique_ptr<NetGameFinder> create();  // null when no socket could be made
    ~NetGameFinder();

    // Asks again: the address given, or every machine of the local network and this one when it is
    // empty.
    void search(const std::string& address);
    // Takes in answers; the games that answered within the last keepMillis, in the order first seen.
    std::vector<NetGameInfo> games(int keepMillis);

    struct Impl;

private:
    explicit NetGameFinder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
