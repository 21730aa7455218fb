/*
 * Exercises the runtime's object lists, where each type keeps its objects in a linked list in
 * creation order, and the _zkObj calls move, delete and walk them. Each fixture test starts from
 * langrtReset and ends with langrtRelease, so the counters start from a known state. Deleting an
 * object unlinks it at once, but its memory stays until the last stored reference or loop variable
 * lets go. The active and unreleased counts show these two stages. Further tests cover reuse of
 * freed memory, handles, release of owned fields, the text form and the stats log.
 */
#include "langrt/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "langrt/langrt_state.h"
#include "langrt/string.h"
#include "support/host_fixture.h"

namespace {

// A fresh run of the language runtime for each test, with types that outlive every object.
class Objects : public ::testing::Test {
protected:
    void SetUp() override { langrtReset(); }
    void TearDown() override { langrtRelease(); }

    // Collects a type's list by following _zkObjNext from _zkObjFirst, so a test can compare the
    // whole order in one check.
    std::vector<zkObject*> order(zkObjType* type) {
        std::vector<zkObject*> out;
        for (zkObject* o = _zkObjFirst(type); o; o = _zkObjNext(o)) {
            out.push_back(o);
        }
        return out;
    }

    // Two types with the same single int field but separate lists, used to check that an insert
    // relative to another type's object leaves both lists alone.
    ZkObjTypeDef plain{&_zkIntType};
    ZkObjTypeDef other{&_zkIntType};
};

// Turns an object's text form into a std::string; zkStrTake takes over the runtime string that
// _zkObjToStr returns.
std::string text(zkObject* o) {
    return zkStrTake(_zkObjToStr(o));
}

}  // namespace

TEST_F(Objects, NewAppendsAndWalksInCreationOrder) {
    zkObjType* t = plain.get();
    // A type with no objects yet has an empty list.
    EXPECT_EQ(_zkObjFirst(t), nullptr);
    zkObject* a = _zkObjNew(t);
    zkObject* b = _zkObjNew(t);
    zkObject* c = _zkObjNew(t);
    EXPECT_EQ(_zkObjFirst(t), a);
    EXPECT_EQ(_zkObjLast(t), c);
    EXPECT_EQ(_zkObjNext(a), b);
    EXPECT_EQ(_zkObjPrev(a), nullptr);
    EXPECT_EQ(_zkObjNext(c), nullptr);
    // A new object starts with one reference, and its fields point at its own slot storage and
    // start at zero.
    EXPECT_EQ(a->refs, 1);
    EXPECT_EQ(a->fields, a->slots());
    EXPECT_EQ(a->fields[0].i, 0);
}

TEST_F(Objects, InsertsReorderTheList) {
    zkObjType* t = plain.get();
    zkObject* a = _zkObjNew(t);
    zkObject* b = _zkObjNew(t);
    zkObject* c = _zkObjNew(t);
    // Moving c before a returns the moved object and gives c, a, b.
    EXPECT_EQ(_zkObjInsBefore(c, a), c);
    EXPECT_EQ(order(t), (std::vector<zkObject*>{c, a, b}));
    // Inserting an object before or after itself leaves the order unchanged.
    _zkObjInsBefore(a, a);
    _zkObjInsAfter(b, b);
    EXPECT_EQ(order(t), (std::vector<zkObject*>{c, a, b}));
    // Moving c after b gives a, b, c.
    _zkObjInsAfter(c, b);
    EXPECT_EQ(order(t), (std::vector<zkObject*>{a, b, c}));
    _zkObjDelete(b);
    // With b gone, moving a after c leaves c, a, and a becomes the last.
    _zkObjInsAfter(a, c);
    EXPECT_EQ(order(t), (std::vector<zkObject*>{c, a}));
    EXPECT_EQ(_zkObjLast(t), a);
}

TEST_F(Objects, InsertRelativeToAnotherTypeChangesNothing) {
    zkObject* a = _zkObjNew(plain.get());
    zkObject* x = _zkObjNew(other.get());
    // a and x belong to different types, so the call returns a and both lists keep their single
    // object.
    EXPECT_EQ(_zkObjInsBefore(a, x), a);
    EXPECT_EQ(order(plain.get()), (std::vector<zkObject*>{a}));
    EXPECT_EQ(order(other.get()), (std::vector<zkObject*>{x}));
}

