// The network game protocol: frames, search datagrams and one machine's side of a game, over any
// transport that delivers connection events and sends packets (NetTransport).
#include "libs/net_protocol.h"

#include <algorithm>
#include <cstring>

using namespace netproto;

namespace {

using Clock = std::chrono::steady_clock;

// The first eight bytes of a search query. The array has no terminating zero, so it is only ever
// used with an explicit length of 8.
constexpr char QUERY_MAGIC[8] = {'Z', 'K', 'N', 'G', 'F', 'I', 'N', 'D'};
constexpr char ANSWER_MAGIC[8] = {'Z', 'K', 'N', 'G', 'G', 'A', 'M', 'E'};
// Eight magic bytes plus a four-byte nonce. This is the exact length of a query and the smallest
// an answer can be, which is an answer with an empty name.
constexpr size_t QUERY_LENGTH = 12;

}  // namespace

// [SECTION] Frames and datagrams

uint32_t netproto::get32(const uint8_t* p) {
    // Little-endian: byte 0 is the lowest. For example, the bytes 01 02 00 00 give 0x0201, which
    // is 513.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void netproto::put32(std::string& out, uint32_t v) {
    // Mirrors get32: put32(s, 513) appends 01 02 00 00. Each cast to char keeps only the low eight
    // bits of its shift.
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.append(b, 4);
}

std::string netproto::makeFrame(uint32_t from, uint32_t to, uint8_t type, std::string_view data) {
    std::string f;
    // The frame layout matches HEADER: sender (4 bytes), recipient (4), type (1), then the data.
    // Reserving first lets the appends share one allocation.
    f.reserve(HEADER + data.size());
    put32(f, from);
    put32(f, to);
    f.push_back(static_cast<char>(type));
    f.append(data);
    return f;
}

std::string netproto::clipName(std::string_view name) {
    // substr clamps to the name's length, so shorter names come back whole. Longer names are cut
    // at MAX_NAME bytes, counting bytes rather than characters.
    return std::string(name.substr(0, NetSession::MAX_NAME));
}

std::string netproto::searchQuery(uint32_t nonce) {
    std::string q(QUERY_MAGIC, 8);
    put32(q, nonce);
    return q;
}

std::string netproto::searchAnswer(uint32_t nonce, std::string_view gameName) {
    std::string a(ANSWER_MAGIC, 8);
    put32(a, nonce);
    a += gameName;
    return a;
}

Datagram netproto::readDatagram(const uint8_t* data, size_t length, uint32_t* nonce, std::string_view* name) {
    // The length is checked first so that memcmp and get32 never read past the buffer. nonce and
    // name are written only for the kinds that carry them. The name view points into data and
    // lives only as long as data does.
    if (length < QUERY_LENGTH) {
        return Datagram::OTHER;
    }
    // A query must be exactly 12 bytes. A 13-byte datagram with the query magic also fails the
    // answer check, so it counts as OTHER.
    if (std::memcmp(data, QUERY_MAGIC, 8) == 0 && length == QUERY_LENGTH) {
        *nonce = get32(data + 8);
        return Datagram::QUERY;
    }
    if (std::memcmp(data, ANSWER_MAGIC, 8) == 0) {
        *nonce = get32(data + 8);
        *name = std::string_view(reinterpret_cast<const char*>(data + QUERY_LENGTH), length - QUERY_LENGTH);
        return Datagram::ANSWER;
    }
    return Datagram::OTHER;
}

