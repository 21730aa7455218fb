// File streams: a zkStream over one buffered binary file (no newline translation), and the
// filesystem group's look-ups of the file streams in the stream registry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "libs/stream.h"

enum class FileMode {
    ReadWrite,  // an existing file, read and written ("r+b")
    Read,       // an existing file, read only ("rb")
    Write,      // created or truncated, write only ("wb")
};

class zkFileStream : public zkStream {
public:
    // Opens a file given by a path already in host form; null when it cannot be opened (a
    // folder is never opened as a file).
    static std::unique_ptr<zkFileStream> open(const std::string& hostPath, FileMode mode);
    ~zkFileStream() override;  // flushes and closes the file

    int read(void* buffer, int count) override;
    int write(const void* buffer, int count) override;
    // Bytes already in the read buffer: 0 right after opening, before the first read.
    int avail() override;
    // 1 when no further byte can be read at the current position; always 1 for a write-only file.
    int end() override;
    // Open for writing and no write has failed.
    bool acceptsWrites() override;

    int64_t position() const { return pos_; }  // byte offset from the start of the file
    // Moves to byte offset pos from the start (pending writes go out first); the new offset. A
    // negative offset leaves the position where it was.
    int64_t seek(int64_t pos);
    bool flush();  // writes out buffered bytes; false when the file refused them

    static constexpr int BUFFER_SIZE = 4096;

private:
    zkFileStream(int fd, bool canRead, bool canWrite);
    bool fill();            // refills the empty read buffer; false at the end
    void dropReadBuffer();  // forgets read-ahead bytes, moving the file back to pos_
    int readDirect(void* buffer, int count);

    int fd_;
    bool canRead_;
    bool canWrite_;
    bool writeFailed_ = false;
    std::unique_ptr<uint8_t[]> buffer_;
    int readPos_ = 0;   // next unread byte in the buffer
    int readEnd_ = 0;   // bytes of read-ahead in the buffer
    int writeLen_ = 0;  // bytes waiting to be written; never together with read-ahead
    int64_t pos_ = 0;
};

// [SECTION] File-stream registry (the filesystem group's)
// Opens a program path ("/" or "\" separators) and registers the stream; its handle, or 0.
int fileOpen(const std::string& programPath, FileMode mode);
zkFileStream* fileFind(int handle);  // the open file stream of a handle, or null
zkFileStream* fileGet(int handle);   // as fileFind; raises "File does not exist" when unknown
// Unregisters and destroys (flushes and closes) a file stream; raises "File does not exist".
void fileClose(int handle);
void fileCloseAll();  // group destroy: closes every file stream still open
int fileCount();
