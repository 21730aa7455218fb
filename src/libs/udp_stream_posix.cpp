// UDP streams over POSIX datagram sockets: one datagram in (read from a read position), one
// datagram out per send. The incoming buffer never exceeds the largest possible datagram, whatever
// the network announces.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "libs/socket_streams.h"
#include "libs/sockets_local.h"

zkUDPStream::zkUDPStream(int fd) : fd_(fd) {}

zkUDPStream::~zkUDPStream() {
    ::close(fd_);
}

zkUDPStream* zkUDPStream::create(int port) {
    if (port < 0 || port > 65535) {
        return nullptr;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof addr;
    // Port 0 lets the system pick the port, and getsockname then reads back the port actually
    // bound.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return nullptr;
    }
    zkUDPStream* s = new zkUDPStream(fd);
    s->localIP_ = ntohl(addr.sin_addr.s_addr);
    s->localPort_ = ntohs(addr.sin_port);
    // Until a message arrives or a send is made, both the sender and the destination default to
    // the local address and port.
    s->msgIP_ = s->destIP_ = s->localIP_;
    s->msgPort_ = s->destPort_ = s->localPort_;
    return s;
}

int zkUDPStream::read(void* buffer, int count) {
    if (state_ != 0 || count <= 0) {
        return 0;
    }
    // Reads never refill the buffer. They take what remains of the last received datagram, so a
    // larger count returns fewer bytes, and 0 once the datagram is used up.
    const size_t n = std::min(static_cast<size_t>(count), incoming_.size() - readPos_);
    if (n > 0) {
        std::memcpy(buffer, incoming_.data() + readPos_, n);
    }
    readPos_ += n;
    return static_cast<int>(n);
}

int zkUDPStream::write(const void* buffer, int count) {
    if (state_ != 0 || count <= 0) {
        return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Writes only collect bytes. send turns everything gathered into one datagram.
    outgoing_.insert(outgoing_.end(), bytes, bytes + count);
    return count;
}

int zkUDPStream::avail() {
    return state_ != 0 ? 0 : static_cast<int>(incoming_.size() - readPos_);
}

int zkUDPStream::end() {
    if (state_ != 0) {
        return state_;
    }
    // Returns 1 once the current datagram has been read through, and also before any datagram has
    // arrived.
    return readPos_ >= incoming_.size() ? 1 : 0;
}

void zkUDPStream::send(uint32_t ip, int port) {
    destIP_ = ip;
    // Port 0 stands for the local port.
    destPort_ = port != 0 ? port : localPort_;
    std::vector<uint8_t> bytes;
    // The gathered bytes are taken out first. They are therefore discarded even when the stream is
    // broken or the port is invalid and nothing is sent.
    bytes.swap(outgoing_);
    if (state_ != 0) {
        return;
    }
    if (destPort_ < 0 || destPort_ > 65535) {
        state_ = -1;
        return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(destIP_);
    to.sin_port = htons(static_cast<uint16_t>(destPort_));
    ssize_t sent;
    do {
        sent = sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
    } while (sent < 0 && errno == EINTR);
    // A datagram sent only in part counts as a failure, like an error.
    if (sent < 0 || static_cast<size_t>(sent) != bytes.size()) {
        state_ = -1;
    }
}

uint32_t zkUDPStream::receive(int timeoutMs) {
    if (state_ != 0) {
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    const int limit = std::max(timeoutMs, 0);
    // Bounded by the time-out: every pass either returns or waits for the rest of it, and a pass
    // with nothing left is the last.
    for (bool last = false; !last;) {
        const int left = millisLeft(start, limit);
        // The pass that finds no time left waits with 0 and is the final one, so the loop cannot
        // run past the time-out.
        last = left == 0;
        const int ready = socketWaitReadable(fd_, left);
        if (ready == 0) {
            return 0;
        }
        if (ready < 0) {
            state_ = -1;
            return 0;
        }
        // Each receive replaces the buffer and drops any unread bytes of the previous datagram.
        incoming_.resize(MAX_DATAGRAM);
        readPos_ = 0;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t got =
            recvfrom(fd_, incoming_.data(), incoming_.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (got >= 0) {
            // A got of 0 is an empty datagram, which still counts as a received message.
            incoming_.resize(static_cast<size_t>(got));
            msgIP_ = ntohl(from.sin_addr.s_addr);
            msgPort_ = ntohs(from.sin_port);
            return msgIP_;
        }
        // A failed receive, for example when the data was gone by the time of the call, empties
        // the buffer and waits again with the time that remains.
        incoming_.clear();
    }
    return 0;
}
