// The multiplay group's game state: player records, announcements, framing of the program's
// messages, and turning what the session reports into the messages RecvNetMsg makes current.
#include "libs/net_game.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "langrt/error.h"
#include "libs/net_dialog.h"
#include "libs/net_session.h"

namespace {

// A frame starts with the 4-byte sender id, the 4-byte recipient id and a 1-byte type, followed by
// the message data.
constexpr int HEADER = 9;

struct NetPlayer {
    std::string name;
    bool remote;
};

// A single instance, reached through game(), holds all of the group's state.
struct GameState {
    std::unique_ptr<NetSession> session;
    bool isHost = false;
    // Players are keyed by id; remote is false only for players that netCreatePlayer made on this
    // machine.
    std::map<uint32_t, NetPlayer> players;
    // Ids waiting to be reported as joined, in the order they were recorded.
    std::deque<uint32_t> announced;
    std::vector<char> sendBuffer;
    // The current message that netRecvMsg fills in and the netMsg getters return.
    int msgType = 0;
    int msgFrom = 0;
    int msgTo = 0;
    std::string msgData;
};

GameState& game() {
    static GameState g;
    return g;
}

void requireNoGame() {
    if (game().session) {
        runtimeError("Multiplayer game already started");
    }
}

NetSession& requireGame() {
    if (!game().session) {
        runtimeError("Multiplayer game not started");
    }
    return *game().session;
}

uint32_t get32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);  // the frame is little-endian, as this machine
    return v;
}

// Records every player of the game not recorded yet as remote and announces it.
void recordPresentPlayers() {
    GameState& g = game();
    for (const NetPlayerInfo& p : g.session->players()) {
        // emplace fails for an id already recorded, so each player is announced at most once.
        if (g.players.emplace(p.id, NetPlayer{p.name, true}).second) {
            g.announced.push_back(p.id);
        }
    }
}

}  // namespace

void netGroupStart() {
    GameState& g = game();
    // Starts with 1024 bytes; netSendMsg grows the buffer as needed.
    g.sendBuffer.assign(1024, 0);
    g.msgType = 0;
    g.msgFrom = 0;
    g.msgTo = 0;
    g.msgData.clear();
}

void netGroupStop() {
    netStopGame();
    // Swapping with an empty vector releases the buffer's memory, not just its contents.
    std::vector<char>().swap(game().sendBuffer);
}

bool netGameRunning() {
    return game().session != nullptr;
}

NetSession* netSession() {
    return game().session.get();
}

int netAdoptGame(std::unique_ptr<NetSession> session, int result) {
    GameState& g = game();
    // A null session gives 0 and leaves any current state untouched.
    if (!session) {
        return 0;
    }
    g.session = std::move(session);
    g.players.clear();
    g.announced.clear();
    // Players already in the game when it is adopted are each reported as joined by netRecvMsg.
    recordPresentPlayers();
    g.isHost = result == 2;
    return result;
}

int netStartGame() {
    requireNoGame();
    std::unique_ptr<NetSession> session;
    const int result = runNetDialog(&session);
    // Cancel gives 0; any other result is adopted, and a null session still turns it into 0.
    return result == 0 ? 0 : netAdoptGame(std::move(session), result);
}

int netHostGame(const std::string& name) {
    requireNoGame();
    return netAdoptGame(NetSession::host(name), 2);
}

int netJoinGame(const std::string& name, const std::string& address) {
    requireNoGame();
    return netAdoptGame(NetSession::join(name, address), 1);
}

void netStopGame() {
    GameState& g = game();
    g.session.reset();
    g.isHost = false;
    g.players.clear();
    g.announced.clear();
}

int netCreatePlayer(const std::string& name) {
    NetSession& s = requireGame();
    const uint32_t id = s.createPlayer(name);
    if (id == 0) {
        return 0;
    }
    GameState& g = game();
    // The name is cut to MAX_NAME characters and the player is recorded as local.
    g.players[id] = NetPlayer{name.substr(0, NetSession::MAX_NAME), false};
    // When this is the only record so far, players present in the session but not yet recorded are
    // added and announced.
    if (g.players.size() == 1) {
        recordPresentPlayers();
    }
    return static_cast<int>(id);
}

