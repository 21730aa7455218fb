// Dotted addresses and host name look-up over the system resolver (IPv4 only), and the readiness
// wait shared by the socket streams.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "libs/socket_streams.h"
#include "libs/sockets_local.h"

std::string dottedIP(uint32_t ip) {
    return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 255) + "." + std::to_string((ip >> 8) & 255) +
           "." + std::to_string(ip & 255);
}

bool parseDottedIP(const std::string& text, uint32_t* ip) {
    const in_addr_t addr = inet_addr(text.c_str());
    if (addr == INADDR_NONE) {
        return false;
    }
    *ip = ntohl(addr);
    return true;
}

std::vector<uint32_t> lookupHost(const std::string& name) {
    std::vector<uint32_t> out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // An empty name gives an empty list without asking the resolver.
    if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) {
        return out;
    }
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) {
            continue;
        }
        const uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        // Each address is kept once, in the resolver's order.
        if (std::find(out.begin(), out.end(), ip) == out.end()) {
            out.push_back(ip);
        }
    }
    freeaddrinfo(list);
    return out;
}

int socketWaitReadable(int fd, int timeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    // A negative timeout is treated as 0, a check that does not wait.
    const int limit = std::max(timeoutMs, 0);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The timeout is recomputed from start on every pass, so a retry after a signal does not
        // restart the full wait.
        const int n = poll(&p, 1, millisLeft(start, limit));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Gives -1 for a poll error or a descriptor that is not open, 1 when any event is reported
        // (hang-up and error included), and 0 on timeout.
        if (n < 0 || (n > 0 && (p.revents & POLLNVAL))) {
            return -1;
        }
        return n > 0 ? 1 : 0;
    }
}
