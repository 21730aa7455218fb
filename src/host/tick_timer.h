// gxTickTimer: a periodic timer made by CreateTimer. Its ticks are the periods passed since it was
// made, read from the clock (the steady clock, or the virtual clock when that is on), so a timer
// costs no thread: a program with hundreds of fast timers does not keep hundreds of threads waking
// a thousand times a second. Waiting sleeps until the next tick.
#pragma once

#include <chrono>
#include <cstdint>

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
    // Waits up to ms for a tick not yet signalled; true (and the ticks so far signalled) when one
    // came. Virtual timers and timers that never tick wait out ms and answer false.
    bool waitSignal(int ms);
    // Ticks since the previous call, which becomes the new reference.
    int takeTicks();

private:
    using Clock = std::chrono::steady_clock;

    uint32_t virtualTicks() const;
    uint32_t realTicks() const;

    const int period_;
    const bool virtual_;
    const uint32_t origin_;          // virtual clock at creation
    const Clock::time_point start_;  // steady clock at creation
    uint32_t ticksAtLastWait_ = 0;
    uint32_t ticksSignalled_ = 0;
};
