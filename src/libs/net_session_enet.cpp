// Network games over ENet: every machine of a game holds one ENet host and a connection to every
// other machine; channel 0 carries the session's control packets and guaranteed messages in order,
// channel 1 the unguaranteed messages. Searches for games are single datagrams answered by the
// game's host outside ENet's protocol (through ENet's intercept hook). A service thread keeps the
// connections alive while the program is busy elsewhere; every ENet call happens under the
// session's mutex, and the program takes what arrived from a bounded queue.
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <thread>

#include "libs/net_session.h"
#include "libs/socket_streams.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t CONNECT_MAGIC = 0x474E4B5A;   // connect data of every connection of ours
constexpr uint32_t LEAVE_DATA = 1;               // disconnect data of a machine leaving on purpose
constexpr int CHANNELS = 2;
constexpr int HEADER = 9;
constexpr uint32_t MAX_MACHINE_ID = 0x7FFF;      // player ids (machine << 16 | n) stay positive
constexpr size_t QUEUE_MESSAGES = 65536;         // received messages waiting for the program...
constexpr size_t QUEUE_BYTES = 16u << 20;        // ...and their bytes; beyond this they are dropped
constexpr size_t QUEUE_EVENTS = 2 * QUEUE_MESSAGES;   // everything, system events included
constexpr int ANSWERS_PER_SECOND = 50;           // search answers a host gives at most
constexpr char QUERY_MAGIC[8] = {'Z', 'K', 'N', 'G', 'F', 'I', 'N', 'D'};
constexpr char ANSWER_MAGIC[8] = {'Z', 'K', 'N', 'G', 'G', 'A', 'M', 'E'};

// Control packets: sender id 0, the kind in the type byte, a value in the recipient field.
enum Control : uint8_t {
    C_JOIN = 1,         // joiner to host: the game's name
    C_WELCOME = 2,      // host to joiner: value = the joiner's machine id; host id, the other machines
    C_REFUSE = 3,       // host to joiner: wrong name or the game is full
    C_INTRO = 4,        // value = the sender's machine id; one byte: 1 when it is the host
    C_PLAYER_ADD = 5,   // value = player id; the name
    C_PLAYER_DEL = 6,   // value = player id
    C_HOST = 7,         // the sender has become the host
};

int gamePort = NETGAME_PORT;
NetTimeouts timeouts;

bool startEnet() {
    static const bool ok = enet_initialize() == 0;
    return ok;
}

uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void put32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.append(b, 4);
}

std::string makeFrame(uint32_t from, uint32_t to, uint8_t type, std::string_view data) {
    std::string f;
    f.reserve(HEADER + data.size());
    put32(f, from);
    put32(f, to);
    f.push_back(static_cast<char>(type));
    f.append(data);
    return f;
}

// Reads fields from untrusted bytes; every read checks what is left.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool u8(uint8_t* v) {
        if (left < 1) {
            return false;
        }
        *v = *p++;
        --left;
        return true;
    }
    bool u16(uint16_t* v) {
        if (left < 2) {
            return false;
        }
        *v = static_cast<uint16_t>(p[0] | p[1] << 8);
        p += 2;
        left -= 2;
        return true;
    }
    bool u32(uint32_t* v) {
        if (left < 4) {
            return false;
        }
        *v = get32(p);
        p += 4;
        left -= 4;
        return true;
    }
};

std::string clipName(std::string_view name) {
    return std::string(name.substr(0, NetSession::MAX_NAME));
}

uint32_t randomNonce() {
    std::random_device rd;
    return rd();
}

ENetAddress enetAddress(uint32_t ip, int port) {
    ENetAddress a;
    a.host = ENET_HOST_TO_NET_32(ip);
    a.port = static_cast<enet_uint16>(port);
    return a;
}

uint32_t hostOrder(const ENetAddress& a) {
    return ENET_NET_TO_HOST_32(a.host);
}

bool isLoopback(uint32_t ip) {
    return (ip >> 24) == 127;
}

