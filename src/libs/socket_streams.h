// TCP connections, TCP servers and UDP endpoints for programs: the two network zkStream kinds, the
// sockets group's state (time-outs, the host-address list, the registries of UDP streams, TCP
// streams and TCP servers) and host name look-up. Addresses are 32-bit integers in host order (the
// first dotted part is the most significant byte). The system calls live in the *_posix.cpp files.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "libs/stream.h"

class zkTCPServer;

// One UDP socket as a stream: reads take bytes from the last received datagram, writes collect
// the next datagram to send.
class zkUDPStream : public zkStream {
public:
    ~zkUDPStream() override;  // closes the socket

    // A socket bound to every local interface at port (0: the system chooses); null on failure.
    static zkUDPStream* create(int port);

    int read(void* buffer, int count) override;         // from the incoming datagram
    int write(const void* buffer, int count) override;  // appends to the outgoing datagram
    int avail() override;                               // bytes left in the incoming datagram
    int end() override;                                 // -1 failed, else 1 once all is read

    // Sends the outgoing bytes as one datagram and empties them; a short or failed send fails the
    // stream. Port 0 means the stream's own local port.
    void send(uint32_t ip, int port);
    // Waits up to timeoutMs (0: one check) for a datagram and makes it the incoming message; the
    // sender's address, or 0 when nothing arrived.
    uint32_t receive(int timeoutMs);

    uint32_t localIP() const { return localIP_; }
    int localPort() const { return localPort_; }
    uint32_t msgIP() const { return msgIP_; }
    int msgPort() const { return msgPort_; }
    int state() const { return state_; }

    static constexpr int MAX_DATAGRAM = 65536;  // the largest UDP payload, rounded up

private:
    explicit zkUDPStream(int fd);

    int fd_;
    int state_ = 0;  // 0 good, -1 failed
    std::vector<uint8_t> incoming_;
    size_t readPos_ = 0;
    std::vector<uint8_t> outgoing_;
    uint32_t localIP_ = 0;
    int localPort_ = 0;
    uint32_t msgIP_ = 0;
    int msgPort_ = 0;
    uint32_t destIP_ = 0;
    int destPort_ = 0;
};

// One TCP connection as a stream, made by OpenTCPStream or accepted by a server.
class zkTCPStream : public zkStream {
public:
    ~zkTCPStream() override;  // closes the socket; a failed one without lingering

    // Connects to server (a dotted address, else a host name) at port, from local port localPort
    // when not 0; null on failure. Blocks for as long as the system takes to connect.
    static zkTCPStream* connect(const std::string& server, int port, int localPort);

    // Waits for the whole count up to the TCP read time-out; the bytes that arrived.
    int read(void* buffer, int count) override;
    int write(const void* buffer, int count) override;  // one send; 0 when not open
    int avail() override;                               // bytes received and not read
    int end() override;                                 // 0 open, 1 closed by the peer, -1 failed

    uint32_t remoteIP() const { return remoteIP_; }
    int remotePort() const { return remotePort_; }
    int state() const { return state_; }
    zkTCPServer* server() const { return server_; }

private:
    friend class zkTCPServer;
    zkTCPStream(int fd, zkTCPServer* server);

    int fd_;
    zkTCPServer* server_;  // the server that accepted it; null for outgoing connections
    int state_ = 0;
    uint32_t remoteIP_ = 0;
    int remotePort_ = 0;
};

// A listening TCP socket and the set of open streams it accepted.
class zkTCPServer {
public:
    ~zkTCPServer();  // closes the listening socket (the accepted streams are closed by the group)

    // A socket bound to every local interface at port, listening with a backlog of 5; null on
    // failure.
    static zkTCPServer* create(int port);
    // Waits up to timeoutMs for a connection; the new stream (owned by the caller) or null.
    zkTCPStream* accept(int timeoutMs);

    int state() const { return state_; }
    std::set<int>& accepted() { return accepted_; }  // stream handles still open

private:
    explicit zkTCPServer(int fd) : fd_(fd) {}

    int fd_;
    int state_ = 0;  // 0 good, -1 failed
    std::set<int> accepted_;
};

// [SECTION] Addresses and host look-up
std::string dottedIP(uint32_t ip);  // "127.0.0.1" for 0x7F000001
// Reads a dotted address as the system's inet_addr does; false when it is not one.
bool parseDottedIP(const std::string& text, uint32_t* ip);
// Every IPv4 address of a host name, in the resolver's order without repeats (empty on failure).
std::vector<uint32_t> lookupHost(const std::string& name);

// [SECTION] The sockets group
bool socketsStart();  // group create; always true
void socketsStop();   // group destroy: closes every stream and server still registered
bool socketsStarted();

void setUDPTimeout(int recvMillis);
void setTCPTimeouts(int readMillis, int acceptMillis);
int udpRecvTimeout();
int tcpReadTimeout();
int tcpAcceptTimeout();

int countHostIPs(const std::string& name);  // fills the host-address list; its size
int hostIP(int index);                      // 1-based; raises "Host index out of range"

// Each command's handle is checked in every build; an unknown one raises the group's message.
int udpOpen(int port);            // a registered UDP stream's handle, or 0
zkUDPStream* udpGet(int handle);  // "UDP Stream does not exist"
void udpClose(int handle);
int tcpOpen(const std::string& server, int port, int localPort);  // handle or 0
zkTCPStream* tcpGet(int handle);                                  // "TCP Stream does not exist"
void tcpClose(int handle);
int tcpServerOpen(int port);            // handle or 0
zkTCPServer* tcpServerGet(int handle);  // "TCP Server does not exist"
void tcpServerClose(int handle);        // closes its accepted streams first
int tcpAccept(int serverHandle);        // pumps the host first; the new stream's handle or 0
