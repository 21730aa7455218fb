// Objects of custom types: per-type used and free lists threaded through circular sentinels,
// blocks of 512 objects per type, reference counting with reclaim, handles that are never reused
// in a run, and the text form of an object.
#include "langrt/object.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "langrt/error.h"
#include "langrt/string.h"

// Descriptors for the built-in types carry only their type code. codeOf reads that code to choose
// how a field or element is released or printed.
const zkTypeDesc _zkIntType{ZK_TYPE_INT};
const zkTypeDesc _zkFltType{ZK_TYPE_FLOAT};
const zkTypeDesc _zkStrType{ZK_TYPE_STRING};
const zkTypeDesc _zkCStrType{ZK_TYPE_CSTRING};

namespace {

// A type grows by this many objects whenever its free list is empty.
constexpr int BLOCK_OBJECTS = 512;
constexpr int TEXT_DEPTH_LIMIT = 8;

// Counts objects not yet deleted.
int activeObjects = 0;
// Counts objects taken from a free list and not yet reclaimed. A deleted object that is still
// referenced stays in this count.
int unreleasedObjects = 0;
int lastHandle = 0;
std::unordered_map<int32_t, zkObject*> objectsByHandle;
// Stamped into a type's runMark the first time the type is used in a run. It is never 0, because 0
// marks a type unused.
uint32_t currentRun = 1;
std::vector<zkObjType*> knownTypes;  // types that made objects in this run
// The outermost object being printed and the current nesting depth. appendText uses them to cut
// cycles and deep chains.
zkObject* textRoot = nullptr;
int textDepth = 0;

bool isSentinel(const zkObject* o) {
    // Only zkObjTypeInit leaves type null, and only on the two sentinels of a type.
    return o->type == nullptr;
}

bool isLive(const zkObject* o) {
    // _zkObjNew sets fields and _zkObjDelete clears them. A deleted object that is still
    // referenced stays on the used list with null fields.
    return o->fields != nullptr;
}

uint32_t codeOf(const zkTypeDesc* desc) {
    return desc ? desc->code : 0;
}

void unlink(zkObject* o) {
    o->prev->next = o->next;
    o->next->prev = o->prev;
}

void linkBefore(zkObject* o, zkObject* at) {
    o->next = at;
    o->prev = at->prev;
    at->prev->next = o;
    at->prev = o;
}

void reclaim(zkObject* o) {
    unlink(o);
    // The object moves from the used list to the tail of its type's free list.
    linkBefore(o, &o->type->freeList);
    --unreleasedObjects;
}

// Drops one reference; a deleted object whose last reference goes joins its type's free list.
// A count already at 0 is left alone, so an unbalanced release cannot reclaim an object twice.
void dropRef(zkObject* o) {
    if (o->refs <= 0) {
        return;
    }
    if (--o->refs == 0 && !isLive(o)) {
        reclaim(o);
    }
}

// Stores o in the variable with a counted reference, dropping the variable's old one.
void storeCounted(zkObject** var, zkObject* o) {
    // The new object is counted before the old one is dropped, so storing the value a variable
    // already holds never lets its count reach 0.
    if (o) {
        ++o->refs;
    }
    zkObject* old = *var;
    *var = o;
    if (old) {
        dropRef(old);
    }
}

zkObject* nextLive(const zkObject* o) {
    // Deleted objects are skipped. A reclaimed object sits on the free list, where no object has
    // fields, so a walk from it reaches the sentinel and returns null.
    for (zkObject* n = o->next; !isSentinel(n); n = n->next) {
        if (isLive(n)) {
            return n;
        }
    }
    return nullptr;
}

zkObject* prevLive(const zkObject* o) {
    for (zkObject* n = o->prev; !isSentinel(n); n = n->prev) {
        if (isLive(n)) {
            return n;
        }
    }
    return nullptr;
}

void noteType(zkObjType* type) {
    if (type->runMark != currentRun) {
        type->runMark = currentRun;
        knownTypes.push_back(type);
    }
}

// One block of 512 objects, threaded onto the free list in address order.
void growType(zkObjType* type) {
    // Each object is a header followed by its field slots, and the objects are packed back to back
    // in one allocation.
    const size_t size = sizeof(zkObject) + sizeof(zkSlot) * type->fieldCount;
    auto* block = static_cast<unsigned char*>(std::malloc(size * BLOCK_OBJECTS));
    if (!block) {
        throw std::bad_alloc();
    }
    for (int i = 0; i < BLOCK_OBJECTS; ++i) {
        auto* o = reinterpret_cast<zkObject*>(block + size * static_cast<size_t>(i));
        o->fields = nullptr;
        o->type = type;  // never null: a free object must not look like a sentinel
        o->refs = 0;
        o->handle = 0;
        linkBefore(o, &type->freeList);
    }
}

void appendText(std::string& out, zkObject* obj) {
    if (!obj || !isLive(obj)) {
        out += "[NULL]";
        return;
    }
    // A field that leads back to the outermost object prints as [ROOT]. For example, an object
    // with fields 5, "a" and itself prints as [5,"a",[ROOT]].
    if (obj == textRoot) {
        out += "[ROOT]";
        return;
    }
    // Chains deeper than eight levels are cut with "....".
    if (textDepth >= TEXT_DEPTH_LIMIT) {
        out += "....";
        return;
    }
    ++textDepth;
    zkObject* const savedRoot = textRoot;
    // Only the outermost call sets textRoot, and each call restores the saved value on the way
    // out.
    if (!textRoot) {
        textRoot = obj;
    }
    out += '[';
    const zkTypeDesc* const* types = obj->type->fieldTypes();
    for (uint32_t i = 0; i < obj->type->fieldCount; ++i) {
        if (i > 0) {
            out += ',';
        }
        const zkSlot& f = obj->fields[i];
        switch (codeOf(types[i])) {
            case ZK_TYPE_INT: {
                char buf[16];
                out.append(buf, std::to_chars(buf, buf + sizeof buf, f.i).ptr);
                break;
            }
            case ZK_TYPE_FLOAT: {
                char buf[ZK_FLOAT_TEXT_MAX];
                out.append(buf, zkFloatToChars(f.f, buf));
                break;
            }
            case ZK_TYPE_STRING:
                out += '"';
                if (f.s) {
                    out += f.s->text;
                }
                out += '"';
                break;
            case ZK_TYPE_CUSTOM:
                appendText(out, f.o);
                break;
            default:
                out += "???";
                break;
        }
    }
    out += ']';
    --textDepth;
    textRoot = savedRoot;
}

}  // namespace

