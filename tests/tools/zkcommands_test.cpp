/*
 * Runs the built zkcommands tool and compares its standard output line by line with the checked-in
 * command table, then checks that linkerKey gives every printed name a distinct key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "startup/module_linker.h"
#include "support/process.h"

namespace {

// getline drops each newline, and a final newline adds no empty last line.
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

// The printed table is exactly the 591 lines of the command list, in its order; no two registered
// names give the same linker key.
TEST(Zkcommands, PrintsTheTableAsRegistered) {
    const ProcessResult r = runProcess({std::string(ZK_BINARY_DIR) + "/tools/zkcommands/zkcommands"});
    ASSERT_EQ(r.exitCode, 0);
    std::ifstream tsv(std::string(ZK_SOURCE_DIR) + "/tests/data/commands.tsv");
    std::stringstream all;
    all << tsv.rdbuf();
    const std::vector<std::string> expected = lines(all.str());
    ASSERT_EQ(expected.size(), 591u);
    const std::vector<std::string> printed = lines(r.out);
    EXPECT_EQ(printed.size(), expected.size());
    for (size_t i = 0; i < std::min(printed.size(), expected.size()); ++i) {
        ASSERT_EQ(printed[i], expected[i]) << "line " << i + 1;
    }
    std::set<std::string> keys;
    for (const std::string& line : printed) {
        // The name is whatever follows the first tab; a line without a tab gives npos + 1, which
        // wraps to 0, so the whole line is used.
        const std::string name = line.substr(line.find('\t') + 1);
        EXPECT_TRUE(keys.insert(linkerKey(name)).second) << "key collision: " << name;
    }
}
