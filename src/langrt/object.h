// Custom types and their objects: the type and vector descriptors that compiled code lays out, the
// object header, the 20 object routines, the integer handles of objects and the C++ helper that
// builds a type descriptor at run time.
//
// Layout on x86-64 (what a code generator must emit; all offsets in bytes, little-endian):
//   every descriptor starts with its u32 type code: 1 int, 2 float, 3 string, 4 C string,
//   5 custom type, 6 vector. _zkIntType, _zkFltType, _zkStrType, _zkCStrType are such words.
//   zkObjType  (8-aligned, 96 + 8 × field count):
//     0 u32 code = 5 | 4 u32 runtime-private, 0 in a fresh module | 8 used-list sentinel (zkObject)
//     48 free-list sentinel (zkObject) | 88 u32 field count | 92 u32 reserved, 0
//     96 field count × 8-byte descriptor pointers
//   a sentinel (zkObject, 40 bytes): fields 0, next and prev = address of the sentinel itself,
//     type 0, refs -1, the word at 36 = 0.
//   zkVecType  (16 bytes): 0 u32 code = 6 | 4 u32 element count | 8 element descriptor pointer
//   zkObject   (made by the runtime, 40 + 8 × field count):
//     0 fields pointer | 8 next | 16 prev | 24 type | 32 i32 refs | 36 i32 runtime-private
//     (the object's handle) | 40 field slots
//   a slot (fields, vector elements, array elements) is 8 bytes: an int or the float's bits in
//     the low 4 bytes, or a zkString*, zkObject* or vector storage pointer in all 8.
// Descriptor pointers in module data are written by 32-bit absolute fixups into 8-byte fields
// whose high 4 bytes are 0: images and the runtime's data live below 4 GB. Objects, strings and
// storage come from the heap and may live anywhere, hence the 8-byte slots.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

struct zkString;
struct zkObject;
struct zkObjType;

enum : uint32_t {
    ZK_TYPE_INT = 1,
    ZK_TYPE_FLOAT = 2,
    ZK_TYPE_STRING = 3,
    ZK_TYPE_CSTRING = 4,
    ZK_TYPE_CUSTOM = 5,
    ZK_TYPE_VECTOR = 6,
};

// The common start of every type descriptor.
struct zkTypeDesc {
    uint32_t code;
};

// One field, vector element or array element.
union zkSlot {
    int32_t i;
    float f;
    zkString* s;
    zkObject* o;
    zkSlot* v;  // vector storage
    uint64_t bits;
};
static_assert(sizeof(zkSlot) == 8);

struct zkObject {
    zkSlot* fields;  // the slots after this header; null once deleted (null for a sentinel)
    zkObject* next;  // next in the type's used or free list
    zkObject* prev;
    zkObjType* type;  // null marks a list sentinel
    int32_t refs;     // the list's reference plus one per variable, field or element holding it
    int32_t handle;   // 0 until _zkObjToHandle assigns one; runtime-private

    zkSlot* slots() { return reinterpret_cast<zkSlot*>(this + 1); }
};
static_assert(sizeof(zkObject) == 40);

struct zkObjType {
    zkTypeDesc desc;    // code 5
    uint32_t runMark;   // the run in which the runtime last saw this type; runtime-private
    zkObject usedList;  // sentinel of the used list
    zkObject freeList;  // sentinel of the free list
    uint32_t fieldCount;
    uint32_t reserved;

    const zkTypeDesc* const* fieldTypes() const { return reinterpret_cast<const zkTypeDesc* const*>(this + 1); }
};
static_assert(sizeof(zkObjType) == 96);

struct zkVecType {
    zkTypeDesc desc;  // code 6
    uint32_t count;   // element count
    const zkTypeDesc* elemType;
};
static_assert(sizeof(zkVecType) == 16);

// The runtime's descriptors for the four basic type codes (registered as data objects).
extern const zkTypeDesc _zkIntType;
extern const zkTypeDesc _zkFltType;
extern const zkTypeDesc _zkStrType;
extern const zkTypeDesc _zkCStrType;