// The addresses a search goes to: the one given, or the local network and this machine.
std::vector<uint32_t> searchTargets(const std::string& address) {
    if (address.empty()) {
        return {0xFFFFFFFFu, 0x7F000001u};
    }
    uint32_t ip;
    if (parseDottedIP(address, &ip)) {
        return {ip};
    }
    const std::vector<uint32_t> found = lookupHost(address);
    return found.empty() ? std::vector<uint32_t>{} : std::vector<uint32_t>{found.front()};
}

// [SECTION] Endpoint: an ENet host that searches for games or answers searches

struct FoundGame {
    NetGameInfo info;
    Clock::time_point seen;
};

struct Endpoint {
    ENetHost* host = nullptr;
    uint32_t nonce = randomNonce();
    std::vector<FoundGame> found;
    bool answering = false;   // this machine hosts a game and answers searches
    std::string answerName;
    Clock::time_point answerWindow = Clock::now();
    int answersInWindow = 0;

    bool open(int port, size_t peers) {
        if (!startEnet()) {
            return false;
        }
        ENetAddress any;
        any.host = ENET_HOST_ANY;
        any.port = static_cast<enet_uint16>(port);
        host = enet_host_create(&any, peers, CHANNELS, 0, 0);
        if (!host) {
            return false;
        }
        host->maximumPacketSize = NetSession::MAX_MESSAGE + 64;
        host->maximumWaitingData = 4 * static_cast<size_t>(NetSession::MAX_MESSAGE);
        host->intercept = &Endpoint::intercept;
        return true;
    }

    ~Endpoint() {
        if (host) {
            enet_host_destroy(host);
        }
    }

    void sendQuery(const std::string& address) {
        std::string q(QUERY_MAGIC, 8);
        put32(q, nonce);
        for (const uint32_t ip : searchTargets(address)) {
            const ENetAddress to = enetAddress(ip, gamePort);
            ENetBuffer buf{q.data(), q.size()};
            enet_socket_send(host->socket, &to, &buf, 1);
        }
    }

    void answer(const ENetAddress& to, uint32_t queryNonce) {
        const auto now = Clock::now();
        if (now - answerWindow >= std::chrono::seconds(1)) {
            answerWindow = now;
            answersInWindow = 0;
        }
        if (++answersInWindow > ANSWERS_PER_SECOND) {
            return;
        }
        std::string a(ANSWER_MAGIC, 8);
        put32(a, queryNonce);
        a += answerName;
        ENetBuffer buf{a.data(), a.size()};
        enet_socket_send(host->socket, &to, &buf, 1);
    }

    void noteAnswer(const ENetAddress& from, const uint8_t* name, size_t length) {
        NetGameInfo info{clipName(std::string_view(reinterpret_cast<const char*>(name), length)), hostOrder(from),
                         from.port};
        for (FoundGame& g : found) {
            if (g.info.name == info.name && g.info.ip == info.ip && g.info.port == info.port) {
                g.seen = Clock::now();
                return;
            }
        }
        if (found.size() < 256) {
            found.push_back({std::move(info), Clock::now()});
        }
    }

    // Consumes search datagrams; everything else goes on to ENet (which ignores garbage).
    static int ENET_CALLBACK intercept(ENetHost* h, ENetEvent*);
};

thread_local Endpoint* servicing = nullptr;   // the endpoint whose host is being serviced

int ENET_CALLBACK Endpoint::intercept(ENetHost* h, ENetEvent*) {
    Endpoint* self = servicing;
    const uint8_t* data = h->receivedData;
    const size_t length = h->receivedDataLength;
    if (!self || self->host != h || length < 12) {
        return 0;
    }
    if (std::memcmp(data, QUERY_MAGIC, 8) == 0 && length == 12) {
        if (self->answering) {
            self->answer(h->receivedAddress, get32(data + 8));
        }
        return 1;
    }
    if (std::memcmp(data, ANSWER_MAGIC, 8) == 0) {
        if (get32(data + 8) == self->nonce) {
            self->noteAnswer(h->receivedAddress, data + 12, length - 12);
        }
        return 1;
    }
    return 0;
}

}  // namespace

// [SECTION] Session state

struct NetSession::Impl : Endpoint {
    struct PeerState {
        uint32_t machine = 0;        // 0 until the peer introduced itself (or was welcomed)
        bool introducedTo = false;   // we sent it our introduction and players
        std::set<uint32_t> players;  // the players this connection created
        Clock::time_point since = Clock::now();
    };
    struct Player {
        std::string name;
        uint32_t machine;
    };

