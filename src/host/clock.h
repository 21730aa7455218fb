// The runtime's millisecond clock, real or virtual. The virtual clock (ZK_CLOCK_STEP_MS=N) makes
// runs deterministic: it starts at a fixed value and moves only when the program presents a frame
// (by N), delays (by the delay) or waits for a timer (to its next tick), never by itself.
#pragma once

#include <cstdint>

// The program's clock (MilliSecs, timers): the virtual clock when on, else the system's monotonic
// clock (time since boot); wraps at 2^32.
uint32_t hostMillis();
// Milliseconds of the system's monotonic clock, whatever the program's clock is (real waits).
uint32_t hostRealMillis();

// [SECTION] Virtual clock
constexpr uint32_t VIRTUAL_CLOCK_START = 100000;
// Turns the virtual clock on at VIRTUAL_CLOCK_START with this step per frame (0 up), or off (negative).
void hostClockStart(int stepMillis);
// Reads ZK_CLOCK_STEP_MS: a whole number from 0 to 1000000 turns the virtual clock on; unset or empty
// turns it off; anything else warns on stderr and turns it off. The host calls it when created.
void hostClockFromEnvironment();
bool hostClockIsVirtual();
int hostClockStep();                 // the step per frame; 0 when off
void hostClockAdvance(uint32_t ms);  // nothing when the clock is real
