/*
 * Runs a child program with a merged environment, standard input from /dev/null and standard
 * output and error sent to files in a fresh temporary folder, then reads those files back and
 * removes them and the folder. runProcess makes a new folder with makeTempDir on each call, so
 * concurrent runs never share output files.
 */
#include "support/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern "C" char** environ;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::string makeTempDir() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, hence the writable string; an empty TMPDIR counts as
    // unset.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zktest-XXXXXX";
    char* dir = mkdtemp(pattern.data());
    return dir ? std::string(dir) : std::string();
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    const std::string dir = makeTempDir();
    const std::string outPath = dir + "/out";
    const std::string errPath = dir + "/err";

    std::vector<std::string> env;
    // Inherited variables named in extraEnv are dropped here and the extra entries appended
    // afterwards, so "HOME=/x" replaces any inherited HOME.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extraEnv) {
            replaced = replaced || x.substr(0, x.find('=')) == name;
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());

    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcessResult result;
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path. If spawning fails, exitCode
    // stays -1 and out and err come back empty.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal maps to 128 plus the signal number, as shells report it: SIGKILL gives
        // 137.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(dir.c_str());
    return result;
}
