// Bank commands: growth and shrinking, values at the edges, copies, transfers with files, and the
// checks that keep every access inside its bank in every mode.
#include "libs/bank.h"

#include <climits>
#include <functional>

#include "libs_fixture.h"

using namespace libs_test;

namespace {

class BankTest : public LibsFixture {
protected:
    // Each command is looked up by its registered signature. In these signatures a leading %, # or
    // $ goes with an int, float or string result, and each parameter carries the sign of its type.
    int (*createBank)(int) = command<int(int)>("%CreateBank%size=0");
    void (*freeBank)(int) = command<void(int)>("FreeBank%bank");
    int (*bankSize)(int) = command<int(int)>("%BankSize%bank");
    void (*resizeBank)(int, int) = command<void(int, int)>("ResizeBank%bank%size");
    void (*copyBank)(int, int, int, int, int) =
        command<void(int, int, int, int, int)>("CopyBank%src_bank%src_offset%dest_bank%dest_offset%count");
    int (*peekByte)(int, int) = command<int(int, int)>("%PeekByte%bank%offset");
    int (*peekShort)(int, int) = command<int(int, int)>("%PeekShort%bank%offset");
    int (*peekInt)(int, int) = command<int(int, int)>("%PeekInt%bank%offset");
    float (*peekFloat)(int, int) = command<float(int, int)>("#PeekFloat%bank%offset");
    void (*pokeByte)(int, int, int) = command<void(int, int, int)>("PokeByte%bank%offset%value");
    void (*pokeShort)(int, int, int) = command<void(int, int, int)>("PokeShort%bank%offset%value");
    void (*pokeInt)(int, int, int) = command<void(int, int, int)>("PokeInt%bank%offset%value");
    void (*pokeFloat)(int, int, float) = command<void(int, int, float)>("PokeFloat%bank%offset#value");
    int (*readBytes)(int, int, int, int) = command<int(int, int, int, int)>("%ReadBytes%bank%file%offset%count");
    int (*writeBytes)(int, int, int, int) = command<int(int, int, int, int)>("%WriteBytes%bank%file%offset%count");
    int (*writeFile)(zkString*) = command<int(zkString*)>("%WriteFile$filename");
    int (*readFile)(zkString*) = command<int(zkString*)>("%ReadFile$filename");
    void (*closeFile)(int) = command<void(int)>("CloseFile%file_stream");

