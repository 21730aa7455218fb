/*
 * Each test gets a fresh host on the recording debugger, in debug mode; both are undone
 * afterwards.
 */
#include "support/host_fixture.h"

void HostFixture::SetUp() {
    debugMode = true;
    host = gxHost::create("", &debugger);
    ASSERT_NE(host, nullptr);
}

void HostFixture::TearDown() {
    gxHost::destroy(host);
    host = nullptr;
    debugMode = false;
}
