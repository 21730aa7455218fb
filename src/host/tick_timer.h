// gxTickTimer: a periodic timer made by CreateTimer. A timer thread of its own counts ticks and
// signals an auto-reset event; the program's thread waits for the event and reads the count. Under
// the virtual clock a timer has no thread: its ticks are the periods passed on the virtual clock
// since it was made.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class gxTickTimer {
public:
    // Starts ticking every periodMillis ms. A period below 1 ms ticks every millisecond; a negative
    // period never ticks (a rate the platform timer could not take). A timer made while the virtual
    // clock is on ticks on the virtual clock.
    explicit gxTickTimer(int periodMillis);
    ~gxTickTimer();
    gxTickTimer(const gxTickTimer&) = delete;
    gxTickTimer& operator=(const gxTickTimer&) = delete;

    int periodMillis() const { return period_; }
    bool isVirtual() const { return virtual_; }
    // Virtual timers: ticks passed since the last wait, and ms from now to the next tick (0 for a
    // timer that never ticks).
    int pendingTicks() const;
    uint32_t millisToNextTick() const;
    // Waits up to ms for the event; true (and the event reset) when it was signalled.
    bool waitSignal(int ms);
    // Ticks since the previous call, which becomes the new reference.
    int takeTicks();

private:
    void run();

    uint32_t virtualTicks() const;

    const int period_;
    const bool virtual_;
    const uint32_t origin_;   // virtual clock at creation
    std::mutex mutex_;
    std::condition_variable signal_;   // tick -> waiting program
    std::condition_variable wake_;     // stop request -> timer thread
    uint32_t ticks_ = 0;
    uint32_t ticksAtLastWait_ = 0;
    bool signalled_ = false;
    bool stop_ = false;
    std::thread thread_;
};
