// The network game protocol, apart from the transport that carries it: the frame layout, the search
// datagrams, and NetGameProtocol, one machine's side of a game (who is in it, the players, the host
// role and its migration, and what the program is told). The transport (net_session_enet.cpp) owns
// the connections and feeds their events in; the protocol answers through NetTransport.
//
// Control packets: sender id 0, the kind in the type byte, a value in the recipient field. A machine
// joining connects to the host and sends JOIN with the game's name; the host answers WELCOME (the
// joiner's machine id, the host's id and where the other machines are) or REFUSE. Every connection
// then carries one INTRO each way and a PLAYER_ADD per player; PLAYER_DEL and HOST follow as things
// change. When the host vanishes, the oldest machine left takes over and says HOST.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "libs/net_session.h"

namespace netproto {

constexpr uint32_t CONNECT_MAGIC = 0x474E4B5A;       // connect data of every connection of ours
constexpr uint32_t LEAVE_DATA = 1;                   // disconnect data of a machine leaving on purpose
constexpr int CHANNELS = 2;                          // 0: control and guaranteed messages; 1: the others
constexpr int HEADER = 9;                            // sender id, recipient id, type
constexpr uint32_t MAX_MACHINE_ID = 0x7FFF;          // player ids (machine << 16 | n) stay positive
constexpr size_t QUEUE_MESSAGES = 65536;             // received messages waiting for the program...
constexpr size_t QUEUE_BYTES = 16u << 20;            // ...and their bytes; beyond this they are dropped
constexpr size_t QUEUE_EVENTS = 2 * QUEUE_MESSAGES;  // everything, system events included

enum Control : uint8_t {
    C_JOIN = 1,        // joiner to host: the game's name
    C_WELCOME = 2,     // host to joiner: value = the joiner's machine id; host id, the other machines
    C_REFUSE = 3,      // host to joiner: wrong name or the game is full
    C_INTRO = 4,       // value = the sender's machine id; one byte: 1 when it is the host
    C_PLAYER_ADD = 5,  // value = player id; the name
    C_PLAYER_DEL = 6,  // value = player id
    C_HOST = 7,        // the sender has become the host
};

uint32_t get32(const uint8_t* p);  // little-endian
void put32(std::string& out, uint32_t v);
std::string makeFrame(uint32_t from, uint32_t to, uint8_t type, std::string_view data);
std::string clipName(std::string_view name);  // at most NetSession::MAX_NAME bytes

// Search datagrams, sent outside the connections: a query (magic, nonce) to a game's port, and the
// host's answer (magic, the query's nonce, the game's name).
std::string searchQuery(uint32_t nonce);
std::string searchAnswer(uint32_t nonce, std::string_view gameName);
enum class Datagram { OTHER, QUERY, ANSWER };
// What a datagram is; for a query and an answer its nonce, for an answer the game's name too.
Datagram readDatagram(const uint8_t* data, size_t length, uint32_t* nonce, std::string_view* name);

}  // namespace netproto

// One connection to another machine, as the transport names it; the protocol never looks inside.
struct NetLink;

// What the protocol asks of its transport. Every call is made on the thread servicing the transport.
class NetTransport {
public:
    virtual ~NetTransport() = default;
    // Sends on channel 0 (reliable) or 1; false when the connection refuses it.
    virtual bool sendTo(NetLink* link, const std::string& bytes, bool reliable) = 0;
    virtual void flush() = 0;                             // sends what is queued now
    virtual NetLink* connect(uint32_t ip, int port) = 0;  // null when no connection can start
    virtual void dropNow(NetLink* link) = 0;              // closes at once, nothing more is sent
    virtual void dropAfterSending(NetLink* link) = 0;     // closes once its queued packets are out
    virtual void leave(NetLink* link) = 0;                // closes saying the machine leaves on purpose
    virtual void setDropTimeouts(NetLink* link, int minMillis, int maxMillis) = 0;
    virtual uint32_t remoteIp(NetLink* link) const = 0;  // host order
    virtual int remotePort(NetLink* link) const = 0;
    virtual void answerSearches(const std::string& gameName) = 0;  // from now on, as the game's host
};

class NetGameProtocol {
public:
    explicit NetGameProtocol(NetTransport* transport) : transport_(transport) {}

    // [SECTION] Starting
    void startHosting(const std::string& name);  // machine 1, the host, answering searches
    // Connects to a game's host and asks to join; false when no connection can start.
    bool startJoin(const NetGameInfo& game);
    bool joinAnswered() const { return welcomed_ || refused_ || joinLink_ == nullptr; }
    bool welcomed() const { return welcomed_; }
    // Every connection is up and introduced.
    bool settled() const;
    bool joined() const { return peers_.count(joinLink_) > 0 && !lost_; }

    // [SECTION] Transport events
    void onConnect(NetLink* link, uint32_t data);
    void onReceive(NetLink* link, int channel, const uint8_t* data, size_t length);
    void onDisconnect(NetLink* link, bool onPurpose);
    void pruneStrangers();  // lets go of connections that never introduced themselves

    // [SECTION] Leaving
    void leaveAll();  // tells every connection this machine leaves
    bool noLinks() const { return peers_.empty(); }
    void forgetLinks() { peers_.clear(); }

    // [SECTION] The program's side (NetSession)
    bool isHost() const { return amHost_; }
    bool lost() const { return lost_; }
    uint32_t createPlayer(const std::string& name);
    bool destroyPlayer(uint32_t id);
    std::vector<NetPlayerInfo> players() const;
    bool send(const std::string& frame, bool reliable);
    bool takeEvent(NetEvent* event);
    void sendUnchecked(const std::string& bytes, bool reliable);

private:
    struct PeerState {
        uint32_t machine = 0;        // 0 until the peer introduced itself (or was welcomed)
        bool introducedTo = false;   // we sent it our introduction and players
        std::set<uint32_t> players;  // the players this connection created
        std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    };
    struct Player {
        std::string name;
        uint32_t machine;
    };
    struct Reader;

    void control(NetLink* link, netproto::Control kind, uint32_t value, std::string_view data = {});
    void introduceTo(NetLink* link, PeerState& ps);
    void controlToAll(netproto::Control kind, uint32_t value, std::string_view data = {});
    void push(NetEvent ev);
    bool machineInUse(uint32_t machine) const;
    bool anyMachineConnected() const;
    void onControl(NetLink* link, PeerState& ps, uint8_t kind, uint32_t value, Reader r);
    void onJoin(NetLink* link, PeerState& ps, std::string_view name);
    void onWelcome(uint32_t id, Reader r);

    NetTransport* transport_;
    std::string gameName_;
    uint32_t me_ = 0;
    uint32_t hostMachine_ = 0;
    bool amHost_ = false;
    bool lost_ = false;
    bool leaving_ = false;
    uint32_t maxMachine_ = 0;
    uint32_t nextSeq_ = 0;
    std::map<uint32_t, Player> roster_;
    std::map<NetLink*, PeerState> peers_;
    std::set<NetLink*> connecting_;  // our own outgoing connections not yet up
    NetLink* joinLink_ = nullptr;
    bool welcomed_ = false;
    bool refused_ = false;
    std::deque<NetEvent> events_;
    size_t queuedBytes_ = 0;
};
