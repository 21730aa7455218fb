// Stream commands over file streams: byte formats, short reads, lines, availability and end,
// copying, and handle checks.
#include "libs/stream.h"

#include <climits>
#include <vector>

#include "libs/file_stream.h"
#include "libs_fixture.h"

using namespace libs_test;

namespace {

class StreamTest : public LibsFixture {
protected:
    // Each field binds to the stream or file command with that signature; CopyStream's buffer size
    // defaults to 16384 bytes.
    int (*writeFile)(zkString*) = command<int(zkString*)>("%WriteFile$filename");
    int (*readFile)(zkString*) = command<int(zkString*)>("%ReadFile$filename");
    int (*openFile)(zkString*) = command<int(zkString*)>("%OpenFile$filename");
    void (*closeFile)(int) = command<void(int)>("CloseFile%file_stream");
    int (*eof)(int) = command<int(int)>("%Eof%stream");
    int (*readAvail)(int) = command<int(int)>("%ReadAvail%stream");
    int (*readByte)(int) = command<int(int)>("%ReadByte%stream");
    int (*readShort)(int) = command<int(int)>("%ReadShort%stream");
    int (*readInt)(int) = command<int(int)>("%ReadInt%stream");
    float (*readFloat)(int) = command<float(int)>("#ReadFloat%stream");
    zkString* (*readString)(int) = command<zkString*(int)>("$ReadString%stream");
    zkString* (*readLine)(int) = command<zkString*(int)>("$ReadLine%stream");
    void (*writeByte)(int, int) = command<void(int, int)>("WriteByte%stream%byte");
    void (*writeShort)(int, int) = command<void(int, int)>("WriteShort%stream%short");
    void (*writeInt)(int, int) = command<void(int, int)>("WriteInt%stream%int");
    void (*writeFloat)(int, float) = command<void(int, float)>("WriteFloat%stream#float");
    void (*writeString)(int, zkString*) = command<void(int, zkString*)>("WriteString%stream$string");
    void (*writeLine)(int, zkString*) = command<void(int, zkString*)>("WriteLine%stream$string");
    void (*copyStream)(int, int,
                       int) = command<void(int, int, int)>("CopyStream%src_stream%dest_stream%buffer_size=16384");