// Reads fields from untrusted bytes; every read checks what is left.
struct NetGameProtocol::Reader {
    // Cursor over the bytes still unread. A successful read advances p and shrinks left; a failed
    // read changes neither.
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

namespace {

// Takes a host-order address and tests its top byte. For example, 0x7F000001 gives 0x7F, which is
// 127.
bool isLoopback(uint32_t ip) {
    return (ip >> 24) == 127;
}

}  // namespace

// [SECTION] Starting

void NetGameProtocol::startHosting(const std::string& name) {
    gameName_ = clipName(name);
    // The host is machine 1. Starting maxMachine_ at 1 means the first joiner gets 2 from
    // ++maxMachine_ in onJoin.
    me_ = hostMachine_ = maxMachine_ = 1;
    amHost_ = true;
    transport_->answerSearches(gameName_);
}

// me_ stays 0 until WELCOME arrives. The link goes into connecting_ so that onConnect treats it as
// ours and skips the connect-data check.
bool NetGameProtocol::startJoin(const NetGameInfo& game) {
    gameName_ = game.name;
    joinLink_ = transport_->connect(game.ip, game.port);
    if (!joinLink_) {
        return false;
    }
    connecting_.insert(joinLink_);
    return true;
}

bool NetGameProtocol::settled() const {
    // With no peers and nothing pending this is true. It turns false while any outgoing connection
    // is pending or any connected peer lacks a valid INTRO.
    return connecting_.empty() &&
           std::all_of(peers_.begin(), peers_.end(), [](const auto& e) { return e.second.machine != 0; });
}

// [SECTION] Sending

void NetGameProtocol::control(NetLink* link, Control kind, uint32_t value, std::string_view data) {
    // Control frames use sender id 0, which onReceive routes to onControl. They always go
    // reliable, which is the only channel onReceive accepts control on. Flushing is left to the
    // caller.
    transport_->sendTo(link, makeFrame(0, value, kind, data), true);
}

// Our introduction and our players, once per connection.
void NetGameProtocol::introduceTo(NetLink* link, PeerState& ps) {
    // A joiner has nothing to introduce until WELCOME sets me_; onWelcome calls again then.
    // introducedTo makes the repeated calls from onConnect, INTRO, onJoin and onWelcome harmless.
    if (ps.introducedTo || me_ == 0) {
        return;
    }
    ps.introducedTo = true;
    // The INTRO payload is one flag byte. Receivers take it as a host claim only when it is
    // exactly 1.
    control(link, C_INTRO, me_, std::string(1, amHost_ ? '\1' : '\0'));
    for (const auto& [id, p] : roster_) {
        if (p.machine == me_) {
            control(link, C_PLAYER_ADD, id, p.name);
        }
    }
}

void NetGameProtocol::controlToAll(Control kind, uint32_t value, std::string_view data) {
    // Peers not yet introduced to are skipped. They learn the current players later, because
    // introduceTo walks roster_ as it stands at that moment.
    for (auto& [link, ps] : peers_) {
        if (ps.introducedTo) {
            control(link, kind, value, data);
        }
    }
    transport_->flush();
}

// [SECTION] Receiving

void NetGameProtocol::push(NetEvent ev) {
    const bool message = ev.kind == NetEvent::Message;
    // Any event is refused once the queue holds QUEUE_EVENTS. A message is also refused at
    // QUEUE_MESSAGES, or when its frame would push the queued bytes past QUEUE_BYTES. Non-message
    // events have empty frames and so add no bytes.
    if (events_.size() >= QUEUE_EVENTS ||
        (message && (events_.size() >= QUEUE_MESSAGES || queuedBytes_ + ev.frame.size() > QUEUE_BYTES))) {
        return;  // the program is not reading: drop rather than grow without bound
    }
    queuedBytes_ += ev.frame.size();
    events_.push_back(std::move(ev));
}

bool NetGameProtocol::machineInUse(uint32_t machine) const {
    if (machine == me_) {
        return true;
    }
    // Callers reject id 0 themselves, because 0 would match any peer that has not yet introduced
    // itself.
    return std::any_of(peers_.begin(), peers_.end(), [&](const auto& e) { return e.second.machine == machine; });
}

bool NetGameProtocol::anyMachineConnected() const {
    return std::any_of(peers_.begin(), peers_.end(), [](const auto& e) { return e.second.machine != 0; });
}

void NetGameProtocol::onConnect(NetLink* link, uint32_t data) {
    const bool ours = connecting_.erase(link) > 0;
    // Connections this machine started are accepted whatever their connect data. Incoming ones
    // need CONNECT_MAGIC and fewer than MAX_MACHINES peers. While leaving, every connection is
    // dropped.
    if (leaving_ || (!ours && (data != CONNECT_MAGIC || peers_.size() >= NetSession::MAX_MACHINES))) {
        transport_->dropNow(link);
        return;
    }
    // Time-outs are read as each connection comes up, so netSetTimeouts affects only later
    // connections.
    const NetTimeouts timeouts = netTimeouts();
    transport_->setDropTimeouts(link, timeouts.dropMinMillis, timeouts.dropMaxMillis);
    // operator[] creates the entry with since set to now, which is what pruneStrangers measures
    // from.
    PeerState& ps = peers_[link];
    // Only the connection to the host carries JOIN, and only before this machine has an id. In
    // that case introduceTo below does nothing.
    if (link == joinLink_ && me_ == 0) {
        control(link, C_JOIN, 0, gameName_);
    }
    introduceTo(link, ps);
}

// A peer that connected but never introduced itself is let go after a while.
void NetGameProtocol::pruneStrangers() {
    // For example, connectMillis 5000 gives a 10 s limit. Values under 1000 are raised to 1000, so
    // the limit is never below 2 s. The join link is exempt.
    const auto limit = std::chrono::milliseconds(2 * std::max(netTimeouts().connectMillis, 1000));
    for (auto it = peers_.begin(); it != peers_.end();) {
        if (it->second.machine == 0 && it->first != joinLink_ && Clock::now() - it->second.since > limit) {
            transport_->dropNow(it->first);
            // erase returns the next iterator, which keeps the loop valid while it removes
            // entries.
            it = peers_.erase(it);
        } else {
            ++it;
        }
    }
}

void NetGameProtocol::onReceive(NetLink* link, int channel, const uint8_t* data, size_t length) {
    const auto it = peers_.find(link);
    if (it == peers_.end() || length < HEADER || leaving_) {
        return;  // unknown connection or a truncated frame
    }
    PeerState& ps = it->second;
    const uint32_t from = get32(data);
    const uint32_t to = get32(data + 4);
    const uint8_t type = data[8];
    // Control frames count only on channel 0. The recipient field carries the control's value, and
    // the bytes after the header are handed over as a Reader.
    if (from == 0) {
        if (channel == 0) {
            onControl(link, ps, type, to, Reader{data + HEADER, length - HEADER});
        }
        return;
    }
    // A sender id is a claim: it must be a player this very connection created.
    if (ps.machine == 0 || ps.players.count(from) == 0 || lost_) {
        return;
    }
    // Recipient 0 means everybody. Any other recipient must be a known player of this machine, so
    // frames addressed elsewhere are never queued here.
    if (to != 0) {
        const auto target = roster_.find(to);
        if (target == roster_.end() || target->second.machine != me_) {
            return;
        }
    }
    NetEvent ev;
    ev.kind = NetEvent::Message;
    // The whole frame, header included, is queued.
    ev.frame.assign(reinterpret_cast<const char*>(data), length);
    push(std::move(ev));
}

void NetGameProtocol::onControl(NetLink* link, PeerState& ps, uint8_t kind, uint32_t value, Reader r) {
    // rest is taken before any Reader call, so for INTRO and WELCOME it still includes the bytes
    // those cases parse.
    const std::string_view rest(reinterpret_cast<const char*>(r.p), r.left);
    switch (kind) {
        case C_JOIN:
            onJoin(link, ps, rest);
            break;
        case C_WELCOME:
            // WELCOME counts only on the join link and only once, since onWelcome sets me_.
            if (link == joinLink_ && me_ == 0) {
                onWelcome(value, r);
            }
            break;
        case C_REFUSE:
            if (link == joinLink_) {
                refused_ = true;
            }
            break;
        case C_INTRO: {
            uint8_t hostFlag = 0;
            // A peer's machine id is set only once. It must lie in 1..MAX_MACHINE_ID and belong
            // neither to this machine nor to another peer.
            if (ps.machine != 0 || !r.u8(&hostFlag) || value == 0 || value > MAX_MACHINE_ID || machineInUse(value)) {
                break;
            }
            ps.machine = value;
            // maxMachine_ tracks the highest id seen, so that if this machine becomes host, onJoin
            // hands out ids above all of them.
            maxMachine_ = std::max(maxMachine_, value);
            if (hostFlag == 1) {
                hostMachine_ = value;
            }
            introduceTo(link, ps);
            break;
        }
        case C_PLAYER_ADD:
            // A player id is machine << 16 | n, with n nonzero, and its upper half must equal the
            // sending connection's machine. For example, machine 3's first player is 0x30001.
            // Duplicate ids are ignored, and each connection may create at most
            // MAX_PLAYERS_PER_MACHINE players.
            if (ps.machine != 0 && (value >> 16) == ps.machine && (value & 0xFFFF) != 0 && roster_.count(value) == 0 &&
                ps.players.size() < NetSession::MAX_PLAYERS_PER_MACHINE) {
                roster_[value] = Player{clipName(rest), ps.machine};
                ps.players.insert(value);
                NetEvent ev;
                ev.kind = NetEvent::PlayerCreated;
                ev.player = value;
                ev.name = roster_[value].name;
                push(std::move(ev));
            }
            break;
        case C_PLAYER_DEL:
            // A connection can remove only a player that it created itself.
            if (ps.players.erase(value) > 0) {
                roster_.erase(value);
                NetEvent ev;
                ev.kind = NetEvent::PlayerDestroyed;
                ev.player = value;
                push(std::move(ev));
            }
            break;
        case C_HOST:
            if (ps.machine != 0) {
                hostMachine_ = ps.machine;
                // If both machines claim the host role, the lower id keeps it. Machine 2 hearing
                // HOST from machine 4 stays host; machine 4 hearing it from machine 2 gives the
                // role up.
                amHost_ = amHost_ && me_ < ps.machine;  // two claims: the older machine keeps it
            }
            break;
        default:
            break;
    }
}

// The host takes a new machine into the game: its id and where the others are.
void NetGameProtocol::onJoin(NetLink* link, PeerState& ps, std::string_view name) {
    // Only a host takes joins, and only on a connection that has no machine id yet.
    if (!amHost_ || ps.machine != 0 || lost_) {
        return;
    }
    size_t machines = 0;
    for (const auto& [l, s] : peers_) {
        machines += s.machine != 0 ? 1 : 0;
    }
    // Example: with 62 machines already introduced, 62+1 = 63 passes, which makes 64 machines once
    // this one and the joiner are counted. With 63 introduced, the join is refused.
    if (name != gameName_ || machines + 1 >= NetSession::MAX_MACHINES || maxMachine_ >= MAX_MACHINE_ID) {
        control(link, C_REFUSE, 0);
        // REFUSE was queued just above, and dropAfterSending lets it go out before the connection
        // closes.
        transport_->dropAfterSending(link);
        return;
    }
    const uint32_t id = ++maxMachine_;
    // WELCOME payload: host id (4 bytes), count (2), then for each other machine its id (4),
    // host-order address (4) and port (2). The entries are built apart because count is known only
    // after the loop. Two machines give 4+2+20 = 26 bytes.
    std::string list;
    put32(list, me_);
    std::string entries;
    uint16_t count = 0;
    for (const auto& [l, s] : peers_) {
        if (s.machine != 0 && l != link) {
            const int port = transport_->remotePort(l);
            put32(entries, s.machine);
            put32(entries, transport_->remoteIp(l));
            entries.push_back(static_cast<char>(port & 0xFF));
            entries.push_back(static_cast<char>((port >> 8) & 0xFF));
            ++count;
        }
    }
    list.push_back(static_cast<char>(count & 0xFF));
    list.push_back(static_cast<char>(count >> 8));
    list += entries;
    // The joiner's id is assigned here, so the INTRO it sends later is ignored because ps.machine
    // is already set.
    ps.machine = id;
    control(link, C_WELCOME, id, list);
    introduceTo(link, ps);
}

// The joiner learns its id and connects to every other machine of the game.
void NetGameProtocol::onWelcome(uint32_t id, Reader r) {
    uint32_t hostId = 0;
    uint16_t count = 0;
    // Entries beyond what the bytes hold end the loop below early, without undoing the ids already
    // set.
    if (id == 0 || id > MAX_MACHINE_ID || !r.u32(&hostId) || !r.u16(&count) || count >= NetSession::MAX_MACHINES) {
        return;
    }
    me_ = id;
    hostMachine_ = hostId;
    maxMachine_ = std::max({maxMachine_, id, hostId});
    const uint32_t viaHost = transport_->remoteIp(joinLink_);
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t machine = 0;
        uint32_t ip = 0;
        uint16_t port = 0;
        if (!r.u32(&machine) || !r.u32(&ip) || !r.u16(&port)) {
            break;
        }
        // The clamp keeps a bad id from pushing maxMachine_ past MAX_MACHINE_ID. Even entries
        // skipped below still raise maxMachine_.
        maxMachine_ = std::max(maxMachine_, std::min(machine, MAX_MACHINE_ID));
        if (machine == 0 || machineInUse(machine)) {
            continue;
        }
        // A machine next to the host is seen by the host at a loopback address; from here it
        // is reached where the host is.
        if (NetLink* l = transport_->connect(isLoopback(ip) && !isLoopback(viaHost) ? viaHost : ip, port)) {
            connecting_.insert(l);
        }
    }
    welcomed_ = true;
    // peers_[joinLink_] already exists, because onConnect created it before JOIN was sent.
    introduceTo(joinLink_, peers_[joinLink_]);
}

