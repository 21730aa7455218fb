// Command groups: each registers its names through registerSymbol and, except langrt, has a create
// and a destroy operation called by the run in a fixed order.
#pragma once

using RegisterSymbolFn = void (*)(const char* name, void* address);

struct LibraryGroup {
    const char* name;                // "basic", "math", ...
    void (*link)(RegisterSymbolFn);  // registers every name of the group, in order
    bool (*create)();                // null for langrt
    void (*destroy)();               // null for langrt
    const char* failureMessage;      // "basic_create failed"; null when creation cannot fail
};

// The fourteen groups in registration order (basic, langrt, math, string, stream, sockets,
// filesystem, bank, graphics, input, audio, multiplay, zarnik3d, userlibs). Creation follows the
// same order without langrt; destruction is its exact reverse.
const LibraryGroup* libraryGroups();
int libraryGroupCount();

// [SECTION] Per-group operations (commands/<group>.cpp)
#define ZK_DECLARE_GROUP(g)             \
    void g##Link(RegisterSymbolFn reg); \
    bool g##Create();                   \
    void g##Destroy();

ZK_DECLARE_GROUP(basic)
ZK_DECLARE_GROUP(math)
ZK_DECLARE_GROUP(string)
ZK_DECLARE_GROUP(stream)
ZK_DECLARE_GROUP(sockets)
ZK_DECLARE_GROUP(filesystem)
ZK_DECLARE_GROUP(bank)
ZK_DECLARE_GROUP(graphics)
ZK_DECLARE_GROUP(input)
ZK_DECLARE_GROUP(audio)
ZK_DECLARE_GROUP(multiplay)
ZK_DECLARE_GROUP(zarnik3d)
ZK_DECLARE_GROUP(userlibs)
void langrtLink(RegisterSymbolFn reg);

#undef ZK_DECLARE_GROUP
