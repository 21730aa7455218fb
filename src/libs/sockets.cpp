// The sockets group's state: whether it started, the three time-outs, the host-address list, and
// the registries of UDP streams, TCP streams and TCP servers that map program handles to objects
// the group owns. Stream handles are the streams' own (so the stream commands work on them).
#include <map>
#include <memory>

#include "host/host.h"
#include "langrt/error.h"
#include "langrt/handle_pool.h"
#include "libs/socket_streams.h"

namespace {

struct SocketsState {
    bool started = false;
    int udpRecvTimeout = 0;
    int tcpReadTimeout = 10000;
    int tcpAcceptTimeout = 0;
    std::vector<uint32_t> hostIPs;
    std::map<int, std::unique_ptr<zkUDPStream>> udp;
    std::map<int, std::unique_ptr<zkTCPStream>> tcp;
    HandlePool<zkTCPServer> servers{HANDLE_TCP_SERVER};
};

SocketsState& state() {
    static SocketsState s;
    return s;
}

// Unregisters a TCP stream and forgets it in the server that accepted it; the caller destroys it.
std::unique_ptr<zkTCPStream> takeTCP(std::map<int, std::unique_ptr<zkTCPStream>>::iterator it) {
    std::unique_ptr<zkTCPStream> stream = std::move(it->second);
    state().tcp.erase(it);
    if (zkTCPServer* server = stream->server()) {
        server->accepted().erase(stream->handle());
    }
    return stream;
}

}  // namespace

// [SECTION] Group lifecycle and settings

bool socketsStart() {
    SocketsState& s = state();
    s.started = true;
    s.udpRecvTimeout = 0;
    s.tcpReadTimeout = 10000;
    s.tcpAcceptTimeout = 0;
    s.hostIPs.clear();
    return true;
}

void socketsStop() {
    SocketsState& s = state();
    s.udp.clear();
    while (!s.tcp.empty()) {
        takeTCP(s.tcp.begin());
    }
    for (const int h : s.servers.handles()) {
        s.servers.take(h);
    }
    s.hostIPs.clear();
    s.started = false;
}

bool socketsStarted() {
    return state().started;
}

void setUDPTimeout(int recvMillis) {
    state().udpRecvTimeout = recvMillis;
}

void setTCPTimeouts(int readMillis, int acceptMillis) {
    state().tcpReadTimeout = readMillis;
    state().tcpAcceptTimeout = acceptMillis;
}

int udpRecvTimeout() {
    return state().udpRecvTimeout;
}

int tcpReadTimeout() {
    return state().tcpReadTimeout;
}

int tcpAcceptTimeout() {
    return state().tcpAcceptTimeout;
}

// [SECTION] Host-address list

int countHostIPs(const std::string& name) {
    state().hostIPs = lookupHost(name);
    return static_cast<int>(state().hostIPs.size());
}

int hostIP(int index) {
    const std::vector<uint32_t>& ips = state().hostIPs;
    if (index < 1 || index > static_cast<int>(ips.size())) {
        runtimeError("Host index out of range");
    }
    return static_cast<int>(ips[static_cast<size_t>(index - 1)]);
}

// [SECTION] UDP streams

int udpOpen(int port) {
    if (!state().started) {
        return 0;
    }
    std::unique_ptr<zkUDPStream> stream(zkUDPStream::create(port));
    if (!stream) {
        return 0;
    }
    const int handle = stream->handle();
    state().udp.emplace(handle, std::move(stream));
    return handle;
}

zkUDPStream* udpGet(int handle) {
    const auto it = state().udp.find(handle);
    if (it == state().udp.end()) {
        runtimeError("UDP Stream does not exist");
    }
    return it->second.get();
}

void udpClose(int handle) {
    const auto it = state().udp.find(handle);
    if (it == state().udp.end()) {
        runtimeError("UDP Stream does not exist");
    }
    const std::unique_ptr<zkUDPStream> stream = std::move(it->second);
    state().udp.erase(it);
}

// [SECTION] TCP streams and servers

int tcpOpen(const std::string& server, int port, int localPort) {
    if (!state().started) {
        return 0;
    }
    std::unique_ptr<zkTCPStream> stream(zkTCPStream::connect(server, port, localPort));
    if (!stream) {
        return 0;
    }
    const int handle = stream->handle();
    state().tcp.emplace(handle, std::move(stream));
    return handle;
}

zkTCPStream* tcpGet(int handle) {
    const auto it = state().tcp.find(handle);
    if (it == state().tcp.end()) {
        runtimeError("TCP Stream does not exist");
    }
    return it->second.get();
}

void tcpClose(int handle) {
    const auto it = state().tcp.find(handle);
    if (it == state().tcp.end()) {
        runtimeError("TCP Stream does not exist");
    }
    takeTCP(it);
}

int tcpServerOpen(int port) {
    if (!state().started) {
        return 0;
    }
    std::unique_ptr<zkTCPServer> server(zkTCPServer::create(port));
    return server ? state().servers.add(std::move(server)) : 0;
}

zkTCPServer* tcpServerGet(int handle) {
    zkTCPServer* server = state().servers.get(handle);
    if (!server) {
        runtimeError("TCP Server does not exist");
    }
    return server;
}

void tcpServerClose(int handle) {
    zkTCPServer* server = tcpServerGet(handle);
    const std::set<int> accepted = server->accepted();
    for (const int h : accepted) {
        const auto it = state().tcp.find(h);
        if (it != state().tcp.end()) {
            takeTCP(it);
        }
    }
    state().servers.take(handle);
}

int tcpAccept(int serverHandle) {
    if (gxHost* host = gxHost::current(); host && !host->pumpMessages()) {
        endSilently();
    }
    zkTCPServer* server = tcpServerGet(serverHandle);
    std::unique_ptr<zkTCPStream> stream(server->accept(state().tcpAcceptTimeout));
    if (!stream) {
        return 0;
    }
    const int handle = stream->handle();
    server->accepted().insert(handle);
    state().tcp.emplace(handle, std::move(stream));
    return handle;
}
