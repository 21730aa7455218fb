// The debugger interface: receives run and stop notices, statement and frame hooks, log lines and
// messages. The slot order of the operations is part of the interface with attached debuggers. Every
// operation does nothing unless a debugger overrides it, so each one names only what it handles.
#pragma once

class Debugger {
public:
    virtual ~Debugger() = default;
    virtual void onRun() {}                                   // the host resumed after a suspension
    virtual void onStop() {}                                  // the host became suspended
    virtual void onStatement(int, int) {}                     // _zkDebugStmt; values passed through
    virtual void onEnter(int, int, int) {}                    // _zkDebugEnter; values passed through
    virtual void onLeave() {}                                 // _zkDebugLeave
    virtual void onLog(const char*) {}                        // DebugLog, RuntimeStats, diagnostics
    virtual void onMessage(const char*, bool /*serious*/) {}  // runtime error (serious) or information
    virtual void onNote(const char*) {}                       // never called by the runtime
};

// Used when execute() is given no debugger: shows serious messages in a box captioned "Error!".
class DefaultDebugger final : public Debugger {
public:
    void onMessage(const char* text, bool serious) override;
};

// Writes log lines and messages to stderr; attached when ZK_DEBUGGER=stderr.
class StderrDebugger final : public Debugger {
public:
    void onLog(const char* text) override;
    void onMessage(const char* text, bool serious) override;
};