    mutable std::mutex mutex;
    std::string gameName;
    uint32_t me = 0;
    uint32_t hostMachine = 0;
    bool amHost = false;
    bool isLost = false;
    bool leaving = false;
    uint32_t maxMachine = 0;
    uint32_t nextSeq = 0;
    std::map<uint32_t, Player> roster;
    std::map<ENetPeer*, PeerState> peers;
    std::set<ENetPeer*> connecting;   // our own outgoing connections not yet up
    ENetPeer* joinPeer = nullptr;
    bool welcomed = false;
    bool refused = false;
    std::deque<NetEvent> events;
    size_t queuedBytes = 0;
    std::thread thread;
    std::atomic<bool> stop{false};

    // [SECTION] Sending
    void sendTo(ENetPeer* peer, const std::string& bytes, bool reliable) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (p && enet_peer_send(peer, reliable ? 0 : 1, p) != 0) {
            enet_packet_destroy(p);
        }
    }

    void control(ENetPeer* peer, Control kind, uint32_t value, std::string_view data = {}) {
        sendTo(peer, makeFrame(0, value, kind, data), true);
    }

    // Our introduction and our players, once per connection.
    void introduceTo(ENetPeer* peer, PeerState& ps) {
        if (ps.introducedTo || me == 0) {
            return;
        }
        ps.introducedTo = true;
        control(peer, C_INTRO, me, std::string(1, amHost ? '\1' : '\0'));
        for (const auto& [id, p] : roster) {
            if (p.machine == me) {
                control(peer, C_PLAYER_ADD, id, p.name);
            }
        }
    }

    void controlToAll(Control kind, uint32_t value, std::string_view data = {}) {
        for (auto& [peer, ps] : peers) {
            if (ps.introducedTo) {
                control(peer, kind, value, data);
            }
        }
        enet_host_flush(host);
    }

    // [SECTION] Receiving
    void push(NetEvent ev) {
        const bool message = ev.kind == NetEvent::Message;
        if (events.size() >= QUEUE_EVENTS ||
            (message && (events.size() >= QUEUE_MESSAGES || queuedBytes + ev.frame.size() > QUEUE_BYTES))) {
            return;   // the program is not reading: drop rather than grow without bound
        }
        queuedBytes += ev.frame.size();
        events.push_back(std::move(ev));
    }

    bool machineInUse(uint32_t machine) const {
        if (machine == me) {
            return true;
        }
        return std::any_of(peers.begin(), peers.end(), [&](const auto& e) { return e.second.machine == machine; });
    }

    bool anyMachineConnected() const {
        return std::any_of(peers.begin(), peers.end(), [](const auto& e) { return e.second.machine != 0; });
    }

    void service() {
        servicing = this;
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0) {
            handle(ev);
        }
        servicing = nullptr;
        pruneStrangers();
    }

    void handle(ENetEvent& ev) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                onConnect(ev.peer, ev.data);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                onReceive(ev.peer, ev.channelID, ev.packet->data, ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                onDisconnect(ev.peer, ev.data == LEAVE_DATA);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    void onConnect(ENetPeer* peer, uint32_t data) {
        const bool ours = connecting.erase(peer) > 0;
        if (leaving || (!ours && (data != CONNECT_MAGIC || peers.size() >= MAX_MACHINES))) {
            enet_peer_disconnect_now(peer, 0);
            return;
        }
        enet_peer_timeout(peer, 0, static_cast<enet_uint32>(timeouts.dropMinMillis),
                          static_cast<enet_uint32>(timeouts.dropMaxMillis));
        PeerState& ps = peers[peer];
        if (peer == joinPeer && me == 0) {
            control(peer, C_JOIN, 0, gameName);
        }
        introduceTo(peer, ps);
    }

    // A peer that connected but never introduced itself is let go after a while.
    void pruneStrangers() {
        const auto limit = std::chrono::milliseconds(2 * std::max(timeouts.connectMillis, 1000));
        for (auto it = peers.begin(); it != peers.end();) {
            if (it->second.machine == 0 && it->first != joinPeer && Clock::now() - it->second.since > limit) {
                enet_peer_disconnect_now(it->first, 0);
                it = peers.erase(it);
            } else {
                ++it;
            }
        }
    }

    void onReceive(ENetPeer* peer, int channel, const uint8_t* data, size_t length) {
        const auto it = peers.find(peer);
        if (it == peers.end() || length < HEADER || leaving) {
            return;   // unknown connection or a truncated frame
        }
        PeerState& ps = it->second;
        const uint32_t from = get32(data);
        const uint32_t to = get32(data + 4);
        const uint8_t type = data[8];
        if (from == 0) {
            if (channel == 0) {
                onControl(peer, ps, type, to, Reader{data + HEADER, length - HEADER});
            }
            return;
        }
        // A sender id is a claim: it must be a player this very connection created.
        if (ps.machine == 0 || ps.players.count(from) == 0 || isLost) {
            return;
        }
        if (to != 0) {
            const auto target = roster.find(to);
            if (target == roster.end() || target->second.machine != me) {
                return;
            }
        }
        NetEvent ev;
        ev.kind = NetEvent::Message;
        ev.frame.assign(reinterpret_cast<const char*>(data), length);
        push(std::move(ev));
    }

    void onControl(ENetPeer* peer, PeerState& ps, uint8_t kind, uint32_t value, Reader r) {
        const std::string_view rest(reinterpret_cast<const char*>(r.p), r.left);
        switch (kind) {
            case C_JOIN:
                onJoin(peer, ps, rest);
                break;
            case C_WELCOME:
                if (peer == joinPeer && me == 0) {
                    onWelcome(value, r);
                }
                break;
            case C_REFUSE:
                if (peer == joinPeer) {
                    refused = true;
                }
                break;
            case C_INTRO: {
                uint8_t hostFlag = 0;
                if (ps.machine != 0 || !r.u8(&hostFlag) || value == 0 || value > MAX_MACHINE_ID ||
                    machineInUse(value)) {
                    break;
                }
                ps.machine = value;
                maxMachine = std::max(maxMachine, value);
                if (hostFlag == 1) {
                    hostMachine = value;
                }
                introduceTo(peer, ps);
                break;
            }
            case C_PLAYER_ADD:
                if (ps.machine != 0 && (value >> 16) == ps.machine && (value & 0xFFFF) != 0 &&
                    roster.count(value) == 0 && ps.players.size() < MAX_PLAYERS_PER_MACHINE) {
                    roster[value] = Player{clipName(rest), ps.machine};
                    ps.players.insert(value);
                    NetEvent ev;
                    ev.kind = NetEvent::PlayerCreated;
                    ev.player = value;
                    ev.name = roster[value].name;
                    push(std::move(ev));
                }
                break;
            case C_PLAYER_DEL:
                if (ps.players.erase(value) > 0) {
                    roster.erase(value);
                    NetEvent ev;
                    ev.kind = NetEvent::PlayerDestroyed;
                    ev.player = value;
                    push(std::move(ev));
                }
                break;
            case C_HOST:
                if (ps.machine != 0) {
                    hostMachine = ps.machine;
                    amHost = amHost && me < ps.machine;   // two claims: the older machine keeps it
                }
                break;
            default:
                break;
        }
    }

    // The host takes a new machine into the game: its id and where the others are.
    void onJoin(ENetPeer* peer, PeerState& ps, std::string_view name) {
        if (!amHost || ps.machine != 0 || isLost) {
            return;
        }
        size_t machines = 0;
        for (const auto& [p, s] : peers) {
            machines += s.machine != 0 ? 1 : 0;
        }
        if (name != gameName || machines + 1 >= MAX_MACHINES || maxMachine >= MAX_MACHINE_ID) {
            control(peer, C_REFUSE, 0);
            enet_peer_disconnect_later(peer, 0);
            return;
        }
        const uint32_t id = ++maxMachine;
        std::string list;
        put32(list, me);
        std::string entries;
        uint16_t count = 0;
        for (const auto& [p, s] : peers) {
            if (s.machine != 0 && p != peer) {
                put32(entries, s.machine);
                put32(entries, hostOrder(p->address));
                entries.push_back(static_cast<char>(p->address.port & 0xFF));
                entries.push_back(static_cast<char>(p->address.port >> 8));
                ++count;
            }
        }
        list.push_back(static_cast<char>(count & 0xFF));
        list.push_back(static_cast<char>(count >> 8));
        list += entries;
        ps.machine = id;
        control(peer, C_WELCOME, id, list);
        introduceTo(peer, ps);
    }

    // The joiner learns its id and connects to every other machine of the game.
    void onWelcome(uint32_t id, Reader r) {
        uint32_t hostId = 0;
        uint16_t count = 0;
        if (id == 0 || id > MAX_MACHINE_ID || !r.u32(&hostId) || !r.u16(&count) || count >= MAX_MACHINES) {
            return;
        }
        me = id;
        hostMachine = hostId;
        maxMachine = std::max({maxMachine, id, hostId});
        const uint32_t viaHost = hostOrder(joinPeer->address);
        for (uint16_t i = 0; i < count; ++i) {
            uint32_t machine = 0;
            uint32_t ip = 0;
            uint16_t port = 0;
            if (!r.u32(&machine) || !r.u32(&ip) || !r.u16(&port)) {
                break;
            }
            maxMachine = std::max(maxMachine, std::min(machine, MAX_MACHINE_ID));
            if (machine == 0 || machineInUse(machine)) {
                continue;
            }
            // A machine next to the host is seen by the host at a loopback address; from here it
            // is reached where the host is.
            const ENetAddress to = enetAddress(isLoopback(ip) && !isLoopback(viaHost) ? viaHost : ip, port);
            if (ENetPeer* p = enet_host_connect(host, &to, CHANNELS, CONNECT_MAGIC)) {
                connecting.insert(p);
            }
        }
        welcomed = true;
        introduceTo(joinPeer, peers[joinPeer]);
    }

    void onDisconnect(ENetPeer* peer, bool onPurpose) {
        connecting.erase(peer);
        if (peer == joinPeer && !welcomed) {
            joinPeer = nullptr;
        }
        const auto it = peers.find(peer);
        if (it == peers.end() || leaving) {
            if (it != peers.end()) {
                peers.erase(it);
            }
            return;
        }
        const PeerState ps = std::move(it->second);
        peers.erase(it);
        if (ps.machine == 0) {
            return;
        }
        for (const uint32_t id : ps.players) {
            roster.erase(id);
            NetEvent ev;
            ev.kind = NetEvent::PlayerDestroyed;
            ev.player = id;
            push(std::move(ev));
        }
        const bool alone = !anyMachineConnected();
        if (!onPurpose && alone && !amHost) {
            // Everybody vanished without leaving: it is this machine that lost the game.
            isLost = true;
            NetEvent ev;
            ev.kind = NetEvent::SessionLost;
            push(std::move(ev));
        } else if (ps.machine == hostMachine && !amHost) {
            // The host is gone: the oldest machine still here takes over.
            uint32_t next = me;
            for (const auto& [p, s] : peers) {
                if (s.machine != 0 && s.machine < next) {
                    next = s.machine;
                }
            }
            hostMachine = next;
            if (next == me) {
                amHost = true;
                answering = true;
                answerName = gameName;
                controlToAll(C_HOST, me);
                NetEvent ev;
                ev.kind = NetEvent::HostMigrated;
                push(std::move(ev));
            }
        }
    }

    // Services until done() holds or the time runs out; whether done() held.
    template <typename Done>
    bool serviceUntil(int millis, Done done) {
        const auto end = Clock::now() + std::chrono::milliseconds(std::max(millis, 0));
        for (;;) {
            service();
            if (done()) {
                return true;
            }
            if (Clock::now() >= end) {
                return false;
            }
            enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
            enet_socket_wait(host->socket, &cond, 5);
        }
    }

    // Wakes when a datagram arrives (or every 10 ms for ENet's timers) and services the connection,
    // unless the program is servicing it at that moment through its own calls.
    void run() {
        while (!stop.load()) {
            enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
            enet_socket_wait(host->socket, &cond, 10);
            std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
            if (!lock.owns_lock()) {
                std::this_thread::yield();
                continue;
            }
            service();
        }
    }

    void startThread() {
        thread = std::thread([this] { run(); });
    }

    // Leaves on purpose: the others are told, queued packets go out first.
    void leave() {
        stop.store(true);
        if (thread.joinable()) {
            thread.join();
        }
        leaving = true;
        for (auto& [peer, ps] : peers) {
            enet_peer_disconnect(peer, LEAVE_DATA);
        }
        serviceUntil(300, [&] { return peers.empty(); });
        peers.clear();
    }

    // The join itself, after a game was found: the connection to its host, the welcome, and the
    // connections to the other machines.
    bool joinGame(const NetGameInfo& game) {
        gameName = game.name;
        const ENetAddress to = enetAddress(game.ip, game.port);
        joinPeer = enet_host_connect(host, &to, CHANNELS, CONNECT_MAGIC);
        if (!joinPeer) {
            return false;
        }
        connecting.insert(joinPeer);
        const int wait = timeouts.connectMillis;
        if (!serviceUntil(wait, [&] { return welcomed || refused || joinPeer == nullptr; }) || !welcomed) {
            return false;
        }
        serviceUntil(wait, [&] {
            return connecting.empty() &&
                   std::all_of(peers.begin(), peers.end(), [](const auto& e) { return e.second.machine != 0; });
        });
        return peers.count(joinPeer) > 0 && !isLost;
    }
};

