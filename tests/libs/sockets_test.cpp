// TCP and UDP streams on loopback: echo through a server, read time-out and end states, UDP
// datagrams with their boundaries, addresses and host look-up, and handle checks.
#include <algorithm>
#include <string>
#include <vector>

#include "libs/stream.h"
#include "net_fixture.h"

using namespace net_test;

namespace {

class SocketsTest : public NetFixture {
protected:
    // Each field binds to the command registered under its signature; the leading %, $ or #
    // matches the int, string or float return type, a void command has no prefix, and "=0" marks a
    // default.
    zkString* (*dottedIP)(int) = command<zkString*(int)>("$DottedIP%IP");
    int (*countHostIPs)(zkString*) = command<int(zkString*)>("%CountHostIPs$host_name");
    int (*hostIP)(int) = command<int(int)>("%HostIP%host_index");
    int (*createUDP)(int) = command<int(int)>("%CreateUDPStream%port=0");
    void (*closeUDP)(int) = command<void(int)>("CloseUDPStream%udp_stream");
    void (*sendUDP)(int, int, int) = command<void(int, int, int)>("SendUDPMsg%udp_stream%dest_ip%dest_port=0");
    int (*recvUDP)(int) = command<int(int)>("%RecvUDPMsg%udp_stream");
    int (*udpIP)(int) = command<int(int)>("%UDPStreamIP%udp_stream");
    int (*udpPort)(int) = command<int(int)>("%UDPStreamPort%udp_stream");
    int (*udpMsgIP)(int) = command<int(int)>("%UDPMsgIP%udp_stream");
    int (*udpMsgPort)(int) = command<int(int)>("%UDPMsgPort%udp_stream");
    void (*udpTimeouts)(int) = command<void(int)>("UDPTimeouts%recv_timeout");
    int (*openTCP)(zkString*, int,
                   int) = command<int(zkString*, int, int)>("%OpenTCPStream$server%server_port%local_port=0");
    void (*closeTCP)(int) = command<void(int)>("CloseTCPStream%tcp_stream");
    int (*createServer)(int) = command<int(int)>("%CreateTCPServer%port");
    void (*closeServer)(int) = command<void(int)>("CloseTCPServer%tcp_server");
    int (*acceptTCP)(int) = command<int(int)>("%AcceptTCPStream%tcp_server");
    int (*tcpIP)(int) = command<int(int)>("%TCPStreamIP%tcp_stream");
    int (*tcpPort)(int) = command<int(int)>("%TCPStreamPort%tcp_stream");
    void (*tcpTimeouts)(int, int) = command<void(int, int)>("TCPTimeouts%read_millis%accept_millis");

    int (*eof)(int) = command<int(int)>("%Eof%stream");
    int (*readAvail)(int) = command<int(int)>("%ReadAvail%stream");
    int (*readInt)(int) = command<int(int)>("%ReadInt%stream");
    zkString* (*readString)(int) = command<zkString*(int)>("$ReadString%stream");
    zkString* (*readLine)(int) = command<zkString*(int)>("$ReadLine%stream");
    void (*writeInt)(int, int) = command<void(int, int)>("WriteInt%stream%int");
    void (*writeString)(int, zkString*) = command<void(int, zkString*)>("WriteString%stream$string");
    void (*writeLine)(int, zkString*) = command<void(int, zkString*)>("WriteLine%stream$string");

    // A listening server on a free test port; its port in *port.
    int server(int* port) {
        // Tries up to 16 test ports and returns the first server created; if all are taken it
        // returns 0 with *port left at the last one tried, so callers assert on the handle.
        for (int i = 0; i < 16; ++i) {
            *port = testPort(i);
            if (const int s = createServer(*port)) {
                return s;
            }
        }
        return 0;
    }

    // A connected pair: client and the server's accepted end.
    void connectPair(int* srv, int* client, int* accepted, int* port) {
        *srv = server(port);
        // ASSERT_NE only leaves this helper, so each caller must call it at the top of a test and
        // not go on after a failure there.
        ASSERT_NE(*srv, 0);
        *client = openTCP(S("127.0.0.1"), *port, 0);
        ASSERT_NE(*client, 0);
        // The timeouts are set after connecting but before accepting, so accept waits up to 2000
        // ms for the pending client and reads wait up to 10000 ms.
        tcpTimeouts(10000, 2000);
        *accepted = acceptTCP(*srv);
        ASSERT_NE(*accepted, 0);
    }

