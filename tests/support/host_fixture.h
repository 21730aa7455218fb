// A test fixture that runs each test inside a live host with a recording debugger, so that
// runtime errors are captured instead of shown (debug mode on, as with any attached debugger).
#pragma once

#include <gtest/gtest.h>

#include "host/host.h"
#include "langrt/error.h"
#include "support/recording_debugger.h"

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingDebugger debugger;
    gxHost* host = nullptr;
};

// Expects statement to raise a runtime error with exactly this message.
#define EXPECT_RUNTIME_ERROR(statement, text)                      \
    do {                                                           \
        try {                                                      \
            statement;                                             \
            ADD_FAILURE() << "expected runtime error: " << (text); \
        } catch (const zkEx& ex_) {                                \
            EXPECT_STREQ(ex_.message ? ex_.message : "", (text));  \
        }                                                          \
    } while (0)
