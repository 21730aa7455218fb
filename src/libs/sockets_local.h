// Helpers shared by the socket files of the sockets group (never included outside src/libs).
#pragma once

#include <chrono>
#include <cstdint>

// Waits up to timeoutMs (0: no waiting) for fd to become readable: 1 readable (or at its end),
// 0 nothing within the time, -1 the wait failed. Uses poll, so any descriptor number works.
int socketWaitReadable(int fd, int timeoutMs);

// Milliseconds left of a time-out that started at start (never negative).
inline int millisLeft(std::chrono::steady_clock::time_point start, int timeoutMs) {
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return spent >= timeoutMs ? 0 : static_cast<int>(timeoutMs - spent);
}
