// zkStream: the one interface behind every stream a program reads and writes (files here, TCP and
// UDP connections in the sockets group), the stream registry that maps program handles to live
// streams, and the stream byte formats (little-endian integers and floats, length-prefixed strings,
// CR LF lines) shared by the stream commands and every file the game saves.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "langrt/handle_pool.h"

// The group that makes a kind of stream (files, TCP, UDP) hands it to the stream registry, which
// owns it until the group takes it back out to close it.
class zkStream {
public:
    zkStream() = default;
    virtual ~zkStream() = default;
    zkStream(const zkStream&) = delete;
    zkStream& operator=(const zkStream&) = delete;

    // Reads up to count bytes into buffer; the number actually read (0 at the end or on error).
    virtual int read(void* buffer, int count) = 0;
    // Writes count bytes; the number written (short or 0 when the stream cannot take them).
    virtual int write(const void* buffer, int count) = 0;
    // The number of bytes that can be read without waiting.
    virtual int avail() = 0;
    // 1 at the end of the stream, 0 when not; network streams may give -1 for a failed connection.
    virtual int end() = 0;
    // Whether the stream can still take writes; CopyStream stops when the destination cannot.
    // Network streams keep the default: open while end() is 0.
    virtual bool acceptsWrites() { return end() == 0; }

    // The program's handle of this stream; 0 until it is registered.
    int handle() const { return handle_; }

private:
    friend int streamAdd(std::unique_ptr<zkStream> stream);
    int handle_ = 0;
};

// [SECTION] Registry
using StreamRegistry = HandlePool<zkStream>;
StreamRegistry& streamRegistry();
// Registers a stream; its handle, or 0 (and the stream is destroyed) when the registry is full.
int streamAdd(std::unique_ptr<zkStream> stream);
std::unique_ptr<zkStream> streamTake(int handle);  // unregisters; null when unknown
zkStream* streamFind(int handle);                  // the live stream of a handle, or null
zkStream* streamGet(int handle);                   // as streamFind; raises "Stream does not exist" when unknown
int streamCount();                                 // live streams
// The live stream of a handle when it is an S (a file, a TCP stream...), or null.
template <typename S>
S* streamFindAs(int handle) {
    return dynamic_cast<S*>(streamFind(handle));
}
// Live streams that are an S.
template <typename S>
int streamCountOf() {
    int n = 0;
    streamRegistry().forEach([&](int, zkStream* s) { n += dynamic_cast<S*>(s) != nullptr ? 1 : 0; });
    return n;
}
// Unregisters and destroys every stream that is an S.
template <typename S>
void streamCloseAllOf() {
    for (const int handle : streamRegistry().handles()) {
        if (streamFindAs<S>(handle) != nullptr) {
            streamTake(handle);
        }
    }
}

// [SECTION] Byte formats
// Reads never fail: missing bytes read as 0 (a short read leaves the missing high bytes 0).
int streamReadByte(zkStream& s);   // 0..255
int streamReadShort(zkStream& s);  // 0..65535
int streamReadInt(zkStream& s);
float streamReadFloat(zkStream& s);
// A 4-byte length n, then n bytes. A length of 0 or less reads nothing more and gives "". When the
// data ends inside the announced length the result holds the bytes that arrived: a corrupt prefix
// never makes the runtime reserve more memory than the data it reads.
std::string streamReadString(zkStream& s);
// Bytes up to a LF (not returned) or the end of the data; every CR is dropped.
std::string streamReadLine(zkStream& s);

void streamWriteByte(zkStream& s, int value);   // the low 8 bits
void streamWriteShort(zkStream& s, int value);  // the low 16 bits
void streamWriteInt(zkStream& s, int value);
void streamWriteFloat(zkStream& s, float value);
void streamWriteString(zkStream& s, std::string_view text);  // 4-byte length, then the bytes
void streamWriteLine(zkStream& s, std::string_view text);    // the bytes, then CR LF

// Copies src to dest in chunks of bufferSize bytes until src ends, a chunk comes back short, or
// dest cannot take more. Raises "Illegal buffer size" unless bufferSize is 1..1048576.
void streamCopy(zkStream& src, zkStream& dest, int bufferSize);
