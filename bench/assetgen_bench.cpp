// Asset pack generation time: runs the assetgen tool (built beside this program) on a fresh temporary
// folder and prints wall time and the CPU time it used (fair on shared cores), for 2 and 1 worker threads,
// and the time to find a current pack and skip it. One line per figure; never passes or fails.
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

double childCpuSeconds() {
    rusage ru = {};
    getrusage(RUSAGE_CHILDREN, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void measure(const std::string& label, const std::string& command) {
    const double cpu0 = childCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(command.c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = childCpuSeconds() - cpu0;
    std::printf("%-40s wall %6.2f s   cpu %6.2f s%s\n", label.c_str(), wall, cpu, rc == 0 ? "" : "   (FAILED)");
    std::fflush(stdout);
}

}  // namespace

int main() {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path tool = self.parent_path().parent_path() / "tools" / "assetgen" / "assetgen";
    if (!fs::exists(tool)) {
        std::printf("assetgen not built (expected at %s)\n", tool.c_str());
        return 0;
    }
    const fs::path dir = fs::temp_directory_path() / ("assetgen_bench_" + std::to_string(::getpid()));
    const std::string base = "'" + tool.string() + "' --quiet ";
    fs::remove_all(dir);
    measure("full pack, 2 threads", base + "--threads 2 '" + dir.string() + "'");
    measure("pack already current (skip)", base + "'" + dir.string() + "'");
    fs::remove_all(dir);
    measure("full pack, 1 thread", base + "--threads 1 '" + dir.string() + "'");
    fs::remove_all(dir);
    return 0;
}
