// Game peers in separate processes for the network game tests: a child process runs a script
// against the multiplay group and talks to the test through two pipes, one line at a time. Children
// are forked before the test process opens any game, and leave with _exit.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "libs/net_game.h"

namespace net_test {

// One end of the line link between the test and a child.
class Link {
public:
    Link() = default;
    Link(int in, int out) : in_(in), out_(out) {}

    void say(const std::string& line) const {
        const std::string l = line + "\n";
        size_t done = 0;
        while (done < l.size()) {
            const ssize_t n = ::write(out_, l.data() + done, l.size() - done);
            if (n <= 0) {
                return;
            }
            done += static_cast<size_t>(n);
        }
    }

    // The next line, or "<timeout>" / "<closed>".
    std::string hear(int timeoutMs = 8000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                return "<timeout>";
            }
            pollfd p{in_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) {
                continue;
            }
            char chunk[512];
            const ssize_t n = ::read(in_, chunk, sizeof chunk);
            if (n <= 0) {
                return "<closed>";
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Skips lines until one starts with prefix; that line, or the failure text.
    std::string hearStarting(const std::string& prefix, int timeoutMs = 8000) {
        for (int i = 0; i < 64; ++i) {
            const std::string line = hear(timeoutMs);
            if (line.rfind(prefix, 0) == 0 || line[0] == '<') {
                return line;
            }
        }
        return "<too many lines>";
    }

private:
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

class Peer {
public:
    // Forks a child running script(link to the test); the child exits when the script returns.
    explicit Peer(const std::function<void(Link&)>& script) {
        int down[2];
        int up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            Link link(down[0], up[1]);
            try {
                script(link);
            } catch (...) {
                link.say("<exception>");
            }
            _exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        link_ = Link(up[0], down[1]);
    }

    ~Peer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    Link& link() { return link_; }
    void killNow() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    Link link_;
};

// Waits up to timeoutMs for the next message of the running game; "type from to data", or "none".
inline std::string nextMessage(int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (netRecvMsg()) {
            return std::to_string(netMsgType()) + " " + std::to_string(netMsgFrom()) + " " +
                   std::to_string(netMsgTo()) + " " + netMsgData();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "none";
}

// "type from to data" for the expectations.
inline std::string msg(int type, int from, int to = 0, const std::string& data = "") {
    return std::to_string(type) + " " + std::to_string(from) + " " + std::to_string(to) + " " + data;
}

}  // namespace net_test