    // Opens a file holding exactly these bytes for reading.
    int fileWith(std::string_view bytes) {
        writeAll("data.bin", bytes);
        return readFile(S("data.bin"));
    }
};

// Each value is cut to one char, so byte values can be listed as plain ints.
std::string raw(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

TEST_F(StreamTest, EveryWriteGivesTheTableBytesAndReadsBack) {
    const int out = writeFile(S("formats.bin"));
    ASSERT_NE(out, 0);
    // WriteByte keeps only the low byte, so 300 is written as 0x2C and read back as 44.
    writeByte(out, 300);
    writeShort(out, -1);
    writeInt(out, -2);
    writeInt(out, 0x12345678);
    writeFloat(out, 1.5f);
    writeString(out, S("abc"));
    // An empty string is written as its four zero length bytes, and WriteLine ends its text with
    // CR LF.
    writeString(out, S(""));
    writeLine(out, S("abc"));
    closeFile(out);

    const std::string expected =
        raw({0x2C, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0xC0, 0x3F, 0x03,
             0x00, 0x00, 0x00, 'a',  'b',  'c',  0x00, 0x00, 0x00, 0x00, 'a',  'b',  'c',  0x0D, 0x0A});
    EXPECT_EQ(readAll("formats.bin"), expected);

    const int in = readFile(S("formats.bin"));
    EXPECT_EQ(readByte(in), 44);
    // ReadShort is unsigned: the -1 written above comes back as 65535, while ReadInt keeps its
    // sign and gives -2.
    EXPECT_EQ(readShort(in), 65535);
    EXPECT_EQ(readInt(in), -2);
    EXPECT_EQ(readInt(in), 0x12345678);
    EXPECT_EQ(readFloat(in), 1.5f);
    EXPECT_EQ(T(readString(in)), "abc");
    EXPECT_EQ(T(readString(in)), "");
    EXPECT_EQ(T(readLine(in)), "abc");
    EXPECT_EQ(eof(in), 1);
    closeFile(in);
}

TEST_F(StreamTest, ShortReadsLeaveMissingHighBytesZero) {
    const int in = fileWith(raw({0x01, 0x02, 0x03}));
    // Of the three bytes, ReadShort takes two (0x0201, least significant first) and ReadInt gets
    // only the third, giving 3; past the end every read gives 0 or an empty string.
    EXPECT_EQ(readShort(in), 0x0201);
    EXPECT_EQ(readInt(in), 0x03);
    EXPECT_EQ(readByte(in), 0);
    EXPECT_EQ(readFloat(in), 0.0f);
    EXPECT_EQ(T(readString(in)), "");
    EXPECT_EQ(T(readLine(in)), "");
}

TEST_F(StreamTest, ReadLineDropsEveryCrAndStopsAtLf) {
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\rb\r\nc", {"ab", "c", "", ""}},
        {"x\ny\n", {"x", "y", ""}},
        {"\r\n\n", {"", "", ""}},
    };
    for (const auto& c : cases) {
        const int in = fileWith(c.bytes);
        for (const std::string& line : c.lines) {
            EXPECT_EQ(T(readLine(in)), line) << c.bytes;
        }
        closeFile(in);
    }
}

// A damaged length prefix never makes ReadString reserve more than the data or read past it.
TEST_F(StreamTest, ReadStringWithBadLengthReturnsOnlyTheDataThere) {
    const struct {
        std::string bytes;
        std::string text;
        int next;  // the byte ReadByte gives afterwards
    } cases[] = {
        {raw({0xFF, 0xFF, 0xFF, 0xFF}) + "xyz", "", 'x'},    // negative length reads nothing more
        {raw({0xFF, 0xFF, 0xFF, 0x7F}) + "xyz", "xyz", 0},   // 2 GB announced, 3 bytes there
        {raw({0x0A, 0x00, 0x00, 0x00}) + "xyz", "xyz", 0},   // ends inside the length
        {raw({0x02, 0x00, 0x00, 0x00}) + "xyz", "xy", 'z'},  // reads no further than the length
        {raw({0x03, 0x00}), "", 0},                          // prefix cut short, no data
    };
    // The byte read afterwards shows how far ReadString went: 0 means it reached the end of the
    // data.
    for (const auto& c : cases) {
        const int in = fileWith(c.bytes);
        EXPECT_EQ(T(readString(in)), c.text);
        EXPECT_EQ(readByte(in), c.next);
        closeFile(in);
    }
}

TEST_F(StreamTest, LongStringsRoundTrip) {
    std::string text(300000, 'q');
    // The NUL in the middle must survive, so strings are carried by their length and not ended at
    // a zero byte.
    text[123456] = '\0';
    const int out = writeFile(S("long.bin"));
    writeString(out, S(text));
    closeFile(out);
    const int in = readFile(S("long.bin"));
    EXPECT_EQ(T(readString(in)), text);
    EXPECT_EQ(eof(in), 1);
}

TEST_F(StreamTest, ReadAvailCountsBufferedBytesAndEofFollowsTheLastByte) {
    const int in = fileWith("0123456789");
    // Availability counts only buffered bytes: before any read it is 0, and after the first byte
    // of ten is read it is 9.
    EXPECT_EQ(readAvail(in), 0);
    EXPECT_EQ(readByte(in), '0');
    EXPECT_EQ(readAvail(in), 9);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(eof(in), 0);
        readByte(in);
    }
    EXPECT_EQ(eof(in), 1);
    EXPECT_EQ(readAvail(in), 0);

    const int out = writeFile(S("out.bin"));
    // A write-only file reports eof 1 both before and after a write.
    EXPECT_EQ(eof(out), 1);
    writeInt(out, 7);
    EXPECT_EQ(eof(out), 1);
}

TEST_F(StreamTest, WritesToAReadOnlyFileAreDropped) {
    const int in = fileWith("abc");
    // Neither the int nor the line reaches the file, and neither raises an error.
    writeInt(in, 0x41414141);
    writeLine(in, S("zzz"));
    closeFile(in);
    EXPECT_EQ(readAll("data.bin"), "abc");
}

