// Fuzz target: the stream byte formats over arbitrary bytes. The first byte of each step picks a read
// (string, line, integer, float, byte, short) or a copy into a sink with some buffer size; the reads
// take their data from the rest of the input through a memory stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "langrt/error.h"
#include "libs/stream.h"

namespace {

class MemoryStream : public zkStream {
public:
    MemoryStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int read(void* buffer, int count) override {
        const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), size_ - pos_);
        std::memcpy(buffer, data_ + pos_, n);
        pos_ += n;
        return static_cast<int>(n);
    }
    int write(const void*, int count) override { return count; }
    int avail() override { return static_cast<int>(std::min<size_t>(size_ - pos_, 1 << 30)); }
    int end() override { return pos_ >= size_ ? 1 : 0; }
    uint8_t nextOp() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

class Sink : public zkStream {
public:
    int read(void*, int) override { return 0; }
    int write(const void*, int count) override { return count; }
    int avail() override { return 0; }
    int end() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream in(data, size);
    Sink sink;
    while (!in.end()) {
        const uint8_t op = in.nextOp();
        switch (op % 7) {
        case 0:
            streamReadString(in);
            break;
        case 1:
            streamReadLine(in);
            break;
        case 2:
            streamReadInt(in);
            break;
        case 3:
            streamReadFloat(in);
            break;
        case 4:
            streamReadByte(in);
            break;
        case 5:
            streamReadShort(in);
            break;
        default:
            try {
                streamCopy(in, sink, (op >> 3) * 1000 - 1);
            } catch (const zkEx&) {
                // "Illegal buffer size"
            }
        }
    }
    return 0;
}
