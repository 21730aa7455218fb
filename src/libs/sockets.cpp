// The sockets group's state: whether it started, the three time-outs, the host-address list and the
// registry of TCP servers. UDP and TCP streams live in the stream registry (so the stream commands
// work on them); the group looks them up there by kind.
#include <memory>

#include "host/host.h"
#include "langrt/error.h"
#include "langrt/handle_pool.h"
#include "libs/socket_streams.h"

namespace {

// A single instance, reached only through state(); socketsStop leaves the time-outs as they are,
// and socketsStart resets them to these values.
struct SocketsState {
    bool started = false;
    int udpRecvTimeout = 0;
    int tcpReadTimeout = 10000;
    int tcpAcceptTimeout = 0;
    std::vector<uint32_t> hostIPs;
    HandlePool<zkTCPServer> servers{HANDLE_TCP_SERVER};
};

SocketsState& state() {
    static SocketsState s;
    return s;
}

// Unregisters and destroys a TCP stream, forgetting it in the server that accepted it.
void closeTCP(zkTCPStream& stream) {
    if (zkTCPServer* server = stream.server()) {
        server->accepted().erase(stream.handle());
    }
    // The returned owner is discarded, so the stream is destroyed here; the reference must not be
    // used after this line.
    streamTake(stream.handle());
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
    // UDP streams are tied to no server, so they only need unregistering.
    streamCloseAllOf<zkUDPStream>();
    for (const int h : streamRegistry().handles()) {
        if (zkTCPStream* stream = streamFindAs<zkTCPStream>(h)) {
            // closeTCP is used instead of a plain take so each stream is also erased from its
            // server's accepted set.
            closeTCP(*stream);
        }
    }
    // Servers are destroyed only after every TCP stream is gone, because closeTCP reads the
    // stream's server pointer and would otherwise reach a destroyed server.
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
    // The list is replaced on each call; a failed look-up leaves it empty and gives 0.
    state().hostIPs = lookupHost(name);
    return static_cast<int>(state().hostIPs.size());
}

int hostIP(int index) {
    const std::vector<uint32_t>& ips = state().hostIPs;
    // 1-based: with three addresses, indexes 1..3 map to ips[0..2], and 0 or 4 raise.
    if (index < 1 || index > static_cast<int>(ips.size())) {
        runtimeError("Host index out of range");
    }
    return static_cast<int>(ips[static_cast<size_t>(index - 1)]);
}

// [SECTION] UDP streams

int udpOpen(int port) {
    // Before socketsStart the open commands give 0 rather than raising.
    if (!state().started) {
        return 0;
    }
    std::unique_ptr<zkUDPStream> stream(zkUDPStream::create(port));
    // streamAdd gives 0 when the registry is full and has then destroyed the stream.
    return stream ? streamAdd(std::move(stream)) : 0;
}

zkUDPStream* udpGet(int handle) {
    return &streamRegistry().require<zkUDPStream>(handle, "UDP Stream does not exist");
}

void udpClose(int handle) {
    // Called for its check: it raises unless the handle is a UDP stream, so udpClose cannot close
    // a file or TCP stream.
    udpGet(handle);
    streamTake(handle);
}

// [SECTION] TCP streams and servers

int tcpOpen(const std::string& server, int port, int localPort) {
    if (!state().started) {
        return 0;
    }
    std::unique_ptr<zkTCPStream> stream(zkTCPStream::connect(server, port, localPort));
    return stream ? streamAdd(std::move(stream)) : 0;
}

zkTCPStream* tcpGet(int handle) {
    return &streamRegistry().require<zkTCPStream>(handle, "TCP Stream does not exist");
}

void tcpClose(int handle) {
    closeTCP(*tcpGet(handle));
}

int tcpServerOpen(int port) {
    if (!state().started) {
        return 0;
    }
    std::unique_ptr<zkTCPServer> server(zkTCPServer::create(port));
    return server ? state().servers.add(std::move(server)) : 0;
}

zkTCPServer* tcpServerGet(int handle) {
    return &state().servers.require(handle);
}

void tcpServerClose(int handle) {
    zkTCPServer* server = tcpServerGet(handle);
    // A copy is iterated because closeTCP erases each handle from the server's own set.
    const std::set<int> accepted = server->accepted();
    for (const int h : accepted) {
        if (zkTCPStream* stream = streamFindAs<zkTCPStream>(h)) {
            closeTCP(*stream);
        }
    }
    state().servers.take(handle);
}

int tcpAccept(int serverHandle) {
    // The host gets its messages handled before a possibly blocking accept; when pumpMessages
    // returns false the program ends without an error.
    if (gxHost* host = gxHost::current(); host && !host->pumpMessages()) {
        endSilently();
    }
    zkTCPServer* server = tcpServerGet(serverHandle);
    std::unique_ptr<zkTCPStream> stream(server->accept(state().tcpAcceptTimeout));
    if (!stream) {
        return 0;
    }
    const int handle = streamAdd(std::move(stream));
    // Handle 0 means the registry was full and the stream is already destroyed, so nothing is
    // recorded in the server.
    if (handle != 0) {
        server->accepted().insert(handle);
    }
    return handle;
}
