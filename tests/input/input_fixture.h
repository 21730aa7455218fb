// A fixture for the input tests: a live host with the input group created, its commands looked up
// by their registered names, and helpers that deliver keyboard and mouse events: keys as real SDL
// events through the host's pump, mouse events the way the pump delivers them (key codes are the
// runtime's codes: PC scan codes, +128 for extended keys).
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_group.h"
#include "input/input_host.h"
#include "input/input_system.h"
#include "support/host_fixture.h"
#include "support/sdl_keys.h"

class InputFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(inputCreate());
        input = gxInputOf(*host);
        ASSERT_NE(input, nullptr);
    }

    void TearDown() override {
        inputDestroy();
        input = nullptr;
        HostFixture::TearDown();
    }

    // Calls a registered input command: call<int>("%KeyHit%key", 30), call<void>("FlushKeys").
    template <typename R = int, typename... Args>
    R call(const char* name, Args... args) {
        return reinterpret_cast<R (*)(Args...)>(commandAddress(name))(args...);
    }
    static void* commandAddress(const char* name) {
        const auto it = commands().find(name);
        if (it == commands().end()) {
            ADD_FAILURE() << "no input command " << name;
            std::abort();
        }
        return it->second;
    }

    // The input group's registrations, by name.
    static const std::map<std::string, void*>& commands() {
        static const std::map<std::string, void*> table(registrations().begin(), registrations().end());
        return table;
    }

    // The input group's registrations in the order it makes them.
    static const std::vector<std::pair<std::string, void*>>& registrations() {
        static std::vector<std::pair<std::string, void*>> list;
        if (list.empty()) {
            inputLink([](const char* name, void* address) { list.emplace_back(name, address); });
        }
        return list;
    }

    // Keys as SDL events, delivered by one pass of the host's pump. Codes that no key produces
    // (0, negative, 256 and above, unused scan codes) have no SDL event: they go to the pump's sink
    // directly, to show that the devices ignore them.
    void pressKey(int code) { deliverKey(code, true); }
    void releaseKey(int code) { deliverKey(code, false); }
    void deliverKey(int code, bool down) {
        if (pushKeyEvent(code, down)) {
            host->pumpMessages();
        } else {
            down ? host->inputEvents()->keyDown(code) : host->inputEvents()->keyUp(code);
        }
    }
    void tapKey(int code) {
        pressKey(code);
        releaseKey(code);
    }
    // Mouse events as the pump delivers them.
    void moveMouseTo(int x, int y) { host->inputEvents()->mouseMove(x, y); }
    void pressButton(int button) { host->inputEvents()->mouseButton(button, true); }
    void releaseButton(int button) { host->inputEvents()->mouseButton(button, false); }
    void turnWheel(int notches) { host->inputEvents()->mouseWheel(notches * 120); }

    gxInputSystem* input = nullptr;
};