TEST_F(Objects, DeleteWhileReferencedKeepsMemoryUntilTheLastReference) {
    zkObjType* t = plain.get();
    zkObject* a = _zkObjNew(t);
    zkObject* b = _zkObjNew(t);
    zkObject* c = _zkObjNew(t);
    zkObject* v = nullptr;
    // Storing b into v adds a reference, so b holds 2: the one it was created with and v's.
    _zkObjStore(&v, b);
    EXPECT_EQ(b->refs, 2);
    // Deletion unlinks b at once, so a's next is c, but v's reference keeps b's memory.
    _zkObjDelete(b);
    EXPECT_EQ(_zkObjNext(a), c);
    // A deleted object compares equal to null, while a and c are distinct live objects and differ.
    EXPECT_EQ(_zkObjCompare(v, nullptr), 0);
    EXPECT_NE(_zkObjCompare(a, c), 0);
    EXPECT_EQ(_zkObjCompare(a, a), 0);
    // Two objects are still listed (a and c), while three have memory not yet reclaimed (a, b and
    // c).
    EXPECT_EQ(zkObjActiveCount(), 2);
    EXPECT_EQ(zkObjUnreleasedCount(), 3);

    // Not reused while v holds it.
    zkObject* d = _zkObjNew(t);
    EXPECT_NE(d, b);
    // d has only its creation reference, so deleting it reclaims it at once, as the unreleased
    // count below shows.
    _zkObjDelete(d);

    // Dropping v's reference reclaims b, so unreleased falls to 2 while active stays at 2.
    _zkObjStore(&v, nullptr);
    EXPECT_EQ(zkObjActiveCount(), 2);
    EXPECT_EQ(zkObjUnreleasedCount(), 2);
    _zkObjDelete(b);  // already deleted: nothing
    EXPECT_EQ(zkObjActiveCount(), 2);
}

TEST_F(Objects, ReclaimedObjectsAreReusedInsteadOfNewBlocks) {
    zkObjType* t = plain.get();
    std::vector<zkObject*> made;
    for (int i = 0; i < 512; ++i) {
        made.push_back(_zkObjNew(t));
    }
    // made[7] holds only its creation reference, so deleting it reclaims it and frees its memory
    // for reuse.
    _zkObjDelete(made[7]);
    zkObject* again = _zkObjNew(t);  // the block is full: the free list holds only made[7]
    EXPECT_EQ(again, made[7]);
    // The reused object is appended at the end of the list like any new one, not put back in its
    // old place.
    EXPECT_EQ(_zkObjLast(t), again);
}

TEST_F(Objects, EachFirstCountsReferencesAndEach2DoesNot) {
    zkObjType* t = plain.get();
    zkObject* a = _zkObjNew(t);
    zkObject* b = _zkObjNew(t);
    zkObject* v = nullptr;
    // EachFirst puts the first object in v and returns 1; v's hold counts as a reference, so a
    // goes to 2.
    ASSERT_EQ(_zkObjEachFirst(&v, t), 1);
    EXPECT_EQ(v, a);
    EXPECT_EQ(a->refs, 2);
    // Moving on releases a and references b, so an object carries the extra reference only while
    // it is the loop variable.
    ASSERT_EQ(_zkObjEachNext(&v), 1);
    EXPECT_EQ(v, b);
    EXPECT_EQ(a->refs, 1);
    EXPECT_EQ(b->refs, 2);
    // Past the end, EachNext returns 0, clears v and drops its reference.
    EXPECT_EQ(_zkObjEachNext(&v), 0);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(b->refs, 1);

    zkObject* w = nullptr;
    // The 2 variants walk the same list without touching reference counts.
    ASSERT_EQ(_zkObjEachFirst2(&w, t), 1);
    EXPECT_EQ(a->refs, 1);
    ASSERT_EQ(_zkObjEachNext2(&w), 1);
    EXPECT_EQ(w, b);
    EXPECT_EQ(_zkObjEachNext2(&w), 0);
    // After every object is deleted, both forms of the first step return 0 for the empty list.
    _zkObjDeleteEach(t);
    EXPECT_EQ(_zkObjEachFirst2(&w, t), 0);
    EXPECT_EQ(_zkObjEachFirst(&w, t), 0);
}

