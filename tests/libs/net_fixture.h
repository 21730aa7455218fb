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
#include "support/command_table.h"
#include "support/host_fixture.h"

namespace net_test {

constexpr int LOOPBACK = 0x7F000001;

using ::command;
using ::S;
using ::T;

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