// [SECTION] NetSession

int netGamePort() {
    return gamePort;
}

void netSetGamePort(int port) {
    gamePort = port;
}

NetTimeouts netTimeouts() {
    return timeouts;
}

void netSetTimeouts(const NetTimeouts& t) {
    timeouts = t;
}

NetSession::NetSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NetSession::~NetSession() {
    impl_->leave();
}

std::unique_ptr<NetSession> NetSession::host(const std::string& name) {
    auto impl = std::make_unique<Impl>();
    if (!impl->open(gamePort, MAX_MACHINES + 8)) {
        return nullptr;
    }
    impl->gameName = clipName(name);
    impl->me = impl->hostMachine = impl->maxMachine = 1;
    impl->amHost = impl->answering = true;
    impl->answerName = impl->gameName;
    impl->startThread();
    return std::unique_ptr<NetSession>(new NetSession(std::move(impl)));
}

std::unique_ptr<NetSession> NetSession::join(const NetGameInfo& game) {
    auto impl = std::make_unique<Impl>();
    // The game's port when it is free here, so that this machine can be found if it becomes host.
    if (!impl->open(gamePort, MAX_MACHINES + 8) && !impl->open(0, MAX_MACHINES + 8)) {
        return nullptr;
    }
    if (!impl->joinGame(game)) {
        impl->leave();
        return nullptr;
    }
    impl->startThread();
    return std::unique_ptr<NetSession>(new NetSession(std::move(impl)));
}