TEST_F(Objects, DeletingTheCurrentObjectInsideEachLoopContinues) {
    zkObjType* t = plain.get();
    for (int i = 0; i < 4; ++i) {
        // Field 0 records the creation index, so the visit order can be checked.
        _zkObjNew(t)->fields[0].i = i;
    }
    std::vector<int> seen;
    zkObject* v = nullptr;
    for (int more = _zkObjEachFirst(&v, t); more; more = _zkObjEachNext(&v)) {
        seen.push_back(v->fields[0].i);
        // Deleting the current object is allowed: v's reference keeps its memory until EachNext
        // moves on, the walk still reaches all four in order, and nothing is left active or
        // unreleased.
        _zkObjDelete(v);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(zkObjActiveCount(), 0);
    EXPECT_EQ(zkObjUnreleasedCount(), 0);
}

TEST_F(Objects, DeleteEachVisitsEveryObjectOnceEvenWhenDeletionsReclaimOthers) {
    // Field 1 is a reference to the type being defined, so it starts as nullptr and is filled in
    // once get() has made the type.
    ZkObjTypeDef linked{&_zkIntType, nullptr};
    zkObjType* t = linked.get();
    linked.setField(1, &t->desc);
    zkObject* a = _zkObjNew(t);
    zkObject* b = _zkObjNew(t);
    _zkObjNew(t);
    _zkObjStore(&a->fields[1].o, b);  // a refers to b
    _zkObjDelete(b);                  // b lives on through a's field only
    EXPECT_EQ(zkObjActiveCount(), 2);
    _zkObjDeleteEach(t);  // deleting a reclaims b, which follows a in the list
    // Every object is reclaimed, including b, which was reachable only through a, and the list
    // ends empty.
    EXPECT_EQ(zkObjActiveCount(), 0);
    EXPECT_EQ(zkObjUnreleasedCount(), 0);
    EXPECT_EQ(_zkObjFirst(t), nullptr);
}

TEST_F(Objects, DeleteReleasesStringsReferencesAndVectors) {
    // A vector of 3 string elements.
    static const zkVecType strVec{{ZK_TYPE_VECTOR}, 3, &_zkStrType};
    // Fields: a string, a reference to a plain object, and the 3-string vector.
    ZkObjTypeDef holder{&_zkStrType, &plain.get()->desc, &strVec.desc};
    zkObjType* t = holder.get();
    const int strings = zkStrActiveCount();
    zkObject* o = _zkObjNew(t);
    zkObject* target = _zkObjNew(plain.get());
    _zkStrStore(&o->fields[0].s, zkStrMake("field"));
    _zkObjStore(&o->fields[1].o, target);
    // The new object comes with its vector already allocated, and element 2 is still null.
    ASSERT_NE(o->fields[2].v, nullptr);
    EXPECT_EQ(o->fields[2].v[2].s, nullptr);
    _zkStrStore(&o->fields[2].v[0].s, zkStrMake("elem"));
    _zkStrStore(&o->fields[2].v[2].s, zkStrMake("elem"));
    EXPECT_EQ(target->refs, 2);
    // Deleting o releases its string field, both vector strings and its reference to target, which
    // brings both counts back.
    _zkObjDelete(o);
    EXPECT_EQ(zkStrActiveCount(), strings);
    EXPECT_EQ(target->refs, 1);
}

TEST_F(Objects, HandlesAreStableAndNeverReused) {
    zkObjType* t = plain.get();
    zkObject* a = _zkObjNew(t);
    zkObject* b = _zkObjNew(t);
    // Handle 0 stands for null; the first object asked for a handle gets 1 and keeps it.
    EXPECT_EQ(_zkObjToHandle(nullptr), 0);
    const int ha = _zkObjToHandle(a);
    EXPECT_EQ(ha, 1);
    EXPECT_EQ(_zkObjToHandle(a), ha);
    EXPECT_EQ(_zkObjFromHandle(ha, t), a);
    // A handle resolves only for the type it belongs to.
    EXPECT_EQ(_zkObjFromHandle(ha, other.get()), nullptr);
    _zkObjDelete(a);
    // After deletion the handle no longer resolves.
    EXPECT_EQ(_zkObjFromHandle(ha, t), nullptr);
    EXPECT_EQ(_zkObjToHandle(a), 0);
    EXPECT_EQ(_zkObjToHandle(b), 2);
    zkObject* c = _zkObjNew(t);  // may reuse a's memory, never its handle
    // Handles come from a counter: b got 2 and c gets 3, not a's retired 1.
    EXPECT_EQ(_zkObjToHandle(c), 3);
    // Zero, negative, not-yet-issued and huge values all resolve to null.
    for (const int forged : {0, -1, 4, 1 << 30}) {
        EXPECT_EQ(_zkObjFromHandle(forged, t), nullptr);
    }
}

TEST_F(Objects, TextForm) {
    // Fields: int, float, two strings, a self reference set below, and a C-string field.
    ZkObjTypeDef rec{&_zkIntType, &_zkFltType, &_zkStrType, &_zkStrType, nullptr, &_zkCStrType};
    zkObjType* t = rec.get();
    rec.setField(4, &t->desc);
    zkObject* o = _zkObjNew(t);
    o->fields[0].i = 7;
    o->fields[1].f = 2.5f;
    _zkStrStore(&o->fields[2].s, zkStrMake("hi"));
    EXPECT_EQ(text(o), "[7,2.5,\"hi\",\"\",[NULL],???]");
    _zkObjStore(&o->fields[4].o, o);
    // A reference back to the object being printed shows as [ROOT] instead of recursing.
    EXPECT_EQ(text(o), "[7,2.5,\"hi\",\"\",[ROOT],???]");
    EXPECT_EQ(text(nullptr), "[NULL]");

    // A chain of ten: the text stops at depth 8.
    ZkObjTypeDef node{&_zkIntType, nullptr};
    node.setField(1, &node.get()->desc);
    zkObject* head = _zkObjNew(node.get());
    zkObject* tail = head;
    for (int i = 1; i < 10; ++i) {
        zkObject* n = _zkObjNew(node.get());
        n->fields[0].i = i;
        _zkObjStore(&tail->fields[1].o, n);
        tail = n;
    }
    // Objects 0 to 7 are printed in full, and the reference at the eighth level prints as .... in
    // place of the rest of the chain.
    EXPECT_EQ(text(head), "[0,[1,[2,[3,[4,[5,[6,[7,....]]]]]]]]");
    _zkObjDelete(o);
    // o's self reference keeps its memory after deletion, so it can still be passed in, and a
    // deleted object prints like null.
    EXPECT_EQ(text(o), "[NULL]");
}

TEST_F(Objects, ReleaseAllDeletesLiveObjectsAndTheirStrings) {
    ZkObjTypeDef withString{&_zkStrType};
    zkObject* o = _zkObjNew(withString.get());
    _zkStrStore(&o->fields[0].s, zkStrMake("kept until the end"));
    // Called before TearDown's own release, to check that live objects and their strings are freed
    // without any delete.
    langrtRelease();
    EXPECT_EQ(zkObjActiveCount(), 0);
    EXPECT_EQ(zkStrActiveCount(), 0);
    EXPECT_EQ(_zkObjFirst(withString.get()), nullptr);
}

TEST(ObjectErrors, NullObjectRaises) {
    EXPECT_RUNTIME_ERROR(_zkNullObjEx(), "Object does not exist");
}

class ObjectStats : public HostFixture {};

TEST_F(ObjectStats, RuntimeStatsLogsTheThreeCounters) {
    // Starts the runtime from a clean state, so the logged counts reflect only this test.
    langrtReset();
    {
        ZkObjTypeDef t{&_zkIntType};
        zkObject* a = _zkObjNew(t.get());
        _zkObjNew(t.get());
        zkObject* v = nullptr;
        _zkObjStore(&v, a);
        // a stays in memory through v after deletion, so there is 1 active object (the second) and
        // 2 unreleased ones.
        _zkObjDelete(a);
        ZkStr s("one live string");
        // Logs the three counters while the string and v are still alive.
        langrtLogStats();
        // Dropping v before leaving the scope reclaims a ahead of the release at the end.
        _zkObjStore(&v, nullptr);
    }
    ASSERT_EQ(debugger.logs.size(), 3u);
    EXPECT_EQ(debugger.logs[0], "Active strings :1");
    EXPECT_EQ(debugger.logs[1], "Active objects :1");
    EXPECT_EQ(debugger.logs[2], "Unreleased objs:2");
    langrtRelease();
}