// [SECTION] Creation and deletion

zkObject* _zkObjNew(zkObjType* type) {
    ZK_ASSERT(type != nullptr && "_zkObjNew needs the type descriptor");
    noteType(type);
    if (type->freeList.next == &type->freeList) {
        growType(type);
    }
    // The head of the free list is the longest-freed object, or the lowest address after a new
    // block.
    zkObject* o = type->freeList.next;
    unlink(o);
    o->type = type;
    // This first reference belongs to the used list and is dropped by _zkObjDelete.
    o->refs = 1;
    o->handle = 0;
    zkSlot* slots = o->slots();
    std::memset(slots, 0, sizeof(zkSlot) * type->fieldCount);
    const zkTypeDesc* const* types = type->fieldTypes();
    for (uint32_t i = 0; i < type->fieldCount; ++i) {
        if (codeOf(types[i]) == ZK_TYPE_VECTOR) {
            slots[i].v = zkSlotsAlloc(reinterpret_cast<const zkVecType*>(types[i])->count);
            // If a vector allocation fails, the vectors already made are freed, the object goes
            // back to the free list with fields still null, and the counters are left unchanged
            // before the error is raised.
            if (!slots[i].v) {
                for (uint32_t k = 0; k < i; ++k) {
                    if (codeOf(types[k]) == ZK_TYPE_VECTOR) {
                        zkSlotsFree(slots[k].v, nullptr);
                    }
                }
                linkBefore(o, &type->freeList);
                o->refs = 0;
                runtimeError("Out of memory");
            }
        }
    }
    // fields is set only after every vector exists, so the object becomes live only once it is
    // complete.
    o->fields = slots;
    linkBefore(o, &type->usedList);
    ++activeObjects;
    ++unreleasedObjects;
    return o;
}

