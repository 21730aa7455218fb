// The stream registry and the stream byte formats.
#include "libs/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "langrt/error.h"
#include "langrt/handle_pool.h"

namespace {

constexpr int MAX_COPY_BUFFER = 1048576;
constexpr int STRING_CHUNK = 65536;  // first read of a long string; doubles while the data lasts

// Reads exactly width bytes into a zeroed 32-bit word (short reads leave the rest 0).
uint32_t readWord(zkStream& s, int width) {
    // Zeroed first so a short read leaves the high bytes 0; bytes 01 02 with width 2 give 0x0201 =
    // 513.
    uint8_t bytes[4] = {0, 0, 0, 0};
    s.read(bytes, width);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void writeWord(zkStream& s, uint32_t value, int width) {
    // Lowest byte first, and width drops the rest: writing 70000 (0x11170) as a short sends 0x70
    // 0x11, which reads back as 4464.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    s.write(bytes, width);
}

}  // namespace

// [SECTION] Interface and registry

StreamRegistry& streamRegistry() {
    static StreamRegistry streams{HANDLE_STREAM};
    return streams;
}

int streamAdd(std::unique_ptr<zkStream> stream) {
    zkStream* s = stream.get();
    const int handle = streamRegistry().add(std::move(stream));
    if (handle != 0) {  // otherwise the pool has destroyed the stream
        // The handle is recorded only on success; the pool now owns the stream, but s still points
        // at it.
        s->handle_ = handle;
    }
    return handle;
}

std::unique_ptr<zkStream> streamTake(int handle) {
    return streamRegistry().take(handle);
}

zkStream* streamFind(int handle) {
    return streamRegistry().get(handle);
}

zkStream* streamGet(int handle) {
    return &streamRegistry().require(handle);
}

int streamCount() {
    return streamRegistry().size();
}

// [SECTION] Reading

int streamReadByte(zkStream& s) {
    return static_cast<int>(readWord(s, 1));
}

int streamReadShort(zkStream& s) {
    return static_cast<int>(readWord(s, 2));
}

int streamReadInt(zkStream& s) {
    // The unsigned word converts to int, so the bytes FF FF FF FF read as -1.
    return static_cast<int>(readWord(s, 4));
}

float streamReadFloat(zkStream& s) {
    const uint32_t bits = readWord(s, 4);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string streamReadString(zkStream& s) {
    uint8_t prefix[4] = {0, 0, 0, 0};
    // With no prefix bytes at all the result is empty; a partial prefix keeps its missing bytes 0.
    if (s.read(prefix, 4) <= 0) {
        return {};
    }
    int32_t length;
    std::memcpy(&length, prefix, sizeof length);
    std::string text;
    // The buffer grows with the data that actually arrives, so a huge length from a damaged file
    // costs no more memory than the file holds.
    size_t filled = 0;
    while (filled < static_cast<size_t>(std::max(length, 0))) {
        // Each read asks for at most the larger of 65536 and what is already filled: a length of
        // 200000 reads 65536, 65536, then 68928.
        const size_t want =
            std::min<size_t>(static_cast<size_t>(length) - filled, std::max<size_t>(STRING_CHUNK, filled));
        text.resize(filled + want);
        const int got = s.read(text.data() + filled, static_cast<int>(want));
        filled += static_cast<size_t>(std::max(got, 0));
        // A short read means the data ran out inside the announced length, so growth stops here.
        if (got < static_cast<int>(want)) {
            break;
        }
    }
    // Cuts the buffer back to the bytes that arrived, dropping the unfilled tail of the last
    // resize.
    text.resize(filled);
    return text;
}

std::string streamReadLine(zkStream& s) {
    std::string line;
    char c;
    // Stops at LF or at any read that does not give one byte, so "a\r\nb" first gives "a".
    while (s.read(&c, 1) == 1 && c != '\n') {
        if (c != '\r') {
            line.push_back(c);
        }
    }
    return line;
}

// [SECTION] Writing

void streamWriteByte(zkStream& s, int value) {
    writeWord(s, static_cast<uint32_t>(value), 1);
}

void streamWriteShort(zkStream& s, int value) {
    writeWord(s, static_cast<uint32_t>(value), 2);
}

void streamWriteInt(zkStream& s, int value) {
    writeWord(s, static_cast<uint32_t>(value), 4);
}

void streamWriteFloat(zkStream& s, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeWord(s, bits, 4);
}

void streamWriteString(zkStream& s, std::string_view text) {
    streamWriteInt(s, static_cast<int>(text.size()));
    s.write(text.data(), static_cast<int>(text.size()));
}

void streamWriteLine(zkStream& s, std::string_view text) {
    s.write(text.data(), static_cast<int>(text.size()));
    // CR LF is written even though streamReadLine drops CR, so written lines read back without it.
    s.write("\r\n", 2);
}

// [SECTION] Copying

void streamCopy(zkStream& src, zkStream& dest, int bufferSize) {
    if (bufferSize < 1 || bufferSize > MAX_COPY_BUFFER) {
        runtimeError("Illegal buffer size");
    }
    // A source already at its end (1) or failed (-1) copies nothing and allocates no buffer.
    if (src.end() != 0) {
        return;
    }
    const std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(bufferSize)]);
    while (dest.acceptsWrites()) {
        const int got = src.read(buffer.get(), bufferSize);
        const int put = got > 0 ? dest.write(buffer.get(), got) : 0;
        // A chunk shorter than bufferSize ends the copy after it is written: 10000 bytes with
        // bufferSize 4096 go as 4096, 4096, 1808; put < got means dest refused bytes.
        if (got < bufferSize || put < got || src.end() != 0) {
            break;
        }
    }
}
