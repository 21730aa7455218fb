// Writes 10 MB as 4-byte integers and reads them back, once through the WriteInt/ReadInt commands
// on a file stream and once with C stdio on a plain file, and prints both times and their ratio
// (goal: the stream at most 1.5 times the stdio time). Best of five rounds each.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "langrt/string.h"
#include "support/command_lookup.h"

namespace {

constexpr int INT_COUNT = 10 * 1024 * 1024 / 4;
constexpr int ROUNDS = 5;

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns the time; sum receives the checksum of what was read, so nothing is optimised away.
double runStream(const std::string& path, long long* sum) {
    static auto writeFile = commandEntry<int(zkString*)>("%WriteFile$filename");
    static auto readFile = commandEntry<int(zkString*)>("%ReadFile$filename");
    static auto closeFile = commandEntry<void(int)>("CloseFile%file_stream");
    static auto writeInt = commandEntry<void(int, int)>("WriteInt%stream%int");
    static auto readInt = commandEntry<int(int)>("%ReadInt%stream");
    const auto start = std::chrono::steady_clock::now();
    const int out = writeFile(zkStrMake(path));
    for (int i = 0; i < INT_COUNT; ++i) {
        writeInt(out, i);
    }
    closeFile(out);
    const int in = readFile(zkStrMake(path));
    long long total = 0;
    for (int i = 0; i < INT_COUNT; ++i) {
        total += readInt(in);
    }
    closeFile(in);
    *sum = total;
    return seconds(start);
}

double runStdio(const std::string& path, long long* sum) {
    const auto start = std::chrono::steady_clock::now();
    FILE* out = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < INT_COUNT; ++i) {
        std::fwrite(&i, 4, 1, out);
    }
    std::fclose(out);
    FILE* in = std::fopen(path.c_str(), "rb");
    long long total = 0;
    for (int i = 0; i < INT_COUNT; ++i) {
        int value = 0;
        if (std::fread(&value, 4, 1, in) == 1) {
            total += value;
        }
    }
    std::fclose(in);
    *sum = total;
    return seconds(start);
}

}  // namespace

int main() {
    const std::string path = "/tmp/zk_stream_bench_" + std::to_string(getpid()) + ".bin";
    double streamBest = 1e9;
    double stdioBest = 1e9;
    long long streamSum = 0;
    long long stdioSum = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        stdioBest = std::min(stdioBest, runStdio(path, &stdioSum));
        streamBest = std::min(streamBest, runStream(path, &streamSum));
    }
    std::remove(path.c_str());
    std::printf("stdio fwrite/fread 10 MB as ints: %.1f ms\n", stdioBest * 1000.0);
    std::printf("file stream WriteInt/ReadInt 10 MB: %.1f ms\n", streamBest * 1000.0);
    std::printf("stream / stdio time ratio: %.2f (goal at most 1.50)%s\n", streamBest / stdioBest,
                streamSum == stdioSum ? "" : " [checksums differ]");
    return 0;
}