void NetGameProtocol::onDisconnect(NetLink* link, bool onPurpose) {
    connecting_.erase(link);
    // If the join link is lost before WELCOME, clearing it makes joinAnswered true and joined
    // false.
    if (link == joinLink_ && !welcomed_) {
        joinLink_ = nullptr;
    }
    const auto it = peers_.find(link);
    if (it == peers_.end() || leaving_) {
        if (it != peers_.end()) {
            peers_.erase(it);
        }
        return;
    }
    // The entry is moved out before erase so that its player list survives the removal.
    const PeerState ps = std::move(it->second);
    peers_.erase(it);
    if (ps.machine == 0) {
        return;
    }
    for (const uint32_t id : ps.players) {
        roster_.erase(id);
        NetEvent ev;
        ev.kind = NetEvent::PlayerDestroyed;
        ev.player = id;
        push(std::move(ev));
    }
    const bool alone = !anyMachineConnected();
    // A host that finds itself alone keeps going. Only a non-host whose last introduced peer
    // dropped without leaving on purpose counts the session as lost.
    if (!onPurpose && alone && !amHost_) {
        // Everybody vanished without leaving: it is this machine that lost the game.
        lost_ = true;
        NetEvent ev;
        ev.kind = NetEvent::SessionLost;
        push(std::move(ev));
    } else if (ps.machine == hostMachine_ && !amHost_) {
        // The host is gone: the oldest machine still here takes over.
        uint32_t next = me_;
        // Picks the lowest id among this machine and the introduced peers. For example, with us as
        // 5 and peers 3 and 7, machine 3 becomes host and only it claims the role.
        for (const auto& [l, s] : peers_) {
            if (s.machine != 0 && s.machine < next) {
                next = s.machine;
            }
        }
        hostMachine_ = next;
        if (next == me_) {
            amHost_ = true;
            transport_->answerSearches(gameName_);
            controlToAll(C_HOST, me_);
            NetEvent ev;
            ev.kind = NetEvent::HostMigrated;
            push(std::move(ev));
        }
    }
}

