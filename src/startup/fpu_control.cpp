// Reading and setting the SSE control register and the x87 control word.
#include "startup/fpu_control.h"

FpuState currentFpu() {
    FpuState s{};
    __asm__ volatile("stmxcsr %0" : "=m"(s.mxcsr));
    __asm__ volatile("fnstcw %0" : "=m"(s.x87));
    return s;
}

FpuState setRunFpu() {
    const FpuState previous = currentFpu();
    restoreFpu(FpuState{RUN_MXCSR, RUN_X87});
    return previous;
}

void restoreFpu(FpuState state) {
    __asm__ volatile("ldmxcsr %0" : : "m"(state.mxcsr));
    __asm__ volatile("fldcw %0" : : "m"(state.x87));
}
