// Banks: storage in multiples of 16 bytes growing by half, little-endian access at any offset, the
// bank registry and the transfers between banks and streams.
#include "libs/bank.h"

#include <cstdlib>
#include <cstring>

#include "langrt/error.h"
#include "langrt/handle_pool.h"
#include "libs/stream.h"

namespace {

// Rounds up to a multiple of 16: 0 stays 0, 1 and 16 give 16, and 17 gives 32.
int64_t roundUp16(int64_t n) {
    return (n + 15) & ~int64_t{15};
}

// A capacity of 0 gives null without calling calloc, so an empty bank holds no buffer; a failed
// allocation is reported through runtimeError as "Out of memory".
uint8_t* allocateZeroed(int64_t capacity) {
    if (capacity == 0) {
        return nullptr;
    }
    auto* p = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity), 1));
    if (!p) {
        runtimeError("Out of memory");
    }
    return p;
}

void checkSize(int size) {
    if (size < 0) {
        runtimeError("Illegal bank size");
    }
}

HandlePool<zkBank>& registry() {
    static HandlePool<zkBank> banks{HANDLE_BANK};
    return banks;
}

}  // namespace

// [SECTION] zkBank

zkBank::zkBank(int size) {
    checkSize(size);
    capacity_ = roundUp16(size);
    data_ = allocateZeroed(capacity_);
    size_ = size;
}

zkBank::~zkBank() {
    std::free(data_);
}

void zkBank::resize(int size) {
    checkSize(size);
    // Shrinking only lowers size_ and leaves the old bytes in the buffer, which is why growing
    // within capacity zeroes the range from the old size first.
    if (size <= size_) {
        size_ = size;
        return;
    }
    if (size <= capacity_) {
        std::memset(data_ + size_, 0, static_cast<size_t>(size - size_));
        size_ = size;
        return;
    }
    // The new capacity is the larger of 1.5 times the old one and the requested size, rounded to
    // 16. For example, capacity 32 resized to 40 gives 48, while resizing to 100 gives 100 and
    // then 112.
    int64_t capacity = capacity_ * 3 / 2;
    if (capacity < size) {
        capacity = size;
    }
    capacity = roundUp16(capacity);
    uint8_t* grown = allocateZeroed(capacity);  // the bytes past the old size start zero
    // The guard keeps memcpy from being handed a null data_ when the old bank was empty.
    if (size_ > 0) {
        std::memcpy(grown, data_, static_cast<size_t>(size_));
    }
    std::free(data_);
    data_ = grown;
    capacity_ = capacity;
    size_ = size;
}

// The sum is widened to 64 bits so that offset plus count cannot overflow int; offset 2147483647
// with count 4 is rejected. A zero count at offset equal to size passes.
uint8_t* zkBank::range(int offset, int count) {
    if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > size_) {
        runtimeError("Offset out of range");
    }
    return data_ + offset;
}

int zkBank::peekByte(int offset) {
    return *range(offset, 1);
}

int zkBank::peekShort(int offset) {
    const uint8_t* p = range(offset, 2);
    // Builds an unsigned little-endian 16-bit value from 0 to 65535, with no sign extension.
    return p[0] | p[1] << 8;
}

int zkBank::peekInt(int offset) {
    int32_t value;
    // memcpy allows any offset, aligned or not, and reads the bytes in host order, which is
    // little-endian on x86-64.
    std::memcpy(&value, range(offset, 4), 4);
    return value;
}

float zkBank::peekFloat(int offset) {
    float value;
    std::memcpy(&value, range(offset, 4), 4);
    return value;
}

void zkBank::pokeByte(int offset, int value) {
    *range(offset, 1) = static_cast<uint8_t>(value);
}

void zkBank::pokeShort(int offset, int value) {
    uint8_t* p = range(offset, 2);
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void zkBank::pokeInt(int offset, int value) {
    std::memcpy(range(offset, 4), &value, 4);
}

void zkBank::pokeFloat(int offset, float value) {
    std::memcpy(range(offset, 4), &value, 4);
}

// [SECTION] Registry

int bankCreate(int size) {
    return registry().add(std::make_unique<zkBank>(size));
}

void bankFree(int handle) {
    registry().take(handle);
}

zkBank* bankFind(int handle) {
    return registry().get(handle);
}

zkBank* bankGet(int handle) {
    return &registry().require(handle);
}

void bankFreeAll() {
    for (const int handle : registry().handles()) {
        registry().take(handle);
    }
}

int bankCount() {
    return registry().size();
}

// [SECTION] Transfers

void bankCopy(zkBank& src, int srcOffset, zkBank& dest, int destOffset, int count) {
    // Both ranges are checked before any byte moves, so a bad destination copies nothing. memmove
    // handles overlapping ranges within one bank.
    const uint8_t* from = src.range(srcOffset, count);
    uint8_t* to = dest.range(destOffset, count);
    if (count > 0) {
        std::memmove(to, from, static_cast<size_t>(count));
    }
}

int bankReadBytes(zkBank& bank, zkStream& stream, int offset, int count) {
    uint8_t* to = bank.range(offset, count);
    // The range is checked even for a zero count, but the stream is only called when count is
    // positive.
    return count > 0 ? stream.read(to, count) : 0;
}

int bankWriteBytes(zkBank& bank, zkStream& stream, int offset, int count) {
    const uint8_t* from = bank.range(offset, count);
    return count > 0 ? stream.write(from, count) : 0;
}
