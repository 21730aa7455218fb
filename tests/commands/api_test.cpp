// The typed C++ API over the commands: defaults, the three value kinds in and out, errors as zkEx,
// and the generated files staying in step with the command table.
#include <gtest/gtest.h>

#include "commands/command_group.h"
#include "langrt/string.h"
#include "support/host_fixture.h"
#include "support/process.h"
#include "zk/zk.h"

namespace {

// The groups a program sees, created in table order around each test as a run creates them.
class Api : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(basicCreate());
        ASSERT_TRUE(mathCreate());
        ASSERT_TRUE(stringCreate());
        ASSERT_TRUE(bankCreate());
    }
    void TearDown() override {
        bankDestroy();
        stringDestroy();
        mathDestroy();
        basicDestroy();
        HostFixture::TearDown();
    }
};

}  // namespace

TEST_F(Api, PassesIntegersFloatsAndStringsBothWays) {
    EXPECT_EQ(zk::Len("hello"), 5);
    EXPECT_EQ(zk::Mid("hello", 2), "ello");  // count defaults to -1: the rest
    EXPECT_EQ(zk::Mid("hello", 2, 2), "el");
    EXPECT_EQ(zk::Instr("banana", "an"), 2);  // from defaults to 1
    EXPECT_EQ(zk::Instr("banana", "an", 3), 4);
    EXPECT_FLOAT_EQ(zk::Sqr(6.25f), 2.5f);
    zk::AppTitle("Api test");  // registered with a "" default, which the lookup must find
    EXPECT_EQ(zk::Trim("  a b "), "a b");
    const int bank = zk::CreateBank();  // size defaults to 0
    zk::ResizeBank(bank, 8);
    zk::PokeFloat(bank, 4, 1.5f);
    EXPECT_FLOAT_EQ(zk::PeekFloat(bank, 4), 1.5f);
    EXPECT_EQ(zk::BankSize(bank), 8);
    zk::FreeBank(bank);
}

TEST_F(Api, ReleasesEveryStringItPasses) {
    const int before = zkStrActiveCount();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(zk::Replace(zk::Upper("abcabc"), "B", "x"), "AxCAxC");
    }
    EXPECT_EQ(zkStrActiveCount(), before);
}

TEST_F(Api, RuntimeErrorsThrowZkExWithTheirMessage) {
    EXPECT_RUNTIME_ERROR(zk::RuntimeError("Something broke"), "Something broke");
    EXPECT_RUNTIME_ERROR(zk::PeekInt(zk::CreateBank(4), 2), "Offset out of range");
    ASSERT_EQ(debugger.messages.size(), 2u);
}

// The checked-in headers and sources are exactly what the generator makes from the table.
TEST(ApiFiles, MatchTheCommandTable) {
    const ProcessResult r =
        runProcess({std::string(ZK_BINARY_DIR) + "/tools/zkapigen/zkapigen", "--check", ZK_SOURCE_DIR});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}