// [SECTION] Language-support routines (registered by the langrt group)
zkObject* _zkObjNew(zkObjType* type);             // refs 1, appended to the used list
void _zkObjDelete(zkObject* obj);                 // null or deleted: nothing
void _zkObjDeleteEach(zkObjType* type);           // every live object, front to back
void _zkObjRelease(zkObject* obj);                // drops one reference; null ignored
void _zkObjStore(zkObject** var, zkObject* obj);  // adds a reference to obj, drops the old one
int _zkObjCompare(zkObject* a, zkObject* b);      // 0 when the same live object, or both null/deleted
zkObject* _zkObjNext(zkObject* obj);              // the next live object or null
zkObject* _zkObjPrev(zkObject* obj);
zkObject* _zkObjFirst(zkObjType* type);
zkObject* _zkObjLast(zkObjType* type);
zkObject* _zkObjInsBefore(zkObject* a, zkObject* b);   // moves a before b; returns a
zkObject* _zkObjInsAfter(zkObject* a, zkObject* b);    // moves a after b; returns a
int _zkObjEachFirst(zkObject** var, zkObjType* type);  // 1 and a counted reference, or 0 and null
int _zkObjEachNext(zkObject** var);
int _zkObjEachFirst2(zkObject** var, zkObjType* type);  // as EachFirst without reference counting
int _zkObjEachNext2(zkObject** var);
zkString* _zkObjToStr(zkObject* obj);                     // "[7,2.5,\"hi\",\"\",[NULL]]"
int _zkObjToHandle(zkObject* obj);                        // 0 for null or deleted; never reused in a run
zkObject* _zkObjFromHandle(int handle, zkObjType* type);  // null unless live and of that type
[[noreturn]] void _zkNullObjEx();                         // "Object does not exist"

// [SECTION] Runtime side
// Zero-filled storage for count slots (vectors and arrays); null if the memory is not available.
// The storage remembers its count, so releasing it never trusts a descriptor.
zkSlot* zkSlotsAlloc(uint32_t count);
// Releases the strings or drops the object references held by the elements, then frees.
void zkSlotsFree(zkSlot* storage, const zkTypeDesc* elemType);
// As zkSlotsFree for storage whose element type is given as a code (arrays).
void zkSlotsFreeCode(zkSlot* storage, uint32_t elemCode);

int zkObjActiveCount();      // created and not yet deleted
int zkObjUnreleasedCount();  // created and not yet reclaimed

// Basic group create: empties the handle map and zeroes the handle counter and both counters.
void zkObjReset();
// Basic group destroy: deletes every live object of every type used in this run (releasing the
// strings and references they hold) and empties the handle map.
void zkObjReleaseAll();
// Fills a descriptor for fieldCount fields: code 5, both sentinels empty. Field types are the
// caller's to fill.
void zkObjTypeInit(zkObjType* type, uint32_t fieldCount);
// Deletes the type's live objects and makes the runtime forget the type (before its descriptor's
// memory goes away). The objects' memory is kept, as always.
void zkObjTypeRetire(zkObjType* type);

// A custom type described at run time, for C++ callers and tests. The descriptor lives as long as
// this object; every object of the type must be dropped before it goes.
class ZkObjTypeDef {
public:
    explicit ZkObjTypeDef(std::initializer_list<const zkTypeDesc*> fields);
    ~ZkObjTypeDef();
    ZkObjTypeDef(const ZkObjTypeDef&) = delete;
    ZkObjTypeDef& operator=(const ZkObjTypeDef&) = delete;

    zkObjType* get() const { return reinterpret_cast<zkObjType*>(storage_.get()); }
    // Sets a field's type after construction (a field of the type itself, for example).
    void setField(uint32_t index, const zkTypeDesc* type);

private:
    std::unique_ptr<uint64_t[]> storage_;
};