void _zkObjDelete(zkObject* obj) {
    // A null or already deleted object is ignored, so a second delete cannot drop the list's
    // reference twice.
    if (!obj || !isLive(obj)) {
        return;
    }
    zkSlot* fields = obj->fields;
    const zkTypeDesc* const* types = obj->type->fieldTypes();
    for (uint32_t i = 0; i < obj->type->fieldCount; ++i) {
        switch (codeOf(types[i])) {
            case ZK_TYPE_STRING:
                zkStrFree(fields[i].s);
                fields[i].s = nullptr;
                break;
            case ZK_TYPE_CUSTOM:
                if (zkObject* other = fields[i].o) {
                    fields[i].o = nullptr;
                    dropRef(other);
                }
                break;
            case ZK_TYPE_VECTOR:
                zkSlotsFree(fields[i].v, reinterpret_cast<const zkVecType*>(types[i])->elemType);
                fields[i].v = nullptr;
                break;
            default:
                break;
        }
    }
    // The handle mapping is erased, so the handle no longer finds this object and _zkObjToHandle
    // gives 0 for it.
    if (obj->handle != 0) {
        objectsByHandle.erase(obj->handle);
        obj->handle = 0;
    }
    obj->fields = nullptr;
    --activeObjects;
    // The list's reference is dropped. If no variable or field still holds the object, it is
    // reclaimed at once; otherwise it stays on the used list until the last reference goes.
    dropRef(obj);
}

void _zkObjDeleteEach(zkObjType* type) {
    if (!type) {
        return;
    }
    // The next live object is noted before each deletion: a live object keeps the list's
    // reference, so no deletion can move it off the used list.
    zkObject* o = nextLive(&type->usedList);
    while (o) {
        zkObject* const next = nextLive(o);
        _zkObjDelete(o);
        o = next;
    }
}

void _zkObjRelease(zkObject* obj) {
    if (obj) {
        dropRef(obj);
    }
}

void _zkObjStore(zkObject** var, zkObject* obj) {
    storeCounted(var, obj);
}

int _zkObjCompare(zkObject* a, zkObject* b) {
    const zkSlot* fa = a ? a->fields : nullptr;
    const zkSlot* fb = b ? b->fields : nullptr;
    // The fields pointers are compared, not the objects, so a deleted object equals null and any
    // other deleted object. The result is 0 when equal and 1 otherwise.
    return fa == fb ? 0 : 1;
}

// [SECTION] Walking and reordering

zkObject* _zkObjNext(zkObject* obj) {
    return obj ? nextLive(obj) : nullptr;
}

zkObject* _zkObjPrev(zkObject* obj) {
    return obj ? prevLive(obj) : nullptr;
}

zkObject* _zkObjFirst(zkObjType* type) {
    return type ? nextLive(&type->usedList) : nullptr;
}

zkObject* _zkObjLast(zkObjType* type) {
    return type ? prevLive(&type->usedList) : nullptr;
}

// Objects move only within their own type's list: an object of another type in the list would be
// read with the wrong field layout.
zkObject* _zkObjInsBefore(zkObject* a, zkObject* b) {
    // Moving an object before itself would unlink it and then link it against its own stale
    // pointers, so a == b is ignored.
    if (a && b && a != b && a->type == b->type) {
        unlink(a);
        linkBefore(a, b);
    }
    return a;
}

zkObject* _zkObjInsAfter(zkObject* a, zkObject* b) {
    if (a && b && a != b && a->type == b->type) {
        unlink(a);
        // b->next is read after the unlink, so an object that already follows b goes back to the
        // same place. When b is last, the used sentinel puts a at the tail.
        linkBefore(a, b->next);
    }
    return a;
}

int _zkObjEachFirst(zkObject** var, zkObjType* type) {
    zkObject* o = _zkObjFirst(type);
    // The loop variable holds a counted reference. An object deleted in the loop body therefore
    // stays linked, and _zkObjEachNext can continue from it.
    storeCounted(var, o);
    return o ? 1 : 0;
}

int _zkObjEachNext(zkObject** var) {
    zkObject* o = _zkObjNext(*var);
    storeCounted(var, o);
    return o ? 1 : 0;
}

int _zkObjEachFirst2(zkObject** var, zkObjType* type) {
    // These variants store plain pointers and change no counts.
    zkObject* o = _zkObjFirst(type);
    *var = o;
    return o ? 1 : 0;
}

int _zkObjEachNext2(zkObject** var) {
    zkObject* o = _zkObjNext(*var);
    *var = o;
    return o ? 1 : 0;
}

// [SECTION] Text and handles

zkString* _zkObjToStr(zkObject* obj) {
    std::string out;
    appendText(out, obj);
    return zkStrMake(out);
}

int _zkObjToHandle(zkObject* obj) {
    if (!obj || !isLive(obj)) {
        return 0;
    }
    // An object keeps its handle only while the mapping still points at it. Otherwise it gets the
    // next number, so handles start at 1 and none is given twice in a run.
    if (obj->handle != 0) {
        const auto it = objectsByHandle.find(obj->handle);
        if (it != objectsByHandle.end() && it->second == obj) {
            return obj->handle;
        }
    }
    if (lastHandle == INT32_MAX) {
        return 0;  // every handle of this run has been given out
    }
    obj->handle = ++lastHandle;
    objectsByHandle.emplace(obj->handle, obj);
    return obj->handle;
}

