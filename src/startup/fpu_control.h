// The floating-point set-up of a run: every exception masked, rounding to nearest. Floats are
// computed with SSE on this platform; the x87 unit also gets 24-bit precision for any code that
// still uses it.
#pragma once

struct FpuState {
    unsigned mxcsr;
    unsigned short x87;
};

// The values in force during a run.
constexpr unsigned RUN_MXCSR = 0x1F80;      // all six exceptions masked, round to nearest, no flush to zero
constexpr unsigned short RUN_X87 = 0x007F;  // all exceptions masked, 24-bit precision, round to nearest

FpuState currentFpu();
// Sets the run's values and returns the previous ones.
FpuState setRunFpu();
void restoreFpu(FpuState state);
