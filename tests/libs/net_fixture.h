// Test fixture for the network groups: a live host in debug mode with the stream, sockets and
// multiplay groups created as in a run, their commands looked up by registered signature, and a
// helper that picks free loopback ports. Everything stays on 127.0.0.1.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "commands/command_group.h"
#include "langrt/string.h"
#include "support/host_fixture.h"

namespace net_test {

constexpr int LOOPBACK = 0x7F000001;

inline std::map<std::string, void*>& registered() {
    static std::map<std::string, void*> table;
    return table;
}

inline void record(const char* name, void* address) {
    registered()[name] = address;
}

// The routine registered under exactly this signature; fails the test when there is none.
template <typename Fn>
Fn* command(const char* signature) {
    if (registered().empty()) {
        streamLink(record);
        socketsLink(record);
        multiplayLink(record);
    }
    const auto it = registered().find(signature);
    EXPECT_NE(it, registered().end()) << "not registered: " << signature;
    return it == registered().end() ? nullptr : reinterpret_cast<Fn*>(it->second);
}

inline zkString* S(std::string_view text) {
    return zkStrMake(text);
}

inline std::string T(zkString* result) {
    return zkStrTake(result);
}

// A port in a range chosen per process, so that test programs running side by side rarely meet;
// callers still retry when a port turns out to be taken.
inline int testPort(int offset) {
    return 20000 + static_cast<int>(getpid() % 2000) * 16 + offset;
}

}  // namespace net_test

class NetFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(streamCreate());
        ASSERT_TRUE(socketsCreate());
        ASSERT_TRUE(multiplayCreate());
    }

    void TearDown() override {
        multiplayDestroy();
        socketsDestroy();
        streamDestroy();
        HostFixture::TearDown();
    }
};
