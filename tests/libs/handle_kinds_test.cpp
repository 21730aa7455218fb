// Handles of the I/O libraries carry their kind: a file stream, a bank and a directory listing open
// side by side never share a number, and a handle of one kind passed where another is expected
// raises that kind's message instead of reaching the other object.
#include <filesystem>
#include <functional>
#include <set>

#include "libs_fixture.h"

using namespace libs_test;

namespace {

struct Expectation {
    const char* command;  // what is called, for the failure message
    const char* message;  // raised for a handle of any other kind
    std::function<void(int)> call;
};

TEST_F(LibsFixture, HandleOfOneKindIsNeverTakenForAnother) {
    auto* writeFile = command<int(zkString*)>("%WriteFile$filename");
    auto* createBank = command<int(int)>("%CreateBank%size=0");
    auto* readDir = command<int(zkString*)>("%ReadDir$dirname");
    auto* closeFile = command<void(int)>("CloseFile%file_stream");
    auto* freeBank = command<void(int)>("FreeBank%bank");
    auto* closeDir = command<void(int)>("CloseDir%dir");
    auto* bankSize = command<int(int)>("%BankSize%bank");

    std::filesystem::create_directory("listed");
    const int file = writeFile(S("open.bin"));
    const int bank = createBank(16);
    const int dir = readDir(S("listed"));
    ASSERT_NE(file, 0);
    ASSERT_NE(bank, 0);
    ASSERT_NE(dir, 0);
    EXPECT_EQ((std::set<int>{file, bank, dir}.size()), 3u) << "each kind has its own numbers";

    const Expectation expectations[] = {
        {"ReadByte", "Stream does not exist", [](int h) { command<int(int)>("%ReadByte%stream")(h); }},
        {"WriteInt", "Stream does not exist", [](int h) { command<void(int, int)>("WriteInt%stream%int")(h, 7); }},
        {"Eof", "Stream does not exist", [](int h) { command<int(int)>("%Eof%stream")(h); }},
        {"CloseFile", "File does not exist", [](int h) { command<void(int)>("CloseFile%file_stream")(h); }},
        {"FilePos", "File does not exist", [](int h) { command<int(int)>("%FilePos%file_stream")(h); }},
        {"SeekFile", "File does not exist", [](int h) { command<int(int, int)>("%SeekFile%file_stream%pos")(h, 0); }},
        {"NextFile", "Directory does not exist", [](int h) { command<zkString*(int)>("$NextFile%dir")(h); }},
        {"BankSize", "zkBank does not exist", [](int h) { command<int(int)>("%BankSize%bank")(h); }},
        {"PeekInt", "zkBank does not exist", [](int h) { command<int(int, int)>("%PeekInt%bank%offset")(h, 0); }},
        {"PokeByte", "zkBank does not exist",
         [](int h) { command<void(int, int, int)>("PokeByte%bank%offset%value")(h, 0, 1); }},
        {"ResizeBank", "zkBank does not exist", [](int h) { command<void(int, int)>("ResizeBank%bank%size")(h, 4); }},
    };
    struct Handle {
        const char* kind;
        int value;
        const char* ownMessage;  // the message of the commands this handle belongs to
    };
    const Handle handles[] = {{"file", file, "File does not exist"},
                              {"bank", bank, "zkBank does not exist"},
                              {"directory", dir, "Directory does not exist"}};
    for (const Expectation& e : expectations) {
        for (const Handle& h : handles) {
            const bool own = std::string(e.message) == h.ownMessage ||
                             (std::string(e.message) == "Stream does not exist" && h.value == file);
            if (!own) {
                SCOPED_TRACE(std::string(e.command) + " given a " + h.kind);
                EXPECT_RUNTIME_ERROR(e.call(h.value), e.message);
            }
        }
    }

    // CloseDir and FreeBank ignore handles they do not know: a foreign one leaves its object alone.
    for (const Handle& h : handles) {
        if (h.value != dir) {
            closeDir(h.value);
        }
        if (h.value != bank) {
            freeBank(h.value);
        }
    }
    EXPECT_EQ(bankSize(bank), 16);
    const std::string first = T(command<zkString*(int)>("$NextFile%dir")(dir));
    EXPECT_TRUE(first == "." || first == "..") << first;
    closeFile(file);
    freeBank(bank);
    closeDir(dir);
}

}  // namespace
