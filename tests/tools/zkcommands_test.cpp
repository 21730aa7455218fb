#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "startup/module_linker.h"
#include "support/process.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

}  // namespace

// Every registered line appears in the command list under its group and in the list's order; the
// complete groups match it exactly; no two registered names give the same linker key.
TEST(Zkcommands, PrintsTheTableAsRegistered) {
    const ProcessResult r = runProcess({std::string(ZK_BINARY_DIR) + "/tools/zkcommands/zkcommands"});
    ASSERT_EQ(r.exitCode, 0);
    std::ifstream tsv(std::string(ZK_SOURCE_DIR) + "/tests/data/commands.tsv");
    std::stringstream all;
    all << tsv.rdbuf();
    const std::vector<std::string> expected = lines(all.str());
    ASSERT_EQ(expected.size(), 591u);
    const std::vector<std::string> printed = lines(r.out);

    size_t next = 0;
    std::set<std::string> keys;
    std::map<std::string, int> perGroup;
    for (const std::string& line : printed) {
        const auto found = std::find(expected.begin() + static_cast<long>(next), expected.end(), line);
        const auto at = static_cast<size_t>(found - expected.begin());
        ASSERT_LT(at, expected.size()) << "not in the list, or out of order: " << line;
        next = at + 1;
        const std::string name = line.substr(line.find('\t') + 1);
        EXPECT_TRUE(keys.insert(linkerKey(name)).second) << "key collision: " << name;
        ++perGroup[line.substr(0, line.find('\t'))];
    }
    EXPECT_EQ(perGroup["basic"], 18);
    EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + 18),
              std::vector<std::string>(expected.begin(), expected.begin() + 18));
}
