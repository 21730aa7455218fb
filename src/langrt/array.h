// Dimensioned arrays, vectors, data statements and the numeric helpers that compiled code calls
// instead of inlining.
//
// Layout on x86-64 (see langrt/object.h for slots and descriptors):
//   zkArray (8-aligned, 16 + 4 × dimension count):
//     0 data pointer (null until dimensioned) | 8 u32 element type code (1, 2, 3 or 5)
//     12 u32 dimension count n | 16 n × u32 highest indexes, running products once dimensioned
//   elements are 8-byte slots: the element (i0 … in-1) is slot i0 + i1 × p0 + … + in-1 × pn-2.
//   Vector storage is count 8-byte slots.
//   Data table: 8-byte entries, u32 tag (0 end, 1 int, 2 float bits, 4 text) and u32 value; a text
//   value is the 32-bit address of a NUL-terminated text in the image (below 4 GB).
#pragma once

#include <cstdint>

#include "langrt/object.h"

struct zkArray {
    zkSlot* data;       // null when not dimensioned
    uint32_t elemType;  // type code of the elements
    uint32_t dimCount;

    uint32_t* dims() { return reinterpret_cast<uint32_t*>(this + 1); }
};
static_assert(sizeof(zkArray) == 16);

// [SECTION] Language-support routines (registered by the langrt group)
void _zkDimArray(zkArray* array);      // sizes → running products; zero-filled storage
void _zkUndimArray(zkArray* array);    // releases the elements and the storage
[[noreturn]] void _zkArrayBoundsEx();  // "Array index out of bounds"
zkSlot* _zkVecAlloc(const zkVecType* type);
void _zkVecFree(zkSlot* storage, const zkVecType* type);
[[noreturn]] void _zkVecBoundsEx();     // "Zarnik array index out of bounds"
void _zkRestore(const void* position);  // sets the data read position
int _zkReadInt();                       // "Out of data" at the end, "Bad data type" for tags 3, 5…
float _zkReadFloat();
zkString* _zkReadStr();
int _zkAbs(int value);
int _zkSgn(int value);
int _zkMod(int a, int b);  // "Integer divide by zero"; INT_MIN % -1 "Unknown runtime exception"
float _zkFAbs(float value);
float _zkFSgn(float value);
float _zkFMod(float a, float b);
float _zkFPow(float a, float b);

// Truncates toward zero as the processor does: NaN and values out of range give INT_MIN.
int zkTruncToInt(float value);

// Basic group create: forgets the data read position.
void zkDataReset();