// [SECTION] Leaving

void NetGameProtocol::leaveAll() {
    // leaving_ makes later connect, receive and disconnect events do nothing beyond dropping or
    // removing entries.
    leaving_ = true;
    for (auto& [link, ps] : peers_) {
        transport_->leave(link);
    }
}

// [SECTION] The program's side

uint32_t NetGameProtocol::createPlayer(const std::string& name) {
    const size_t local =
        std::count_if(roster_.begin(), roster_.end(), [&](const auto& e) { return e.second.machine == me_; });
    if (lost_ || local >= NetSession::MAX_PLAYERS_PER_MACHINE) {
        return 0;
    }
    uint32_t id = 0;
    for (int tries = 0; tries < 0x10000 && id == 0; ++tries) {
        // nextSeq_ cycles through 1..0xFFFF and never reaches 0: 0xFFFF % 0xFFFF + 1 = 1. The
        // tries bound the search for a free id.
        nextSeq_ = nextSeq_ % 0xFFFF + 1;
        const uint32_t candidate = me_ << 16 | nextSeq_;
        if (roster_.count(candidate) == 0) {
            id = candidate;
        }
    }
    // The player is stored locally first. Peers that have not been introduced to yet get it later
    // through introduceTo.
    roster_[id] = Player{clipName(name), me_};
    controlToAll(C_PLAYER_ADD, id, roster_[id].name);
    return id;
}

