// The transport of network games, over ENet: every machine of a game holds one ENet host and a
// connection to every other machine; channel 0 carries the session's control packets and guaranteed
// messages in order, channel 1 the unguaranteed messages. Searches for games are single datagrams
// answered by the game's host outside ENet's protocol (through ENet's intercept hook). The game
// protocol itself is NetGameProtocol (net_protocol.cpp), fed with the connections' events here. A
// service thread keeps the connections alive while the program is busy elsewhere; every ENet call
// and every protocol call happens under the session's mutex.
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>

#include "libs/net_protocol.h"
#include "libs/net_session.h"
#include "libs/socket_streams.h"

using namespace netproto;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ANSWERS_PER_SECOND = 50;  // search answers a host gives at most

int gamePort = NETGAME_PORT;
NetTimeouts timeouts;

bool startEnet() {
    static const bool ok = enet_initialize() == 0;
    return ok;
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

// Connections are ENet's peers, named to the protocol by an opaque pointer.
NetLink* linkOf(ENetPeer* peer) {
    return reinterpret_cast<NetLink*>(peer);
}

ENetPeer* peerOf(NetLink* link) {
    return reinterpret_cast<ENetPeer*>(link);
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
    bool answering = false;  // this machine hosts a game and answers searches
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
        std::string q = searchQuery(nonce);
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
        std::string a = searchAnswer(queryNonce, answerName);
        ENetBuffer buf{a.data(), a.size()};
        enet_socket_send(host->socket, &to, &buf, 1);
    }

    void noteAnswer(const ENetAddress& from, std::string_view name) {
        NetGameInfo info{clipName(name), hostOrder(from), from.port};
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

thread_local Endpoint* servicing = nullptr;  // the endpoint whose host is being serviced

int ENET_CALLBACK Endpoint::intercept(ENetHost* h, ENetEvent*) {
    Endpoint* self = servicing;
    if (!self || self->host != h) {
        return 0;
    }
    uint32_t nonce = 0;
    std::string_view name;
    switch (readDatagram(h->receivedData, h->receivedDataLength, &nonce, &name)) {
        case Datagram::QUERY:
            if (self->answering) {
                self->answer(h->receivedAddress, nonce);
            }
            return 1;
        case Datagram::ANSWER:
            if (nonce == self->nonce) {
                self->noteAnswer(h->receivedAddress, name);
            }
            return 1;
        case Datagram::OTHER:
            break;
    }
    return 0;
}

}  // namespace

// [SECTION] Session: the protocol over an endpoint's connections

struct NetSession::Impl : Endpoint, NetTransport {
    mutable std::mutex mutex;
    NetGameProtocol game{this};
    std::thread thread;
    std::atomic<bool> stop{false};

    // [SECTION] NetTransport
    bool sendTo(NetLink* link, const std::string& bytes, bool reliable) override {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!p) {
            return false;
        }
        if (enet_peer_send(peerOf(link), reliable ? 0 : 1, p) != 0) {
            enet_packet_destroy(p);
            return false;
        }
        return true;
    }
    void flush() override { enet_host_flush(host); }
    NetLink* connect(uint32_t ip, int port) override {
        const ENetAddress to = enetAddress(ip, port);
        return linkOf(enet_host_connect(host, &to, CHANNELS, CONNECT_MAGIC));
    }
    void dropNow(NetLink* link) override { enet_peer_disconnect_now(peerOf(link), 0); }
    void dropAfterSending(NetLink* link) override { enet_peer_disconnect_later(peerOf(link), 0); }
    void leave(NetLink* link) override { enet_peer_disconnect(peerOf(link), LEAVE_DATA); }
    void setDropTimeouts(NetLink* link, int minMillis, int maxMillis) override {
        enet_peer_timeout(peerOf(link), 0, static_cast<enet_uint32>(minMillis), static_cast<enet_uint32>(maxMillis));
    }
    uint32_t remoteIp(NetLink* link) const override { return hostOrder(peerOf(link)->address); }
    int remotePort(NetLink* link) const override { return peerOf(link)->address.port; }
    void answerSearches(const std::string& gameName) override {
        answering = true;
        answerName = gameName;
    }

    // [SECTION] Servicing
    void service() {
        servicing = this;
        ENetEvent ev;
        while (enet_host_service(host, &ev, 0) > 0) {
            switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    game.onConnect(linkOf(ev.peer), ev.data);
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    game.onReceive(linkOf(ev.peer), ev.channelID, ev.packet->data, ev.packet->dataLength);
                    enet_packet_destroy(ev.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    game.onDisconnect(linkOf(ev.peer), ev.data == LEAVE_DATA);
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
        servicing = nullptr;
        game.pruneStrangers();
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
    void leaveGame() {
        stop.store(true);
        if (thread.joinable()) {
            thread.join();
        }
        game.leaveAll();
        serviceUntil(300, [&] { return game.noLinks(); });
        game.forgetLinks();
    }

    // The join itself, after a game was found: the connection to its host, the welcome, and the
    // connections to the other machines.
    bool joinGame(const NetGameInfo& info) {
        if (!game.startJoin(info)) {
            return false;
        }
        const int wait = timeouts.connectMillis;
        if (!serviceUntil(wait, [&] { return game.joinAnswered(); }) || !game.welcomed()) {
            return false;
        }
        serviceUntil(wait, [&] { return game.settled(); });
        return game.joined();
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
    impl_->leaveGame();
}

std::unique_ptr<NetSession> NetSession::host(const std::string& name) {
    auto impl = std::make_unique<Impl>();
    if (!impl->open(gamePort, MAX_MACHINES + 8)) {
        return nullptr;
    }
    impl->game.startHosting(name);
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
        impl->leaveGame();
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
        impl->leaveGame();
        return nullptr;
    }
    impl->startThread();
    return std::unique_ptr<NetSession>(new NetSession(std::move(impl)));
}

bool NetSession::isHost() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->game.isHost();
}

bool NetSession::lost() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->game.lost();
}

uint32_t NetSession::createPlayer(const std::string& name) {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->game.createPlayer(name);
}

bool NetSession::destroyPlayer(uint32_t id) {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->game.destroyPlayer(id);
}

std::vector<NetPlayerInfo> NetSession::players() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->game.players();
}

bool NetSession::send(const std::string& frame, bool reliable) {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->game.send(frame, reliable);
}

bool NetSession::receive(NetEvent* event) {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->service();
    return impl_->game.takeEvent(event);
}

void NetSession::sendUnchecked(const std::string& bytes, bool reliable) {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->game.sendUnchecked(bytes, reliable);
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
