// A debugger for tests: records every notice, hook, log line and message in order.
#pragma once

#include <string>
#include <vector>

#include "host/debugger.h"

// Every callback only counts or appends, so a test can check what arrived and in what order within
// each kind; nothing is passed on.
class RecordingDebugger : public Debugger {
public:
    struct Message {
        std::string text;
        bool serious;
    };

    void onRun() override { ++runs; }
    void onStop() override { ++stops; }
    // Each call's arguments are kept together as one small vector, in call order.
    void onStatement(int a, int b) override { statements.push_back({a, b}); }
    void onEnter(int a, int b, int c) override { enters.push_back({a, b, c}); }
    void onLeave() override { ++leaves; }
    void onLog(const char* text) override { logs.emplace_back(text); }
    void onMessage(const char* text, bool serious) override { messages.push_back({text, serious}); }
    void onNote(const char* text) override { notes.emplace_back(text); }

    int runs = 0;
    int stops = 0;
    int leaves = 0;
    std::vector<std::vector<int>> statements;
    std::vector<std::vector<int>> enters;
    std::vector<std::string> logs;
    std::vector<Message> messages;
    std::vector<std::string> notes;
};
