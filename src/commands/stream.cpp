// The stream command group: reading and writing any stream (file, TCP, UDP) in the stream byte
// formats, and copying one stream into another.
#include "libs/stream.h"

#include "commands/command_group.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"

static int cmdEof(int stream) {
    // Every handler resolves its int handle with streamGet and works on the zkStream it names,
    // whatever kind of stream that is. end() is converted to int for the caller.
    return streamGet(stream)->end();
}

static int cmdReadAvail(int stream) {
    return streamGet(stream)->avail();
}

static int cmdReadByte(int stream) {
    // The read and write helpers take the stream by reference, so each one dereferences the
    // pointer that streamGet returns.
    return streamReadByte(*streamGet(stream));
}

static int cmdReadShort(int stream) {
    return streamReadShort(*streamGet(stream));
}

static int cmdReadInt(int stream) {
    return streamReadInt(*streamGet(stream));
}

static float cmdReadFloat(int stream) {
    return streamReadFloat(*streamGet(stream));
}

static zkString* cmdReadString(int stream) {
    // ReadString and ReadLine each wrap the decoded text in a new runtime string.
    return zkStrMake(streamReadString(*streamGet(stream)));
}

static zkString* cmdReadLine(int stream) {
    return zkStrMake(streamReadLine(*streamGet(stream)));
}

static void cmdWriteByte(int stream, int value) {
    streamWriteByte(*streamGet(stream), value);
}

static void cmdWriteShort(int stream, int value) {
    streamWriteShort(*streamGet(stream), value);
}

static void cmdWriteInt(int stream, int value) {
    streamWriteInt(*streamGet(stream), value);
}

static void cmdWriteFloat(int stream, float value) {
    streamWriteFloat(*streamGet(stream), value);
}

// Text arguments are passed as views of the runtime string for the duration of the call.
static void cmdWriteString(int stream, zkString* text) {
    const ZkStrArg arg(text);
    streamWriteString(*streamGet(stream), arg.view());
}

static void cmdWriteLine(int stream, zkString* text) {
    const ZkStrArg arg(text);
    streamWriteLine(*streamGet(stream), arg.view());
}

static void cmdCopyStream(int src, int dest, int bufferSize) {
    // Fetching src into a local fixes the order of the two look-ups; as sibling arguments their
    // order would be unspecified. The source handle is now always resolved before the destination.
    // buffer_size registers as =16384.
    zkStream* from = streamGet(src);
    streamCopy(*from, *streamGet(dest), bufferSize);
}

// No setup is needed, so creation always succeeds.
bool streamCreate() {
    return true;
}

// The streams belong to the groups that made them (filesystem, sockets), which close them first.
void streamDestroy() {}

void streamLink(RegisterSymbolFn reg) {
    // The return sigil follows the handler: # for ReadFloat, $ for the two string readers, % for
    // the other readers, and none for the writers.
    reg("%Eof%stream", ZK_ENTRY(cmdEof));
    reg("%ReadAvail%stream", ZK_ENTRY(cmdReadAvail));
    reg("%ReadByte%stream", ZK_ENTRY(cmdReadByte));
    reg("%ReadShort%stream", ZK_ENTRY(cmdReadShort));
    reg("%ReadInt%stream", ZK_ENTRY(cmdReadInt));
    reg("#ReadFloat%stream", ZK_ENTRY(cmdReadFloat));
    reg("$ReadString%stream", ZK_ENTRY(cmdReadString));
    reg("$ReadLine%stream", ZK_ENTRY(cmdReadLine));
    reg("WriteByte%stream%byte", ZK_ENTRY(cmdWriteByte));
    reg("WriteShort%stream%short", ZK_ENTRY(cmdWriteShort));
    reg("WriteInt%stream%int", ZK_ENTRY(cmdWriteInt));
    reg("WriteFloat%stream#float", ZK_ENTRY(cmdWriteFloat));
    reg("WriteString%stream$string", ZK_ENTRY(cmdWriteString));
    reg("WriteLine%stream$string", ZK_ENTRY(cmdWriteLine));
    reg("CopyStream%src_stream%dest_stream%buffer_size=16384", ZK_ENTRY(cmdCopyStream));
}
