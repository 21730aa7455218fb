// Running a built program as a child process for tests: its exit code and what it wrote.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;  // 0..255, or 128 + signal number when a signal ended it
    std::string out;    // standard output
    std::string err;    // standard error
};

// Runs argv[0] with argv and the current environment plus extra ("NAME=value" entries replace
// variables of the same name), waits for it and collects its output.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});

// A fresh empty folder under the temporary folder, for the files of one test.
std::string makeTempDir();