void netDeletePlayer(int player) {
    NetSession& s = requireGame();
    const auto it = game().players.find(static_cast<uint32_t>(player));
    // Only a recorded player is destroyed in the session; unknown ids are ignored.
    if (it != game().players.end()) {
        s.destroyPlayer(it->first);
        game().players.erase(it);
    }
}

std::string netPlayerName(int player) {
    if (player == 0) {
        return "<all>";
    }
    const auto it = game().players.find(static_cast<uint32_t>(player));
    return it == game().players.end() ? "<unknown>" : it->second.name;
}

int netPlayerLocal(int player) {
    const auto it = game().players.find(static_cast<uint32_t>(player));
    return it != game().players.end() && !it->second.remote ? 1 : 0;
}

int netSendMsg(int type, std::string_view msg, int from, int to, int reliable) {
    NetSession& s = requireGame();
    GameState& g = game();
    // Data may be at most MAX_MESSAGE − 9 bytes so that the whole frame fits.
    if (msg.size() > static_cast<size_t>(NetSession::MAX_MESSAGE - HEADER)) {
        return 0;
    }
    const size_t needed = msg.size() + HEADER;
    if (g.sendBuffer.size() < needed) {
        // The buffer grows with 50% headroom: needing 2000 bytes resizes it to 3000.
        g.sendBuffer.resize(needed + needed / 2);
    }
    char* b = g.sendBuffer.data();
    const uint32_t header[2] = {static_cast<uint32_t>(from), static_cast<uint32_t>(to)};
    std::memcpy(b, header, 8);
    b[8] = static_cast<char>(type);
    if (!msg.empty()) {
        std::memcpy(b + HEADER, msg.data(), msg.size());
    }
    return s.send(std::string(b, needed), reliable != 0) ? 1 : 0;
}

// The current message is cleared first, so a 0 return leaves type 0 and sender −1.
int netRecvMsg() {
    NetSession& s = requireGame();
    GameState& g = game();
    g.msgType = 0;
    g.msgFrom = -1;
    g.msgTo = 0;
    g.msgData.clear();
    // The loop runs until something reportable arrives. Pending announcements always come before
    // new session events.
    while (g.msgType == 0) {
        if (!g.announced.empty()) {
            g.msgType = NETMSG_JOINED;
            g.msgFrom = static_cast<int>(g.announced.front());
            g.announced.pop_front();
            break;
        }
        NetEvent ev;
        if (!s.receive(&ev)) {
            return 0;
        }
        switch (ev.kind) {
            case NetEvent::Message: {
                const uint32_t from = get32(ev.frame.data());
                const auto sender = g.players.find(from);
                const auto type = static_cast<uint8_t>(ev.frame[8]);
                // Type 0 is never reported, and neither is a message from one of this machine's
                // own players.
                if (type == 0 || (sender != g.players.end() && !sender->second.remote)) {
                    break;  // no type to report, or the program's own message
                }
                g.msgFrom = static_cast<int>(from);
                g.msgTo = static_cast<int>(get32(ev.frame.data() + 4));
                g.msgType = type;
                g.msgData.assign(ev.frame, HEADER);
                break;
            }
            case NetEvent::PlayerCreated:
                // New players are queued, not reported directly; the next pass of the loop reports
                // them.
                if (g.players.emplace(ev.player, NetPlayer{ev.name, true}).second) {
                    g.announced.push_back(ev.player);
                }
                break;
            case NetEvent::PlayerDestroyed:
                // Only the departure of a recorded player is reported.
                if (g.players.erase(ev.player) > 0) {
                    g.msgType = NETMSG_LEFT;
                    g.msgFrom = static_cast<int>(ev.player);
                }
                break;
            case NetEvent::SessionLost:
                g.msgType = NETMSG_LOST;
                break;
            case NetEvent::HostMigrated:
                // Becoming host is reported only once; later migrations are ignored while isHost
                // is set.
                if (!g.isHost) {
                    g.isHost = true;
                    g.msgType = NETMSG_HOST;
                }
                break;
        }
    }
    return 1;
}

int netMsgType() {
    return game().msgType;
}

int netMsgFrom() {
    return game().msgFrom;
}

int netMsgTo() {
    return game().msgTo;
}

const std::string& netMsgData() {
    return game().msgData;
}