    // Reads the whole incoming UDP message.
    std::string udpText(int s) {
        // The buffer is sized from the count readAvail reports, and read may deliver fewer bytes,
        // so the string is cut to the number actually read; nothing is read when no bytes are
        // waiting.
        std::string out(static_cast<size_t>(readAvail(s)), '\0');
        if (!out.empty()) {
            out.resize(static_cast<size_t>(streamGet(s)->read(out.data(), static_cast<int>(out.size()))));
        }
        return out;
    }
};

TEST_F(SocketsTest, DottedIPGivesTheBytesMostSignificantFirst) {
    const struct {
        int ip;
        const char* text;
    } cases[] = {{LOOPBACK, "127.0.0.1"},
                 {0, "0.0.0.0"},
                 {-1, "255.255.255.255"},
                 {0x0A000102, "10.0.1.2"},
                 {static_cast<int>(0xC0A80164u), "192.168.1.100"}};
    for (const auto& c : cases) {
        EXPECT_EQ(T(dottedIP(c.ip)), c.text);
    }
}

TEST_F(SocketsTest, LocalhostLooksUpToLoopbackAndUnknownNamesEmptyTheList) {
    const int n = countHostIPs(S("localhost"));
    ASSERT_GE(n, 1);
    std::vector<int> ips;
    // Host indices are 1-based and run to the count from the latest look-up, so 0 and n + 1 both
    // fall outside the range.
    for (int i = 1; i <= n; ++i) {
        ips.push_back(hostIP(i));
    }
    EXPECT_NE(std::find(ips.begin(), ips.end(), LOOPBACK), ips.end());
    EXPECT_RUNTIME_ERROR(hostIP(n + 1), "Host index out of range");
    EXPECT_RUNTIME_ERROR(hostIP(0), "Host index out of range");

    // A failed look-up leaves an empty list, so index 1, which was valid a moment before, is now
    // out of range.
    EXPECT_EQ(countHostIPs(S("no-such-host.invalid")), 0);
    EXPECT_RUNTIME_ERROR(hostIP(1), "Host index out of range");
}

TEST_F(SocketsTest, TcpEchoThroughAServer) {
    int srv, client, accepted, port;
    connectPair(&srv, &client, &accepted, &port);
    EXPECT_EQ(tcpIP(client), LOOPBACK);
    EXPECT_EQ(tcpPort(client), port);
    EXPECT_EQ(tcpIP(accepted), LOOPBACK);
    EXPECT_NE(tcpPort(accepted), 0);

    // The three writes use three formats: a line, a raw int and a length-prefixed string, each
    // read back with the matching read.
    writeLine(client, S("hello"));
    writeInt(client, -123456);
    writeString(client, S("over tcp"));
    // The server echoes each item back.
    const std::string line = T(readLine(accepted));
    const int value = readInt(accepted);
    const std::string text = T(readString(accepted));
    writeLine(accepted, S(line));
    writeInt(accepted, value);
    writeString(accepted, S(text));

    EXPECT_EQ(T(readLine(client)), "hello");
    EXPECT_EQ(readInt(client), -123456);
    EXPECT_EQ(T(readString(client)), "over tcp");
    // With every echoed byte consumed and the peer still open, eof is 0 and nothing is waiting to
    // be read.
    EXPECT_EQ(eof(client), 0);
    EXPECT_EQ(readAvail(client), 0);
}

TEST_F(SocketsTest, ReadTimesOutWithTheBytesThatCameAndFailsTheStream) {
    int srv, client, accepted, port;
    connectPair(&srv, &client, &accepted, &port);
    // Reads now give up after 200 ms, which keeps the short read below fast.
    tcpTimeouts(200, 0);
    // Writing on the raw stream sends only two of an int's four bytes; they arrive least
    // significant first, so readInt gives 0x1234 with the missing high bytes zero and then marks
    // the stream failed, with eof -1.
    ASSERT_EQ(streamGet(accepted)->write("\x34\x12", 2), 2);
    EXPECT_EQ(readInt(client), 0x1234);
    EXPECT_EQ(eof(client), -1);
    // A failed stream reads, writes and reports nothing more.
    EXPECT_EQ(readAvail(client), 0);
    EXPECT_EQ(streamGet(client)->write("x", 1), 0);
    closeTCP(client);
}

TEST_F(SocketsTest, EofIsOneOnceThePeerClosedAndEverythingWasRead) {
    int srv, client, accepted, port;
    connectPair(&srv, &client, &accepted, &port);
    writeInt(accepted, 77);
    closeTCP(accepted);
    EXPECT_EQ(eof(client), 0);  // a value is still waiting
    EXPECT_EQ(readInt(client), 77);
    // Eof becomes 1 only after the peer has closed and the last byte has been read; a read after
    // that gives 0.
    EXPECT_EQ(eof(client), 1);
    EXPECT_EQ(readInt(client), 0);
}

TEST_F(SocketsTest, ClosingTheServerClosesWhatItAccepted) {
    int srv, client, accepted, port;
    connectPair(&srv, &client, &accepted, &port);
    // Closing the server removes its handle and the handles of the streams it accepted, and the
    // client then sees the connection as ended.
    closeServer(srv);
    EXPECT_RUNTIME_ERROR(acceptTCP(srv), "TCP Server does not exist");
    EXPECT_RUNTIME_ERROR(tcpIP(accepted), "TCP Stream does not exist");
    EXPECT_EQ(eof(client), 1);
}

TEST_F(SocketsTest, AcceptWithoutAConnectionAndConnectToAClosedPortGiveZero) {
    int port;
    const int srv = server(&port);
    ASSERT_NE(srv, 0);
    // The server has no pending client, so accept returns 0 instead of blocking.
    EXPECT_EQ(acceptTCP(srv), 0);  // accept time-out 0: one check
    closeServer(srv);
    // The port was just released, so the connection is refused and openTCP returns 0; an
    // unresolvable host also gives 0.
    EXPECT_EQ(openTCP(S("127.0.0.1"), port, 0), 0);
    EXPECT_EQ(openTCP(S("no-such-host.invalid"), port, 0), 0);
}

TEST_F(SocketsTest, HugeStringLengthFromThePeerReadsOnlyWhatArrived) {
    int srv, client, accepted, port;
    connectPair(&srv, &client, &accepted, &port);
    tcpTimeouts(200, 0);
    // The length prefix announces about 2 GB but only three bytes follow, so readString returns
    // those three once the 200 ms limit passes and leaves the stream failed.
    ASSERT_EQ(streamGet(accepted)->write("\xff\xff\xff\x7f"
                                         "abc",
                                         7),
              7);
    EXPECT_EQ(T(readString(client)), "abc");
    EXPECT_EQ(eof(client), -1);
}

TEST_F(SocketsTest, UdpDatagramsKeepTheirBoundariesBothWays) {
    const int a = createUDP(0);
    const int b = createUDP(0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(udpIP(a), 0);  // bound to every interface
    EXPECT_NE(udpPort(a), 0);
    EXPECT_NE(udpPort(a), udpPort(b));
    // Takes no stream handle and is set here before any receive, giving each recvUDP below up to
    // 2000 ms to wait.
    udpTimeouts(2000);

    // Writes on a UDP stream collect into one outgoing message until sendUDP sends it as a single
    // datagram.
    writeString(a, S("first"));
    sendUDP(a, LOOPBACK, udpPort(b));
    writeInt(a, 42);
    sendUDP(a, LOOPBACK, udpPort(b));

    EXPECT_EQ(recvUDP(b), LOOPBACK);
    EXPECT_EQ(udpMsgIP(b), LOOPBACK);
    EXPECT_EQ(udpMsgPort(b), udpPort(a));
    // The first datagram holds 9 bytes: a 4-byte length prefix and the five characters of "first".
    EXPECT_EQ(readAvail(b), 9);
    EXPECT_EQ(T(readString(b)), "first");
    EXPECT_EQ(eof(b), 1);
    EXPECT_EQ(readInt(b), 0);  // nothing of the next datagram leaks into this one
    EXPECT_EQ(recvUDP(b), LOOPBACK);
    EXPECT_EQ(readInt(b), 42);

    writeLine(b, S("reply"));
    // Replying to udpMsgIP and udpMsgPort sends the answer back to the socket the last datagram
    // came from, here a.
    sendUDP(b, udpMsgIP(b), udpMsgPort(b));
    EXPECT_EQ(recvUDP(a), LOOPBACK);
    EXPECT_EQ(udpMsgPort(a), udpPort(b));
    EXPECT_EQ(T(readLine(a)), "reply");

    // A receive timeout of 0 means recvUDP checks once and returns 0 when nothing has arrived.
    udpTimeouts(0);
    EXPECT_EQ(recvUDP(a), 0);  // nothing pending: at once
    closeUDP(a);
    closeUDP(b);
}

TEST_F(SocketsTest, UdpPortZeroSendsToTheSamePortNumberAndEdgeSizesArriveWhole) {
    const int a = createUDP(0);
    ASSERT_NE(a, 0);
    udpTimeouts(2000);
    sendUDP(a, LOOPBACK, 0);  // an empty datagram to our own port
    EXPECT_EQ(recvUDP(a), LOOPBACK);
    EXPECT_EQ(udpMsgPort(a), udpPort(a));
    EXPECT_EQ(readAvail(a), 0);
    EXPECT_EQ(eof(a), 1);

    const std::string big(65507, 'z');  // the largest IPv4 datagram
    // A 65507-byte datagram must arrive whole, and udpText reads it back in a single read.
    ASSERT_EQ(streamGet(a)->write(big.data(), static_cast<int>(big.size())), 65507);
    sendUDP(a, LOOPBACK, 0);
    EXPECT_EQ(eof(a), 1);
    EXPECT_EQ(recvUDP(a), LOOPBACK);
    EXPECT_EQ(udpText(a), big);

    // Too large for one datagram: the send fails and so does the stream.
    const std::string huge(70000, 'h');
    // 70000 bytes is more than the 65507 that fit in one datagram.
    streamGet(a)->write(huge.data(), static_cast<int>(huge.size()));
    sendUDP(a, LOOPBACK, 0);
    EXPECT_EQ(eof(a), -1);
    EXPECT_EQ(recvUDP(a), 0);
}

TEST_F(SocketsTest, PortsInUseAndOutOfRangeGiveZero) {
    const int a = createUDP(0);
    ASSERT_NE(a, 0);
    // A port that a UDP stream already holds cannot be taken again, so the call gives 0 instead of
    // raising an error.
    EXPECT_EQ(createUDP(udpPort(a)), 0);
    // Ports must lie between 0 and 65535, so 70000, -1 and 65536 are all refused with 0.
    EXPECT_EQ(createUDP(70000), 0);
    EXPECT_EQ(createServer(-1), 0);
    EXPECT_EQ(openTCP(S("127.0.0.1"), 65536, 0), 0);
}

TEST_F(SocketsTest, UnknownHandlesRaiseTheGroupMessages) {
    const int udp = createUDP(0);
    int port;
    const int srv = server(&port);
    const int tcp = openTCP(S("127.0.0.1"), port, 0);
    ASSERT_NE(tcp, 0);
    closeServer(srv);
    // Accept pumps the host first, and a reported error ends the run there: check it first.
    EXPECT_RUNTIME_ERROR(acceptTCP(srv), "TCP Server does not exist");
    for (const int bad : {0, 12345, srv}) {
        EXPECT_RUNTIME_ERROR(closeServer(bad), "TCP Server does not exist");
    }
    // A TCP handle passed to UDP commands is rejected like an unknown number, so handles are
    // checked by kind, not just by existence.
    for (const int bad : {0, 12345, -1, tcp}) {
        EXPECT_RUNTIME_ERROR(closeUDP(bad), "UDP Stream does not exist");
        EXPECT_RUNTIME_ERROR(sendUDP(bad, LOOPBACK, 1), "UDP Stream does not exist");
        EXPECT_RUNTIME_ERROR(recvUDP(bad), "UDP Stream does not exist");
        EXPECT_RUNTIME_ERROR(udpIP(bad), "UDP Stream does not exist");
        EXPECT_RUNTIME_ERROR(udpPort(bad), "UDP Stream does not exist");
        EXPECT_RUNTIME_ERROR(udpMsgIP(bad), "UDP Stream does not exist");
        EXPECT_RUNTIME_ERROR(udpMsgPort(bad), "UDP Stream does not exist");
    }
    for (const int bad : {0, 12345, udp}) {
        EXPECT_RUNTIME_ERROR(closeTCP(bad), "TCP Stream does not exist");
        EXPECT_RUNTIME_ERROR(tcpIP(bad), "TCP Stream does not exist");
        EXPECT_RUNTIME_ERROR(tcpPort(bad), "TCP Stream does not exist");
    }
    closeTCP(tcp);
    // Once closed, the handle is unknown even to the general stream commands, which raise the
    // shorter message.
    EXPECT_RUNTIME_ERROR(eof(tcp), "Stream does not exist");
}

}  // namespace