zkObject* _zkObjFromHandle(int handle, zkObjType* type) {
    const auto it = objectsByHandle.find(handle);
    // An unknown handle, or a handle of another type's object, finds nothing.
    if (it == objectsByHandle.end() || it->second->type != type) {
        return nullptr;
    }
    return it->second;
}

void _zkNullObjEx() {
    runtimeError("Object does not exist");
}

// [SECTION] Runtime side

zkSlot* zkSlotsAlloc(uint32_t count) {
    // One extra leading slot holds the element count. calloc zeroes every element, and a count of
    // 0 still returns storage.
    auto* head = static_cast<zkSlot*>(std::calloc(static_cast<size_t>(count) + 1, sizeof(zkSlot)));
    if (!head) {
        return nullptr;
    }
    head->bits = count;
    return head + 1;
}

void zkSlotsFreeCode(zkSlot* storage, uint32_t elemCode) {
    if (!storage) {
        return;
    }
    zkSlot* head = storage - 1;
    const uint64_t count = head->bits;
    // String elements are freed and object elements lose one reference. Elements of any other code
    // need nothing before the block is freed.
    if (elemCode == ZK_TYPE_STRING) {
        for (uint64_t i = 0; i < count; ++i) {
            zkStrFree(storage[i].s);
        }
    } else if (elemCode == ZK_TYPE_CUSTOM) {
        for (uint64_t i = 0; i < count; ++i) {
            if (storage[i].o) {
                dropRef(storage[i].o);
            }
        }
    }
    std::free(head);
}

void zkSlotsFree(zkSlot* storage, const zkTypeDesc* elemType) {
    zkSlotsFreeCode(storage, codeOf(elemType));
}

int zkObjActiveCount() {
    return activeObjects;
}

int zkObjUnreleasedCount() {
    return unreleasedObjects;
}

void zkObjReset() {
    objectsByHandle.clear();
    lastHandle = 0;
    activeObjects = 0;
    unreleasedObjects = 0;
    knownTypes.clear();
    // Advancing the run makes every type's runMark stale, so noteType registers each type again.
    if (++currentRun == 0) {
        currentRun = 1;
    }
    textRoot = nullptr;
    textDepth = 0;
}

void zkObjReleaseAll() {
    // Only types noted in this run are visited. Clearing runMark lets the next run note them
    // again.
    for (zkObjType* type : knownTypes) {
        _zkObjDeleteEach(type);
        type->runMark = 0;
    }
    knownTypes.clear();
    objectsByHandle.clear();
}

void zkObjTypeInit(zkObjType* type, uint32_t fieldCount) {
    type->desc.code = ZK_TYPE_CUSTOM;
    type->runMark = 0;
    for (zkObject* s : {&type->usedList, &type->freeList}) {
        s->fields = nullptr;
        s->next = s;
        s->prev = s;
        s->type = nullptr;
        // A count of -1 makes dropRef ignore the sentinels, and null fields keep them from ever
        // counting as live.
        s->refs = -1;
        s->handle = 0;
    }
    type->fieldCount = fieldCount;
    type->reserved = 0;
}

void zkObjTypeRetire(zkObjType* type) {
    _zkObjDeleteEach(type);
    // Removing the type means zkObjReleaseAll never visits it again.
    knownTypes.erase(std::remove(knownTypes.begin(), knownTypes.end(), type), knownTypes.end());
    type->runMark = 0;
}

ZkObjTypeDef::ZkObjTypeDef(std::initializer_list<const zkTypeDesc*> fields)
    : storage_(new uint64_t[sizeof(zkObjType) / 8 + fields.size()]()) {
    zkObjTypeInit(get(), static_cast<uint32_t>(fields.size()));
    auto** types = reinterpret_cast<const zkTypeDesc**>(get() + 1);
    std::copy(fields.begin(), fields.end(), types);
}

ZkObjTypeDef::~ZkObjTypeDef() {
    zkObjTypeRetire(get());
}

void ZkObjTypeDef::setField(uint32_t index, const zkTypeDesc* type) {
    ZK_ASSERT(index < get()->fieldCount && "setField index beyond the type's field count");
    reinterpret_cast<const zkTypeDesc**>(get() + 1)[index] = type;
}
