// Test fixture for the I/O libraries: a live host in debug mode, the stream, filesystem, bank and
// userlibs groups created as in a run, a fresh temporary working folder, and the groups' commands
// looked up by their registered signatures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "commands/command_group.h"
#include "langrt/string.h"
#include "support/command_table.h"
#include "support/host_fixture.h"

namespace libs_test {

using ::command;
using ::S;
using ::T;

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeAll(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace libs_test

class LibsFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        char pattern[] = "/tmp/zk_libs_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        ASSERT_TRUE(streamCreate());
        ASSERT_TRUE(filesystemCreate());
        ASSERT_TRUE(bankCreate());
        ASSERT_TRUE(userlibsCreate());
    }

    void TearDown() override {
        userlibsDestroy();
        bankDestroy();
        filesystemDestroy();
        streamDestroy();
        std::filesystem::current_path(previousDir);
        std::filesystem::remove_all(dir);
        HostFixture::TearDown();
    }

    std::string dir;  // the working folder of the test
    std::filesystem::path previousDir;
};
