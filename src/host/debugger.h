// The debugger interface: receives run and stop notices, statement and frame hooks, log lines and
// messages. The slot order of the operations is part of the interface with attached debuggers.
#pragma once

class Debugger {
public:
    virtual ~Debugger() = default;
    virtual void onRun() = 0;                                  // the host resumed after a suspension
    virtual void onStop() = 0;                                 // the host became suspended
    virtual void onStatement(int a, int b) = 0;                // _zkDebugStmt; values passed through
    virtual void onEnter(int a, int b, int c) = 0;             // _zkDebugEnter; values passed through
    virtual void onLeave() = 0;                                // _zkDebugLeave
    virtual void onLog(const char* text) = 0;                  // DebugLog, RuntimeStats, diagnostics
    virtual void onMessage(const char* text, bool serious) = 0; // runtime error (serious) or information
    virtual void onNote(const char* text) = 0;                 // never called by the runtime
};

// Used when execute() is given no debugger: shows serious messages in a box captioned "Error!".
class DefaultDebugger final : public Debugger {
public:
    void onRun() override {}
    void onStop() override {}
    void onStatement(int, int) override {}
    void onEnter(int, int, int) override {}
    void onLeave() override {}
    void onLog(const char*) override {}
    void onMessage(const char* text, bool serious) override;
    void onNote(const char*) override {}
};

// Writes log lines and messages to stderr; attached when ZK_DEBUGGER=stderr.
class StderrDebugger final : public Debugger {
public:
    void onRun() override {}
    void onStop() override {}
    void onStatement(int, int) override {}
    void onEnter(int, int, int) override {}
    void onLeave() override {}
    void onLog(const char* text) override;
    void onMessage(const char* text, bool serious) override;
    void onNote(const char*) override {}
};
