// The sockets command group: host look-up, UDP streams, TCP streams and servers, and their
// time-outs. The streams themselves are read and written with the stream commands.
#include "commands/command_group.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"
#include "libs/socket_streams.h"

// The int is converted to uint32_t, so a negative value is read as its unsigned pattern: -1
// becomes 4294967295.
static zkString* cmdDottedIP(int ip) {
    return zkStrMake(dottedIP(static_cast<uint32_t>(ip)));
}

static int cmdCountHostIPs(zkString* hostName) {
    const ZkStrArg name(hostName);
    return countHostIPs(name.str());
}

// The index goes to hostIP with no range check in this handler.
static int cmdHostIP(int index) {
    return hostIP(index);
}

// The returned int is the UDP stream handle; the registration gives port =0.
static int cmdCreateUDPStream(int port) {
    return udpOpen(port);
}

static void cmdCloseUDPStream(int stream) {
    udpClose(stream);
}

static void cmdSendUDPMsg(int stream, int destIP, int destPort) {
    // udpGet resolves the handle, and the destination address is converted back to uint32_t as in
    // DottedIP.
    udpGet(stream)->send(static_cast<uint32_t>(destIP), destPort);
}

static int cmdRecvUDPMsg(int stream) {
    // The wait uses udpRecvTimeout(), which is read on each call rather than kept by the stream.
    // The result of receive is cast to int.
    return static_cast<int>(udpGet(stream)->receive(udpRecvTimeout()));
}

static int cmdUDPStreamIP(int stream) {
    // For UDP, the stream's IP and port are its local end. The message IP and port below belong to
    // the received message instead.
    return static_cast<int>(udpGet(stream)->localIP());
}

static int cmdUDPStreamPort(int stream) {
    return udpGet(stream)->localPort();
}

// IPs come back as uint32_t cast to int, so addresses of 2^31 and above read as negative ints.
// DottedIP's cast turns them back.
static int cmdUDPMsgIP(int stream) {
    return static_cast<int>(udpGet(stream)->msgIP());
}

static int cmdUDPMsgPort(int stream) {
    return udpGet(stream)->msgPort();
}

static void cmdUDPTimeouts(int recvTimeout) {
    setUDPTimeout(recvTimeout);
}

static int cmdOpenTCPStream(zkString* server, int serverPort, int localPort) {
    // server is a host name string. The registration gives local_port =0.
    const ZkStrArg name(server);
    return tcpOpen(name.str(), serverPort, localPort);
}

static void cmdCloseTCPStream(int stream) {
    tcpClose(stream);
}

static int cmdCreateTCPServer(int port) {
    return tcpServerOpen(port);
}

static void cmdCloseTCPServer(int server) {
    tcpServerClose(server);
}

static int cmdAcceptTCPStream(int server) {
    return tcpAccept(server);
}

static int cmdTCPStreamIP(int stream) {
    // Unlike UDPStreamIP, a TCP stream reports its remote end, through remoteIP and remotePort.
    return static_cast<int>(tcpGet(stream)->remoteIP());
}

static int cmdTCPStreamPort(int stream) {
    return tcpGet(stream)->remotePort();
}

// Both time-outs are set together, and the values go through unchanged.
static void cmdTCPTimeouts(int readMillis, int acceptMillis) {
    setTCPTimeouts(readMillis, acceptMillis);
}

bool socketsCreate() {
    // Unlike math, multiplay, stream and string, this group's creation reports socketsStart's
    // result and can therefore fail.
    return socketsStart();
}

// Closes every UDP stream, TCP stream and TCP server still registered.
void socketsDestroy() {
    socketsStop();
}

void socketsLink(RegisterSymbolFn reg) {
    // The sigils follow the other groups: $DottedIP returns a string, % names return ints, and a
    // name with no sigil is a void command.
    reg("$DottedIP%IP", ZK_ENTRY(cmdDottedIP));
    reg("%CountHostIPs$host_name", ZK_ENTRY(cmdCountHostIPs));
    reg("%HostIP%host_index", ZK_ENTRY(cmdHostIP));
    reg("%CreateUDPStream%port=0", ZK_ENTRY(cmdCreateUDPStream));
    reg("CloseUDPStream%udp_stream", ZK_ENTRY(cmdCloseUDPStream));
    reg("SendUDPMsg%udp_stream%dest_ip%dest_port=0", ZK_ENTRY(cmdSendUDPMsg));
    reg("%RecvUDPMsg%udp_stream", ZK_ENTRY(cmdRecvUDPMsg));
    reg("%UDPStreamIP%udp_stream", ZK_ENTRY(cmdUDPStreamIP));
    reg("%UDPStreamPort%udp_stream", ZK_ENTRY(cmdUDPStreamPort));
    reg("%UDPMsgIP%udp_stream", ZK_ENTRY(cmdUDPMsgIP));
    reg("%UDPMsgPort%udp_stream", ZK_ENTRY(cmdUDPMsgPort));
    reg("UDPTimeouts%recv_timeout", ZK_ENTRY(cmdUDPTimeouts));
    reg("%OpenTCPStream$server%server_port%local_port=0", ZK_ENTRY(cmdOpenTCPStream));
    reg("CloseTCPStream%tcp_stream", ZK_ENTRY(cmdCloseTCPStream));
    reg("%CreateTCPServer%port", ZK_ENTRY(cmdCreateTCPServer));
    reg("CloseTCPServer%tcp_server", ZK_ENTRY(cmdCloseTCPServer));
    reg("%AcceptTCPStream%tcp_server", ZK_ENTRY(cmdAcceptTCPStream));
    reg("%TCPStreamIP%tcp_stream", ZK_ENTRY(cmdTCPStreamIP));
    reg("%TCPStreamPort%tcp_stream", ZK_ENTRY(cmdTCPStreamPort));
    reg("TCPTimeouts%read_millis%accept_millis", ZK_ENTRY(cmdTCPTimeouts));
}