    // Reads a bank's bytes one PeekByte at a time, so every read also passes that command's range
    // check.
    std::string contents(int bank) {
        std::string out;
        for (int i = 0; i < bankSize(bank); ++i) {
            out.push_back(static_cast<char>(peekByte(bank, i)));
        }
        return out;
    }
    // Builds a bank of exactly the size of bytes and fills it with them.
    int bankWith(std::string_view bytes) {
        const int bank = createBank(static_cast<int>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) {
            pokeByte(bank, static_cast<int>(i), bytes[i]);
        }
        return bank;
    }
};

TEST_F(BankTest, CapacityIsAMultipleOf16AndGrowsByHalf) {
    const int bank = createBank(10);
    EXPECT_EQ(bankSize(bank), 10);
    // Capacity rounds the size up to a multiple of 16, so 10 needs 16.
    EXPECT_EQ(bankFind(bank)->capacity(), 16);
    for (int i = 0; i < 10; ++i) {
        pokeByte(bank, i, 0xEE);
    }
    const uint8_t* storage = bankFind(bank)->data();
    // Growing to 16 fits the existing capacity, so the storage stays, and the new bytes read as
    // zero.
    resizeBank(bank, 16);
    EXPECT_EQ(bankFind(bank)->data(), storage);  // fits: no reallocation
    EXPECT_EQ(contents(bank), std::string(10, '\xEE') + std::string(6, '\0'));

    // The expected values are the larger of the new size and 1.5 times the old capacity, rounded
    // up to 16. So 16 becomes 24 and then 32, and 80 becomes 120 and then 128. 1000 is above
    // 192×1.5=288, so it rounds to 1008, and shrinking to 10 keeps 1520.
    const struct {
        int size;
        int64_t capacity;
    } steps[] = {{17, 32},     {33, 48},     {49, 80},     {81, 128}, {129, 192},
                 {1000, 1008}, {1008, 1008}, {1009, 1520}, {10, 1520}};
    for (const auto& s : steps) {
        resizeBank(bank, s.size);
        EXPECT_EQ(bankSize(bank), s.size);
        EXPECT_EQ(bankFind(bank)->capacity(), s.capacity) << s.size;
    }
    // The first 10 bytes survived every reallocation.
    EXPECT_EQ(contents(bank), std::string(10, '\xEE'));
}

TEST_F(BankTest, ShrinkThenGrowShowsZerosInTheRegainedPart) {
    const int bank = createBank(100);
    for (int i = 0; i < 100; ++i) {
        pokeByte(bank, i, 0xFF);
    }
    // The regained bytes read as zero, both when they fit the old capacity (100) and when new
    // storage is needed (5000).
    resizeBank(bank, 4);
    resizeBank(bank, 100);
    EXPECT_EQ(contents(bank), std::string(4, '\xFF') + std::string(96, '\0'));
    resizeBank(bank, 2);
    resizeBank(bank, 5000);
    EXPECT_EQ(contents(bank), std::string(2, '\xFF') + std::string(4998, '\0'));
}

TEST_F(BankTest, ValuesAreLittleEndianAtAnyOffset) {
    const int bank = createBank(8);
    // Only the low byte is kept, so 257 stores 1.
    pokeByte(bank, 0, 257);
    EXPECT_EQ(peekByte(bank, 0), 1);
    // PeekShort reads unsigned, so two 0xFF bytes give 65535.
    pokeInt(bank, 1, -1);
    EXPECT_EQ(peekShort(bank, 1), 65535);
    EXPECT_EQ(peekByte(bank, 4), 255);
    // Bytes 3 to 6 get 44 33 22 11, lowest first, so the short at offset 5 is 0x1122.
    pokeInt(bank, 3, 0x11223344);
    EXPECT_EQ(peekByte(bank, 3), 0x44);
    EXPECT_EQ(peekShort(bank, 5), 0x1122);
    EXPECT_EQ(peekInt(bank, 3), 0x11223344);
    // Only the low 16 bits of 0x12345 are stored.
    pokeShort(bank, 6, 0x12345);
    EXPECT_EQ(peekShort(bank, 6), 0x2345);
    // 1.5f is 0x3FC00000 and is stored low byte first.
    pokeFloat(bank, 1, 1.5f);
    EXPECT_EQ(contents(bank).substr(1, 4), std::string("\x00\x00\xC0\x3F", 4));
    EXPECT_EQ(peekFloat(bank, 1), 1.5f);
}

// The last offset that fits is allowed, one past it is refused, debug mode or not.
TEST_F(BankTest, AccessesOutsideTheSizeRaiseOffsetOutOfRangeInEveryMode) {
    const int bank = createBank(10);
    const struct {
        const char* name;
        int width;
        std::function<void(int)> access;
    } cases[] = {
        {"PeekByte", 1, [&](int o) { peekByte(bank, o); }},
        {"PeekShort", 2, [&](int o) { peekShort(bank, o); }},
        {"PeekInt", 4, [&](int o) { peekInt(bank, o); }},
        {"PeekFloat", 4, [&](int o) { peekFloat(bank, o); }},
        {"PokeByte", 1, [&](int o) { pokeByte(bank, o, 1); }},
        {"PokeShort", 2, [&](int o) { pokeShort(bank, o, 1); }},
        {"PokeInt", 4, [&](int o) { pokeInt(bank, o, 1); }},
        {"PokeFloat", 4, [&](int o) { pokeFloat(bank, o, 1.0f); }},
    };
    // The same results are expected with debug mode on and off.
    for (const bool debug : {true, false}) {
        debugMode = debug;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // With size 10, a width-w access at 10-w is the last one that fits, and 10-w+1 ends
            // one byte past. INT_MAX and INT_MIN must also be refused rather than wrap around when
            // the width is added.
            c.access(10 - c.width);
            EXPECT_RUNTIME_ERROR(c.access(10 - c.width + 1), "Offset out of range");
            EXPECT_RUNTIME_ERROR(c.access(-1), "Offset out of range");
            EXPECT_RUNTIME_ERROR(c.access(INT_MAX), "Offset out of range");
            EXPECT_RUNTIME_ERROR(c.access(INT_MIN), "Offset out of range");
        }
    }
    // A size-0 bank has no valid offset at all.
    const int empty = createBank(0);
    EXPECT_RUNTIME_ERROR(peekByte(empty, 0), "Offset out of range");
    EXPECT_RUNTIME_ERROR(pokeByte(empty, 0, 1), "Offset out of range");
}