bool NetGameProtocol::destroyPlayer(uint32_t id) {
    const auto it = roster_.find(id);
    // Only this machine's own players can be destroyed, and no PlayerDestroyed event is queued
    // locally.
    if (it == roster_.end() || it->second.machine != me_) {
        return false;
    }
    roster_.erase(it);
    controlToAll(C_PLAYER_DEL, id);
    return true;
}

std::vector<NetPlayerInfo> NetGameProtocol::players() const {
    std::vector<NetPlayerInfo> out;
    // Iterates in roster_ order, which is ascending id, so players come out grouped by machine.
    for (const auto& [id, p] : roster_) {
        out.push_back({id, p.name});
    }
    return out;
}

bool NetGameProtocol::send(const std::string& frame, bool reliable) {
    // The size is checked before the header is read, which keeps get32 within bounds.
    if (frame.size() < HEADER || frame.size() > NetSession::MAX_MESSAGE) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
    const uint32_t from = get32(bytes);
    const uint32_t to = get32(bytes + 4);
    const auto sender = roster_.find(from);
    if (lost_ || sender == roster_.end() || sender->second.machine != me_) {
        return false;
    }
    uint32_t machine = 0;  // 0: every other machine
    if (to != 0) {
        const auto target = roster_.find(to);
        if (target == roster_.end()) {
            return false;
        }
        if (target->second.machine == me_) {
            return true;  // to a player of this machine: taken, and dropped on receipt as our own
        }
        machine = target->second.machine;
    }
    // A frame to everybody succeeds even with no peers. A frame to one machine succeeds only if
    // some send to it succeeded.
    bool sent = machine == 0;  // a message to everybody is taken even when nobody else is here
    for (auto& [link, ps] : peers_) {
        if (ps.machine != 0 && (machine == 0 || ps.machine == machine) && transport_->sendTo(link, frame, reliable)) {
            sent = true;
        }
    }
    transport_->flush();
    return sent;
}

bool NetGameProtocol::takeEvent(NetEvent* event) {
    if (events_.empty()) {
        return false;
    }
    *event = std::move(events_.front());
    events_.pop_front();
    // Returns the taken message's bytes to the queue's budget.
    queuedBytes_ -= event->frame.size();
    return true;
}

void NetGameProtocol::sendUnchecked(const std::string& bytes, bool reliable) {
    // Sends to every entry in peers_, introduced or not, without checks, and ignores each result.
    for (auto& [link, ps] : peers_) {
        transport_->sendTo(link, bytes, reliable);
    }
    transport_->flush();
}
