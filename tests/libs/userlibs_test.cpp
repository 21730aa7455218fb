// User libraries and CallDLL against a real shared library built with the tests
// (ZK_TEST_USERLIB_ROOT/userlibs/zktestlib.so): binding through a __LIBS table, the zarnikpath
// fallback, the two error stubs, the C-string ring, and calls with banks.
#include "libs/userlibs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "libs_fixture.h"

using namespace libs_test;

namespace {

// The zarnikpath test sets that environment variable to this root; bare library names then resolve
// under its userlibs directory, where this .so is the only file the tests name.
const std::string LIB_ROOT = ZK_TEST_USERLIB_ROOT;
const std::string LIB_PATH = LIB_ROOT + "/userlibs/zktestlib.so";

// Variables of the kind compiled code calls through: 8 bytes, at addresses below 4 GB.
uint64_t addVar;
uint64_t lengthVar;
// After loading, the checks below show missingVar and otherVar holding functions that raise when
// called, not null.
uint64_t missingVar;
uint64_t otherVar;

// Builds a __LIBS table: {library, {function, variable}...}...
struct Table {
    // Layout: each library is its NUL-terminated name, then per function its NUL-terminated name
    // and the variable's address as 4 raw bytes in host byte order. One extra NUL closes a
    // library's function list and one more closes the table.
    std::string bytes;

    // The separator goes in only before a second or later library. For example,
    // library("a").function("f", &v).library("b") gives "a\0f\0" plus four address bytes, then
    // "\0b\0".
    Table& library(const std::string& name) {
        if (!bytes.empty()) {
            bytes.push_back('\0');  // ends the previous library's functions
        }
        bytes += name;
        bytes.push_back('\0');
        return *this;
    }
    Table& function(const char* name, uint64_t* variable) {
        // The address is truncated to 32 bits; the check reports any variable whose full address
        // does not survive that round trip.
        const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(variable));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(variable), address) << "variables must lie below 4 GB";
        bytes += name;
        bytes.push_back('\0');
        bytes.append(reinterpret_cast<const char*>(&address), 4);
        return *this;
    }
    // An empty table finishes as a lone NUL, the same as the one-byte table in the first test. The
    // returned pointer stays valid only while this Table is alive and unmodified.
    const void* finish() {
        if (!bytes.empty()) {
            bytes.push_back('\0');
        }
        bytes.push_back('\0');
        return bytes.data();
    }
};

template <typename Fn>
Fn* bound(uint64_t variable) {
    // Reinterprets the 64-bit value that loading stored in the variable as a pointer to a function
    // of type Fn.
    return reinterpret_cast<Fn*>(static_cast<uintptr_t>(variable));
}

class UserLibsTest : public LibsFixture {
protected:
    void SetUp() override {
        LibsFixture::SetUp();
        // The test that sets zarnikpath would otherwise leave it set for later tests, so it is
        // cleared on both entry and exit.
        unsetenv("zarnikpath");
        // Zeroing keeps a pointer bound by an earlier test from passing a check in this one.
        addVar = lengthVar = missingVar = otherVar = 0;
    }
    void TearDown() override {
        unsetenv("zarnikpath");
        LibsFixture::TearDown();
    }

    void (*loadLibs)(const void*) = command<void(const void*)>("_zkLoadLibs");
    char* (*strToCStr)(zkString*) = command<char*(zkString*)>("_zkStrToCStr");
    zkString* (*cStrToStr)(const char*) = command<zkString*(const char*)>("_zkCStrToStr");
    // Banks are passed by handle; handle 0 reaches the function as a null pointer, which zk_sizes
    // reports as 1000 for the in bank and 100 for the out bank.
    int (*callDLL)(zkString*, zkString*, int, int) =
        command<int(zkString*, zkString*, int, int)>("%CallDLL$dll_name$func_name%in_bank=0%out_bank=0");
    int (*createBank)(int) = command<int(int)>("%CreateBank%size=0");
    int (*peekByte)(int, int) = command<int(int, int)>("%PeekByte%bank%offset");
    void (*pokeByte)(int, int, int) = command<void(int, int, int)>("PokeByte%bank%offset%value");
    void (*freeBank)(int) = command<void(int)>("FreeBank%bank");
};

TEST_F(UserLibsTest, ATableOfOnlyItsFinalNulLoadsNothing) {
    const char table[] = {0};
    loadLibs(table);
    EXPECT_EQ(userLibsLoadedCount(), 0);
}

TEST_F(UserLibsTest, BoundFunctionsAreCallableAndMissingOnesRaiseOnlyWhenCalled) {
    Table table;
    table.library(LIB_PATH).function("zk_add", &addVar).function("zk_nothing", &missingVar);
    table.library("no_such_library.dll").function("zk_add", &otherVar);
    // Neither the missing library nor the missing function makes loading fail; the error waits
    // until the bound variable is called.
    loadLibs(table.finish());  // raises nothing

    // Only LIB_PATH counts; the library that could not be opened is not counted as loaded.
    EXPECT_EQ(userLibsLoadedCount(), 1);
    EXPECT_EQ(bound<int(int, int)>(addVar)(40, 2), 42);
    EXPECT_RUNTIME_ERROR(bound<int(int, int)>(missingVar)(1, 2), "User lib function not found");
    EXPECT_RUNTIME_ERROR(bound<int(int, int)>(otherVar)(1, 2), "User lib not found");
}

