// File streams over POSIX file descriptors with one 4 KB buffer each, used for read-ahead or for
// pending writes (never both at once), and the filesystem group's registry of open file streams.
#include "libs/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "libs/file_access.h"

namespace {

// Repeats a read or a write until count bytes moved, the end of the file or an error; the bytes moved.
template <typename Io, typename Bytes>
int transferFully(Io io, int fd, Bytes* data, int count) {
    // A short count means the end of the file or an error other than EINTR; callers see only the
    // byte count.
    int done = 0;
    while (done < count) {
        const ssize_t n = io(fd, data + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<int>(n);
    }
    return done;
}

int readFully(int fd, uint8_t* out, int count) {
    return transferFully(::read, fd, out, count);
}

int writeFully(int fd, const uint8_t* in, int count) {
    return transferFully(::write, fd, in, count);
}

}  // namespace

// [SECTION] zkFileStream

std::unique_ptr<zkFileStream> zkFileStream::open(const std::string& hostPath, FileMode mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case FileMode::ReadWrite:
            flags |= O_RDWR;
            break;
        case FileMode::Read:
            flags |= O_RDONLY;
            break;
        case FileMode::Write:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
    }
    int fd;
    do {
        fd = ::open(hostPath.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info;
    // Opening a folder read-only succeeds on POSIX, so fstat rejects it here.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // Read and ReadWrite may read; Write and ReadWrite may write.
    return std::unique_ptr<zkFileStream>(new zkFileStream(fd, mode != FileMode::Write, mode != FileMode::Read));
}

zkFileStream::zkFileStream(int fd, bool canRead, bool canWrite)
    : fd_(fd), canRead_(canRead), canWrite_(canWrite), buffer_(new uint8_t[BUFFER_SIZE]) {}

zkFileStream::~zkFileStream() {
    // Pending bytes go out before the descriptor is closed; a refused flush is not reported.
    flush();
    ::close(fd_);
}

int zkFileStream::read(void* buffer, int count) {
    if (!canRead_ || count <= 0) {
        return 0;
    }
    // Pending writes reach the file first, so the read starts at pos_ and sees them.
    if (writeLen_ > 0 && !flush()) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    int done = 0;
    while (done < count) {
        // With 100 bytes buffered and count 10000, the 100 are copied, then the remaining 9900 (at
        // least BUFFER_SIZE) are read straight into the caller's memory.
        if (readPos_ < readEnd_) {
            const int n = std::min(count - done, readEnd_ - readPos_);
            std::memcpy(out + done, buffer_.get() + readPos_, static_cast<size_t>(n));
            readPos_ += n;
            done += n;
        } else if (count - done >= BUFFER_SIZE) {
            // Large reads bypass the buffer.
            const int got = readFully(fd_, out + done, count - done);
            done += got;
            break;
        } else if (!fill()) {
            break;
        }
    }
    pos_ += done;
    return done;
}

int zkFileStream::write(const void* buffer, int count) {
    if (!canWrite_ || writeFailed_ || count <= 0) {
        return 0;
    }
    // Read-ahead has moved the descriptor past pos_; dropping it seeks back so the bytes land at
    // pos_.
    dropReadBuffer();
    // With 4000 bytes pending and count 200, 4200 exceeds BUFFER_SIZE, so the 4000 go out first
    // and the 200 are buffered.
    if (writeLen_ + count > BUFFER_SIZE && !flush()) {
        return 0;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    // Writes of at least BUFFER_SIZE skip the buffer, which is empty here because the flush above
    // runs whenever any bytes are pending.
    if (count >= BUFFER_SIZE) {
        const int put = writeFully(fd_, in, count);
        if (put < count) {
            writeFailed_ = true;
        }
        pos_ += put;
        return put;
    }
    std::memcpy(buffer_.get() + writeLen_, in, static_cast<size_t>(count));
    writeLen_ += count;
    pos_ += count;
    return count;
}

int zkFileStream::avail() {
    return readEnd_ - readPos_;
}

int zkFileStream::end() {
    if (!canRead_) {
        return 1;
    }
    if (readPos_ < readEnd_) {
        return 0;
    }
    // Flushing first puts the descriptor at pos_, so the probe reads what follows the written
    // bytes.
    if (writeLen_ > 0) {
        flush();
    }
    // The probe reads ahead into the buffer without moving pos_, so those bytes stay for the next
    // read.
    return fill() ? 0 : 1;
}

bool zkFileStream::acceptsWrites() {
    return canWrite_ && !writeFailed_;
}

int64_t zkFileStream::seek(int64_t pos) {
    if (pos < 0) {
        return pos_;
    }
    flush();
    dropReadBuffer();
    if (lseek(fd_, static_cast<off_t>(pos), SEEK_SET) >= 0) {
        pos_ = pos;
    } else {
        // A refused seek returns the descriptor to the old offset, so pos_ still matches it.
        lseek(fd_, static_cast<off_t>(pos_), SEEK_SET);
    }
    return pos_;
}

bool zkFileStream::flush() {
    if (writeLen_ == 0) {
        // With nothing pending, the result still reports an earlier failure.
        return !writeFailed_;
    }
    const int put = writeFully(fd_, buffer_.get(), writeLen_);
    if (put < writeLen_) {
        // The file refused the bytes (disk full, for example): later writes come back short.
        writeFailed_ = true;
    }
    // The buffer is emptied in either case; write and acceptsWrites then go by writeFailed_.
    writeLen_ = 0;
    return !writeFailed_;
}

bool zkFileStream::fill() {
    // Resetting first means a failed refill leaves an empty buffer.
    readPos_ = 0;
    readEnd_ = 0;
    ssize_t n;
    do {
        n = ::read(fd_, buffer_.get(), BUFFER_SIZE);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        return false;
    }
    readEnd_ = static_cast<int>(n);
    return true;
}

void zkFileStream::dropReadBuffer() {
    if (readPos_ < readEnd_) {
        lseek(fd_, static_cast<off_t>(pos_), SEEK_SET);
    }
    readPos_ = 0;
    readEnd_ = 0;
}

// [SECTION] Registry

int fileOpen(const std::string& programPath, FileMode mode) {
    std::unique_ptr<zkFileStream> file = zkFileStream::open(hostPath(programPath), mode);
    // 0 when the file cannot be opened or is a folder.
    return file ? streamAdd(std::move(file)) : 0;
}

zkFileStream* fileFind(int handle) {
    return streamFindAs<zkFileStream>(handle);
}

zkFileStream* fileGet(int handle) {
    return &streamRegistry().require<zkFileStream>(handle, "File does not exist");
}

void fileClose(int handle) {
    // fileGet raises "File does not exist" for an unknown handle before anything is taken out.
    fileGet(handle);
    streamTake(handle);
}

void fileCloseAll() {
    streamCloseAllOf<zkFileStream>();
}

int fileCount() {
    return streamCountOf<zkFileStream>();
}
