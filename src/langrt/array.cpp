// Arrays and vectors over the runtime's slot storage, the sequential reader of data statements, and
// the integer and float helpers.
#include "langrt/array.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "langrt/error.h"
#include "langrt/string.h"

namespace {

// Data table entry tags. takeEntry accepts only 1, 2 and 4, so any other nonzero tag raises "Bad
// data type".
enum : uint32_t { DATA_END = 0, DATA_INT = 1, DATA_FLOAT = 2, DATA_TEXT = 4 };

// The next data table entry to read. It is null until _zkRestore sets it and again after
// zkDataReset, and a read while it is null raises "Out of data".
const uint32_t* readPos = nullptr;

struct DataEntry {
    uint32_t tag;
    uint32_t value;
};

// The entry at the read position, checked; advances past it.
DataEntry takeEntry() {
    // The position does not advance at the end tag, so every later read raises "Out of data" again
    // until a restore moves it.
    if (!readPos || readPos[0] == DATA_END) {
        runtimeError("Out of data");
    }
    const DataEntry e{readPos[0], readPos[1]};
    if (e.tag != DATA_INT && e.tag != DATA_FLOAT && e.tag != DATA_TEXT) {
        runtimeError("Bad data type");
    }
    // Two u32 words make one 8-byte entry, the tag and then the value.
    readPos += 2;
    return e;
}

float bitsToFloat(uint32_t bits) {
    float f;
    // Copying the bits, rather than casting the pointer, keeps the reinterpretation defined
    // behaviour.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

const char* entryText(uint32_t value) {
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(value));
    // A zero value is read as an empty text, not as a null pointer.
    return text ? text : "";
}

}  // namespace

// [SECTION] Arrays and vectors

void _zkDimArray(zkArray* array) {
    if (array->data) {
        _zkUndimArray(array);  // compiled code undims first; this keeps a stray Dim from leaking
    }
    uint32_t* dims = array->dims();
    int64_t product = 1;
    for (uint32_t k = 0; k < array->dimCount; ++k) {
        // dims hold highest indexes as signed values, so the size is the index plus 1. An index of
        // -1 gives an empty dimension, and anything lower gives a negative size and the bounds
        // error.
        const int64_t size = static_cast<int64_t>(static_cast<int32_t>(dims[k])) + 1;
        if (size < 0) {
            runtimeError("Array index out of bounds");
        }
        product *= size;
        // The product is checked after every factor, so it never leaves int64: each factor is at
        // most 2^31.
        if (product > INT32_MAX) {
            runtimeError("Out of memory");
        }
    }
    zkSlot* data = zkSlotsAlloc(static_cast<uint32_t>(product));
    if (!data) {
        runtimeError("Out of memory");
    }
    // The second pass replaces the highest indexes with running products. For example, highest
    // indexes 2 and 3 give sizes 3 and 4, dims become 3 and 12, and the array gets 12 zeroed
    // slots.
    product = 1;
    for (uint32_t k = 0; k < array->dimCount; ++k) {
        product *= static_cast<int64_t>(static_cast<int32_t>(dims[k])) + 1;
        dims[k] = static_cast<uint32_t>(product);
    }
    array->data = data;
}

void _zkUndimArray(zkArray* array) {
    if (!array->data) {
        return;
    }
    zkSlot* data = array->data;
    // data is cleared before the elements are released, so the array already reads as not
    // dimensioned while that happens.
    array->data = nullptr;
    zkSlotsFreeCode(data, array->elemType);
}

void _zkArrayBoundsEx() {
    runtimeError("Array index out of bounds");
}

zkSlot* _zkVecAlloc(const zkVecType* type) {
    zkSlot* storage = zkSlotsAlloc(type->count);
    if (!storage) {
        runtimeError("Out of memory");
    }
    return storage;
}

void _zkVecFree(zkSlot* storage, const zkVecType* type) {
    // Without a vector type no elements are released, only the storage.
    zkSlotsFree(storage, type ? type->elemType : nullptr);
}

void _zkVecBoundsEx() {
    runtimeError("Zarnik array index out of bounds");
}

// [SECTION] Data statements

void _zkRestore(const void* position) {
    readPos = static_cast<const uint32_t*>(position);
}

int _zkReadInt() {
    const DataEntry e = takeEntry();
    switch (e.tag) {
        case DATA_INT:
            return static_cast<int32_t>(e.value);
        case DATA_FLOAT:
            // Truncates toward zero, so 2.7 reads as 2 and -2.7 as -2. A value out of int range
            // reads as INT_MIN.
            return zkTruncToInt(bitsToFloat(e.value));
        default:
            return zkTextToInt(entryText(e.value));
    }
}

float _zkReadFloat() {
    const DataEntry e = takeEntry();
    switch (e.tag) {
        case DATA_INT:
            return static_cast<float>(static_cast<int32_t>(e.value));
        case DATA_FLOAT:
            return bitsToFloat(e.value);
        default:
            return zkTextToFloat(entryText(e.value));
    }
}

zkString* _zkReadStr() {
    const DataEntry e = takeEntry();
    switch (e.tag) {
        case DATA_INT:
            return zkStrMakeInt(static_cast<int32_t>(e.value));
        case DATA_FLOAT:
            return zkStrMakeFloat(bitsToFloat(e.value));
        default:
            return zkStrMake(entryText(e.value));
    }
}

void zkDataReset() {
    readPos = nullptr;
}

// [SECTION] Numeric helpers

int _zkAbs(int value) {
    // INT_MIN has no positive counterpart in int, so it comes back unchanged.
    return value == INT_MIN ? value : (value < 0 ? -value : value);
}

int _zkSgn(int value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

int _zkMod(int a, int b) {
    if (b == 0) {
        runtimeError("Integer divide by zero");
    }
    // INT_MIN % -1 is undefined in C++, so it is raised before the % runs. Otherwise the sign
    // follows a: -7 mod 3 gives -1.
    if (a == INT_MIN && b == -1) {
        runtimeError("Unknown runtime exception");
    }
    return a % b;
}

float _zkFAbs(float value) {
    // -0.0 and NaN both fail the test and come back unchanged.
    return value < 0.0f ? -value : value;
}

float _zkFSgn(float value) {
    // NaN fails both comparisons and gives 0.
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

float _zkFMod(float a, float b) {
    return std::fmod(a, b);
}

float _zkFPow(float a, float b) {
    return std::pow(a, b);
}

int zkTruncToInt(float value) {
    // The test is a negated range check, so NaN, for which every comparison is false, also returns
    // INT_MIN. For example, 3e9 gives INT_MIN.
    if (!(value > -2147483649.0f && value < 2147483648.0f)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