std::unique_ptr<NetSession> NetSession::join(const std::string& name, const std::string& address) {
    auto impl = std::make_unique<Impl>();
    if (!impl->open(gamePort, MAX_MACHINES + 8) && !impl->open(0, MAX_MACHINES + 8)) {
        return nullptr;
    }
    // Asks a few times within the connect time-out and takes the first game of exactly that name.
    const NetGameInfo* game = nullptr;
    const auto match = [&] {
        for (const FoundGame& g : impl->found) {
            if (g.info.name == name) {
                game = &g.info;
                return true;
            }
        }
        return false;
    };
    const auto end = Clock::now() + std::chrono::milliseconds(timeouts.connectMillis);
    do {
        impl->sendQuery(address);
        if (impl->serviceUntil(200, match)) {
            break;
        }
    } while (Clock::now() < end);
    if (!game) {
        return nullptr;
    }
    const NetGameInfo chosen = *game;
    impl->found.clear();
    if (!impl->joinGame(chosen)) {
        impl->leave();
        return nullptr;
    }
    impl->startThread();
    return std::unique_ptr<NetSession>(new NetSession(std::move(impl)));
}

bool NetSession::isHost() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->amHost;
}

bool NetSession::lost() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->isLost;
}

uint32_t NetSession::createPlayer(const std::string& name) {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& s = *impl_;
    const size_t local = std::count_if(s.roster.begin(), s.roster.end(),
                                       [&](const auto& e) { return e.second.machine == s.me; });
    if (s.isLost || local >= MAX_PLAYERS_PER_MACHINE) {
        return 0;
    }
    uint32_t id = 0;
    for (int tries = 0; tries < 0x10000 && id == 0; ++tries) {
        s.nextSeq = s.nextSeq % 0xFFFF + 1;
        const uint32_t candidate = s.me << 16 | s.nextSeq;
        if (s.roster.count(candidate) == 0) {
            id = candidate;
        }
    }
    s.roster[id] = Impl::Player{clipName(name), s.me};
    s.controlToAll(C_PLAYER_ADD, id, s.roster[id].name);
    return id;
}