// Reads and writes on one OpenFile stream continue at the stream's position without a seek.
TEST_F(StreamTest, MixedReadsAndWritesFollowThePosition) {
    writeAll("rw.bin", "abcdef");
    const int f = openFile(S("rw.bin"));
    // Trace on "abcdef": after 'a', X replaces 'b'; after 'c', the short 0x5A59 writes 'Y' and 'Z'
    // over 'd' and 'e'; 'f' is read; and '!' is appended at the end.
    EXPECT_EQ(readByte(f), 'a');
    writeByte(f, 'X');
    EXPECT_EQ(readByte(f), 'c');
    writeShort(f, 0x5A59);
    EXPECT_EQ(readByte(f), 'f');
    EXPECT_EQ(eof(f), 1);
    writeByte(f, '!');
    closeFile(f);
    EXPECT_EQ(readAll("rw.bin"), "aXcYZf!");
}

TEST_F(StreamTest, CopyStreamCopiesAFileIntoAWriteOnlyFile) {
    std::string data(100000, '\0');
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 7);
    }
    // The sizes cover a buffer smaller than the data, the default, the largest legal size
    // (1048576) and one exactly the size of the data.
    for (const int size : {1000, 16384, 1048576, 100000}) {
        const int in = fileWith(data);
        const int out = writeFile(S("copy.bin"));
        copyStream(in, out, size);
        closeFile(out);
        closeFile(in);
        EXPECT_EQ(readAll("copy.bin"), data) << size;
    }
}

TEST_F(StreamTest, CopyStreamRefusesIllegalBufferSizes) {
    const int in = fileWith("abc");
    const int out = writeFile(S("copy.bin"));
    // Zero, negative values and anything above 1048576 are refused.
    for (const int size : {0, -1, 1048577, INT_MIN}) {
        EXPECT_RUNTIME_ERROR(copyStream(in, out, size), "Illegal buffer size");
    }
    // The check does not depend on debug mode.
    debugMode = false;
    EXPECT_RUNTIME_ERROR(copyStream(in, out, 0), "Illegal buffer size");
}

// Unknown handles raise the message in every mode, and string arguments are still released.
TEST_F(StreamTest, UnknownStreamHandlesRaiseStreamDoesNotExist) {
    const int closed = fileWith("abc");
    closeFile(closed);
    const int live = readFile(S("data.bin"));
    // The string count is taken here, so S("x") arguments to rejected calls must still be released
    // for the check after the loops to pass.
    const int strings = zkStrActiveCount();
    for (const bool debug : {true, false}) {
        debugMode = debug;
        // The handles are unknown, closed, one past a closed handle, or a live handle with bit 20
        // flipped, so only an exact match is accepted.
        for (const int handle : {0, -1, 12345, closed, closed + 1, live ^ (1 << 20)}) {
            EXPECT_RUNTIME_ERROR(eof(handle), "Stream does not exist");
            EXPECT_RUNTIME_ERROR(readAvail(handle), "Stream does not exist");
            EXPECT_RUNTIME_ERROR(readInt(handle), "Stream does not exist");
            EXPECT_RUNTIME_ERROR(readString(handle), "Stream does not exist");
            EXPECT_RUNTIME_ERROR(writeInt(handle, 1), "Stream does not exist");
            EXPECT_RUNTIME_ERROR(writeString(handle, S("x")), "Stream does not exist");
            EXPECT_RUNTIME_ERROR(copyStream(handle, live, 16), "Stream does not exist");
            EXPECT_RUNTIME_ERROR(copyStream(live, handle, 16), "Stream does not exist");
        }
    }
    EXPECT_EQ(zkStrActiveCount(), strings);
    // The rejected calls did not touch the live stream, which still gives its first byte.
    EXPECT_EQ(readByte(live), 'a');
}

TEST_F(StreamTest, StreamsLeaveTheRegistryWhenClosed) {
    const int before = streamCount();
    const int a = fileWith("x");
    const int b = writeFile(S("y"));
    EXPECT_EQ(streamCount(), before + 2);
    // A file handle is also the handle of its stream in the common registry, and closing it
    // removes it from there.
    EXPECT_EQ(streamFind(a), fileFind(a));
    closeFile(a);
    closeFile(b);
    EXPECT_EQ(streamCount(), before);
    EXPECT_EQ(streamFind(a), nullptr);
}

}  // namespace
