// Runtime errors: zkEx and the two ways of raising it. Only the run (startup) catches zkEx.
#pragma once

// The runtime exception: a message that stays valid for the rest of the process, or null for a
// silent end.
struct zkEx {
    const char* message;
};

// True only when execute() was given a debugger.
extern bool debugMode;

// Reports the text through the host (when there is one), then throws zkEx with it. The text must
// outlive the process's run: a literal or a static buffer.
[[noreturn]] void runtimeError(const char* message);

// Throws zkEx without a message: the program ends silently.
[[noreturn]] void endSilently();

// Programmer invariants, never bad input from a program.
#define ZK_ASSERT(cond) ((cond) ? (void)0 : zkAssertFailed(#cond, __FILE__, __LINE__))
[[noreturn]] void zkAssertFailed(const char* what, const char* file, int line);
