// TCP streams and servers over POSIX stream sockets. Reads wait for readiness with poll, bounded by
// the group's TCP read time-out; sends never raise SIGPIPE.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "libs/socket_streams.h"
#include "libs/sockets_local.h"

namespace {

void closeSocket(int fd) {
    // Negative descriptors stand for no socket and are skipped.
    if (fd >= 0) {
        ::close(fd);
    }
}

sockaddr_in anyAddress(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // INADDR_ANY binds every local interface. Both the address and the port are stored in network
    // byte order.
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return addr;
}

}  // namespace

// [SECTION] zkTCPStream

zkTCPStream::zkTCPStream(int fd, zkTCPServer* server) : fd_(fd), server_(server) {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    // If the peer address cannot be read or is not IPv4, remoteIP_ and remotePort_ keep their
    // initial values.
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &len) == 0 && peer.sin_family == AF_INET) {
        remoteIP_ = ntohl(peer.sin_addr.s_addr);
        remotePort_ = ntohs(peer.sin_port);
    }
}

zkTCPStream::~zkTCPStream() {
    // state_ is 0 while the stream is open, 1 after the peer closed in order, and -1 once the
    // stream broke. Only -1 changes how the socket is closed.
    if (state_ == -1) {
        // A broken connection is dropped at once instead of lingering over unsent data.
        const linger off{1, 0};
        // A linger time of zero makes close reset the connection and discard any unsent data.
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    }
    closeSocket(fd_);
}

zkTCPStream* zkTCPStream::connect(const std::string& server, int port, int localPort) {
    if (port < 0 || port > 65535 || localPort < 0 || localPort > 65535) {
        return nullptr;
    }
    uint32_t ip;
    // A dotted address is used as it is. Any other name is looked up, and only the first address
    // found is tried.
    if (!parseDottedIP(server, &ip)) {
        const std::vector<uint32_t> found = lookupHost(server);
        if (found.empty()) {
            return nullptr;
        }
        ip = found.front();
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    // Local port 0 leaves the choice of local port to the system.
    if (localPort != 0) {
        const sockaddr_in local = anyAddress(localPort);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            closeSocket(fd);
            return nullptr;
        }
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(ip);
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        // An interrupted connect goes on in the background; wait for its outcome.
        bool connected = false;
        // Any failure other than an interrupted call fails the connect at once.
        if (errno == EINTR) {
            pollfd p{fd, POLLOUT, 0};
            // The socket becoming writable marks the end of the pending connect. SO_ERROR then
            // tells success from failure.
            while (poll(&p, 1, -1) < 0 && errno == EINTR) {
            }
            int error = 0;
            socklen_t len = sizeof error;
            connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
        if (!connected) {
            closeSocket(fd);
            return nullptr;
        }
    }
    // Outgoing streams belong to no server.
    return new zkTCPStream(fd, nullptr);
}

int zkTCPStream::read(void* buffer, int count) {
    if (state_ != 0 || count <= 0) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    const auto start = std::chrono::steady_clock::now();
    // One time budget covers the whole read. Each wait gets only the milliseconds left since
    // start, so many small arrivals cannot stretch the read past the time-out. A negative time-out
    // counts as 0.
    const int limit = std::max(tcpReadTimeout(), 0);
    int done = 0;
    while (done < count) {
        const int ready = socketWaitReadable(fd_, millisLeft(start, limit));
        // A time-out marks the stream broken, just as a failed wait does. The bytes gathered so
        // far are still returned.
        if (ready <= 0) {
            state_ = -1;
            break;
        }
        ssize_t got;
        do {
            // MSG_DONTWAIT keeps recv from blocking if the reported readiness has gone stale.
            got = recv(fd_, out + done, static_cast<size_t>(count - done), MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        // recv returning 0 means the peer closed in order. That is end state 1, not an error.
        if (got == 0) {
            state_ = 1;
            break;
        }
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Finding no data after a readiness report goes back to waiting, within the same
                // budget.
                continue;
            }
            state_ = -1;
            break;
        }
        done += static_cast<int>(got);
    }
    return done;
}

int zkTCPStream::write(const void* buffer, int count) {
    if (state_ != 0 || count <= 0) {
        return 0;
    }
    ssize_t sent;
    do {
        // Makes a single send, so the result may be below count when only part of the data is
        // taken.
        sent = ::send(fd_, buffer, static_cast<size_t>(count), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        state_ = -1;
        return 0;
    }
    return static_cast<int>(sent);
}

int zkTCPStream::avail() {
    if (state_ != 0) {
        return 0;
    }
    int n = 0;
    // FIONREAD gives the number of bytes already buffered for reading, without waiting.
    if (ioctl(fd_, FIONREAD, &n) != 0) {
        state_ = -1;
        return 0;
    }
    return n;
}

int zkTCPStream::end() {
    if (state_ != 0) {
        return state_;
    }
    // A zero time-out only probes the socket. Readable with no buffered bytes means the peer has
    // closed. Readable with bytes, or not readable at all, keeps the stream open.
    const int ready = socketWaitReadable(fd_, 0);
    if (ready < 0) {
        state_ = -1;
    } else if (ready > 0) {
        int n = 0;
        if (ioctl(fd_, FIONREAD, &n) != 0) {
            state_ = -1;
        } else if (n == 0) {
            state_ = 1;
        }
    }
    return state_;
}

// [SECTION] zkTCPServer

zkTCPServer::~zkTCPServer() {
    closeSocket(fd_);
}

zkTCPServer* zkTCPServer::create(int port) {
    if (port < 0 || port > 65535) {
        return nullptr;
    }
    // Non-blocking, so that a connection reset between the wait and accept cannot block.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return nullptr;
    }
    // A server restarted on its port must not wait for the old connections' TIME_WAIT to pass.
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const sockaddr_in addr = anyAddress(port);
    // Up to 5 pending connections can queue before accept takes them.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 5) != 0) {
        closeSocket(fd);
        return nullptr;
    }
    return new zkTCPServer(fd);
}

zkTCPStream* zkTCPServer::accept(int timeoutMs) {
    if (state_ != 0) {
        return nullptr;
    }
    const int ready = socketWaitReadable(fd_, timeoutMs);
    // Only a failed wait breaks the server. A time-out just returns null.
    if (ready < 0) {
        state_ = -1;
    }
    if (ready <= 0) {
        return nullptr;
    }
    int fd;
    do {
        // The accepted socket gets close-on-exec. A failed accept returns null but leaves the
        // server state unchanged.
        fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return nullptr;
    }
    // The stream records the server that accepted it.
    return new zkTCPStream(fd, this);
}