TEST_F(BankTest, CopyBankBehavesAsThroughATemporaryBuffer) {
    const int bank = bankWith("\x01\x02\x03\x04");
    // Overlapping copies act like memmove: 01 02 03 04 copied forward by one gives 01 01 02 03,
    // and copying back by one then gives 01 02 03 03.
    copyBank(bank, 0, bank, 1, 3);
    EXPECT_EQ(contents(bank), "\x01\x01\x02\x03");
    copyBank(bank, 1, bank, 0, 3);
    EXPECT_EQ(contents(bank), "\x01\x02\x03\x03");
    const int other = createBank(2);
    copyBank(bank, 2, other, 0, 2);
    EXPECT_EQ(contents(other), "\x03\x03");
    copyBank(bank, 4, other, 2, 0);  // an empty copy at the very end
}

TEST_F(BankTest, CopyBankChecksBothRanges) {
    const int a = createBank(8);
    const int b = createBank(4);
    // Banks of 8 and 4 bytes. Each case overruns the source or the destination, is negative, or
    // overflows when offset and count are added.
    const struct {
        int srcOffset, destOffset, count;
    } cases[] = {{0, 0, 5}, {4, 0, 5}, {0, 1, 4}, {-1, 0, 1}, {0, -1, 1}, {0, 0, -1}, {INT_MAX, 0, 2}};
    for (const auto& c : cases) {
        EXPECT_RUNTIME_ERROR(copyBank(a, c.srcOffset, b, c.destOffset, c.count), "Offset out of range");
    }
}

TEST_F(BankTest, BankContentsGoToAFileAndComeBack) {
    const int bank = bankWith("0123456789");
    const int out = writeFile(S("bank.bin"));
    // WriteBytes writes bytes 2 to 7 and returns the count.
    EXPECT_EQ(writeBytes(bank, out, 2, 6), 6);
    closeFile(out);
    EXPECT_EQ(readAll("bank.bin"), "234567");

    const int back = createBank(10);
    const int in = readFile(S("bank.bin"));
    // The first read puts four bytes at offsets 1 to 4. The second asks for 5, but the file has
    // only "67" left, so it stores and returns 2.
    EXPECT_EQ(readBytes(back, in, 1, 4), 4);
    EXPECT_EQ(readBytes(back, in, 5, 5), 2);  // only what the file still holds
    EXPECT_EQ(contents(back), std::string("\0"
                                          "234567\0\0\0",
                                          10));
    // 8+3 overruns the 10-byte bank.
    EXPECT_RUNTIME_ERROR(readBytes(back, in, 8, 3), "Offset out of range");
    EXPECT_RUNTIME_ERROR(writeBytes(back, in, -1, 2), "Offset out of range");
    // 777 is not an open stream.
    EXPECT_RUNTIME_ERROR(readBytes(back, 777, 0, 1), "Stream does not exist");
    EXPECT_RUNTIME_ERROR(writeBytes(back, 777, 0, 1), "Stream does not exist");
}

TEST_F(BankTest, UnknownBanksRaiseExceptForFreeBank) {
    const int freed = createBank(4);
    // FreeBank does nothing on a freed, zero or unknown handle, while the other commands raise for
    // the same handles.
    freeBank(freed);
    freeBank(freed);
    freeBank(0);
    freeBank(31337);
    const int live = createBank(4);
    for (const bool debug : {true, false}) {
        debugMode = debug;
        for (const int handle : {0, freed, -5}) {
            EXPECT_RUNTIME_ERROR(bankSize(handle), "zkBank does not exist");
            EXPECT_RUNTIME_ERROR(resizeBank(handle, 8), "zkBank does not exist");
            EXPECT_RUNTIME_ERROR(peekByte(handle, 0), "zkBank does not exist");
            EXPECT_RUNTIME_ERROR(pokeInt(handle, 0, 1), "zkBank does not exist");
            EXPECT_RUNTIME_ERROR(copyBank(handle, 0, live, 0, 1), "zkBank does not exist");
            EXPECT_RUNTIME_ERROR(copyBank(live, 0, handle, 0, 1), "zkBank does not exist");
        }
    }
}

TEST_F(BankTest, NegativeSizesAreRefusedAndLoseNothing) {
    EXPECT_RUNTIME_ERROR(createBank(-1), "Illegal bank size");
    const int bank = bankWith("abc");
    // A refused resize leaves the bank's contents as they were.
    EXPECT_RUNTIME_ERROR(resizeBank(bank, -8), "Illegal bank size");
    EXPECT_EQ(contents(bank), "abc");
}

TEST_F(BankTest, GroupDestroyFreesEveryBank) {
    // bankDestroy is expected to free every bank, whatever its size.
    createBank(1);
    createBank(100);
    EXPECT_GE(bankCount(), 2);
    bankDestroy();
    EXPECT_EQ(bankCount(), 0);
}

}  // namespace