TEST_F(UserLibsTest, LibrariesAreFoundUnderZarnikpathUserlibsInThisSystemsForm) {
    // Only the .so exists, yet all three spellings resolve once zarnikpath is set, while none
    // resolves without it.
    for (const char* name : {"zktestlib.dll", "zktestlib.so", "zktestlib"}) {
        unsetenv("zarnikpath");
        Table without;
        loadLibs(without.library(name).function("zk_add", &addVar).finish());
        EXPECT_RUNTIME_ERROR(bound<int(int, int)>(addVar)(1, 2), "User lib not found");

        setenv("zarnikpath", LIB_ROOT.c_str(), 1);
        Table with;
        loadLibs(with.library(name).function("zk_add", &addVar).finish());
        EXPECT_EQ(bound<int(int, int)>(addVar)(2, 3), 5) << name;
    }
    userlibsDestroy();
    EXPECT_EQ(userLibsLoadedCount(), 0);
}

TEST_F(UserLibsTest, StringsPassAsCStringsThroughARingOf256) {
    Table table;
    loadLibs(table.library(LIB_PATH).function("zk_length", &lengthVar).finish());
    // The baseline checks that strings passed to strToCStr are released rather than left active.
    const int strings = zkStrActiveCount();
    EXPECT_EQ(bound<int(const char*)>(lengthVar)(strToCStr(S("hello"))), 5);

    char* first = strToCStr(S("first"));
    // Together with "first", these are 256 conversions, which fill the ring exactly without
    // reusing a slot.
    std::vector<char*> results{first};
    for (int i = 1; i < 256; ++i) {
        results.push_back(strToCStr(S(std::to_string(i))));
    }
    EXPECT_STREQ(first, "first");  // still valid after 255 further conversions
    EXPECT_STREQ(results[200], "200");
    // The ring wraps to the slot that "first" used and overwrites its text. A C string must
    // therefore be copied before 256 more conversions happen.
    char* again = strToCStr(S("abc"));  // the 257th from "first" reuses its slot's buffer
    EXPECT_EQ(again, first);
    EXPECT_STREQ(again, "abc");
    EXPECT_EQ(zkStrActiveCount(), strings);

    EXPECT_EQ(T(cStrToStr("back")), "back");
    // A null C string converts to the empty string.
    EXPECT_EQ(T(cStrToStr(nullptr)), "");
}

TEST_F(UserLibsTest, CallDLLPassesBankAddressesAndSizes) {
    const int in = createBank(4);
    const int out = createBank(3);
    for (int i = 0; i < 4; ++i) {
        pokeByte(in, i, i + 1);
    }
    // The in bank holds 1, 2, 3, 4, so the sum is 10. The out bank has size 3, so only out[0..2]
    // are written, as 4, 3, 2.
    EXPECT_EQ(callDLL(S(LIB_PATH), S("zk_reverse"), in, out), 10);
    EXPECT_EQ(peekByte(out, 0), 4);
    EXPECT_EQ(peekByte(out, 1), 3);
    EXPECT_EQ(peekByte(out, 2), 2);
    EXPECT_EQ(callDLL(S(LIB_PATH), S("zk_sizes"), 0, 0), 1100);
    // There is no out bank and the in bank has size 4: 0 + 100 + 4 × 10 + 0 = 140.
    EXPECT_EQ(callDLL(S(LIB_PATH), S("zk_sizes"), in, 0), 140);
}

TEST_F(UserLibsTest, CallDLLGivesZeroForWhatCannotBeFound) {
    const int strings = zkStrActiveCount();
    // An unknown library or function gives 0 instead of raising, and the name strings are still
    // released.
    EXPECT_EQ(callDLL(S("no_such_library.dll"), S("zk_reverse"), 0, 0), 0);
    EXPECT_EQ(callDLL(S(LIB_PATH), S("no_such_function"), 0, 0), 0);
    EXPECT_EQ(zkStrActiveCount(), strings);

    const int freed = createBank(4);
    freeBank(freed);
    // A freed bank handle raises, whether it is passed as the in bank or as the out bank.
    EXPECT_RUNTIME_ERROR(callDLL(S(LIB_PATH), S("zk_sizes"), freed, 0), "zkBank does not exist");
    EXPECT_RUNTIME_ERROR(callDLL(S(LIB_PATH), S("zk_sizes"), 0, freed), "zkBank does not exist");
    EXPECT_EQ(zkStrActiveCount(), strings);
}

}  // namespace