bool NetSession::destroyPlayer(uint32_t id) {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& s = *impl_;
    const auto it = s.roster.find(id);
    if (it == s.roster.end() || it->second.machine != s.me) {
        return false;
    }
    s.roster.erase(it);
    s.controlToAll(C_PLAYER_DEL, id);
    return true;
}

std::vector<NetPlayerInfo> NetSession::players() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<NetPlayerInfo> out;
    for (const auto& [id, p] : impl_->roster) {
        out.push_back({id, p.name});
    }
    return out;
}

bool NetSession::send(const std::string& frame, bool reliable) {
    if (frame.size() < HEADER || frame.size() > MAX_MESSAGE) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
    const uint32_t from = get32(bytes);
    const uint32_t to = get32(bytes + 4);
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& s = *impl_;
    const auto sender = s.roster.find(from);
    if (s.isLost || sender == s.roster.end() || sender->second.machine != s.me) {
        return false;
    }
    uint32_t machine = 0;   // 0: every other machine
    if (to != 0) {
        const auto target = s.roster.find(to);
        if (target == s.roster.end()) {
            return false;
        }
        if (target->second.machine == s.me) {
            return true;   // to a player of this machine: taken, and dropped on receipt as our own
        }
        machine = target->second.machine;
    }
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) {
        return false;
    }
    bool sent = machine == 0;   // a message to everybody is taken even when nobody else is here
    for (auto& [peer, ps] : s.peers) {
        if (ps.machine != 0 && (machine == 0 || ps.machine == machine) &&
            enet_peer_send(peer, reliable ? 0 : 1, packet) == 0) {
            sent = true;
        }
    }
    if (packet->referenceCount == 0) {
        enet_packet_destroy(packet);
    }
    enet_host_flush(s.host);
    return sent;
}

