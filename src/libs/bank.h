// zkBank: a resizable block of zero-initialised bytes that a program addresses by offset, and the
// bank registry of the bank group. Every access is checked against the bank's size in every build:
// an offset outside it raises "Offset out of range" and never touches other memory.
#pragma once

#include <cstdint>

class zkStream;

class zkBank {
public:
    // A bank of size bytes, all zero. Raises "Illegal bank size" for a negative size.
    explicit zkBank(int size);
    ~zkBank();
    zkBank(const zkBank&) = delete;
    zkBank& operator=(const zkBank&) = delete;

    int size() const { return size_; }
    int64_t capacity() const { return capacity_; }  // a multiple of 16, at least the size
    uint8_t* data() { return data_; }               // null while the capacity is 0

    // Shrinking keeps the storage; growing within the capacity zeroes the regained bytes; growing
    // beyond it reallocates to max(capacity * 3 / 2, size) rounded up to 16. Raises "Illegal bank
    // size" for a negative size.
    void resize(int size);

    // The address of count bytes at offset, after checking that they lie inside the size
    // (count 0 allows offsets 0..size); raises "Offset out of range".
    uint8_t* range(int offset, int count);

    int peekByte(int offset);
    int peekShort(int offset);
    int peekInt(int offset);
    float peekFloat(int offset);
    void pokeByte(int offset, int value);
    void pokeShort(int offset, int value);
    void pokeInt(int offset, int value);
    void pokeFloat(int offset, float value);

private:
    uint8_t* data_ = nullptr;
    int size_ = 0;
    int64_t capacity_ = 0;
};

// [SECTION] Registry
int bankCreate(int size);      // a new registered bank; its handle
void bankFree(int handle);     // unknown handles are ignored
zkBank* bankFind(int handle);  // the live bank of a handle, or null
zkBank* bankGet(int handle);   // as bankFind; raises "zkBank does not exist" when unknown
void bankFreeAll();            // group destroy
int bankCount();

// [SECTION] Transfers (ranges checked as for range())
// Copies count bytes; overlapping ranges copy as if through a temporary buffer.
void bankCopy(zkBank& src, int srcOffset, zkBank& dest, int destOffset, int count);
int bankReadBytes(zkBank& bank, zkStream& stream, int offset, int count);   // bytes read
int bankWriteBytes(zkBank& bank, zkStream& stream, int offset, int count);  // bytes written