bool NetSession::receive(NetEvent* event) {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& s = *impl_;
    s.service();
    if (s.events.empty()) {
        return false;
    }
    *event = std::move(s.events.front());
    s.events.pop_front();
    s.queuedBytes -= event->frame.size();
    return true;
}

void NetSession::sendUnchecked(const std::string& bytes, bool reliable) {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto& [peer, ps] : impl_->peers) {
        impl_->sendTo(peer, bytes, reliable);
    }
    enet_host_flush(impl_->host);
}

int NetSession::localPort() const {
    return impl_->host->address.port;
}

// [SECTION] NetGameFinder

struct NetGameFinder::Impl : Endpoint {};

NetGameFinder::NetGameFinder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NetGameFinder::~NetGameFinder() = default;

std::unique_ptr<NetGameFinder> NetGameFinder::create() {
    auto impl = std::make_unique<Impl>();
    if (!impl->open(0, 1)) {
        return nullptr;
    }
    return std::unique_ptr<NetGameFinder>(new NetGameFinder(std::move(impl)));
}

void NetGameFinder::search(const std::string& address) {
    impl_->sendQuery(address);
}

std::vector<NetGameInfo> NetGameFinder::games(int keepMillis) {
    servicing = impl_.get();
    ENetEvent ev;
    while (enet_host_service(impl_->host, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(ev.packet);
        }
    }
    servicing = nullptr;
    std::vector<NetGameInfo> out;
    const auto oldest = Clock::now() - std::chrono::milliseconds(keepMillis);
    for (const FoundGame& g : impl_->found) {
        if (g.seen >= oldest) {
            out.push_back(g.info);
        }
    }
    return out;
}
