// The bank command group: banks, their contents at byte offsets, transfers to and from streams,
// and calls into shared libraries with CallDLL.
#include "libs/bank.h"

#include "commands/command_group.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"
#include "libs/dll_call.h"
#include "libs/stream.h"

static int cmdCreateBank(int size) {
    return bankCreate(size);
}

static void cmdFreeBank(int bank) {
    bankFree(bank);
}

static int cmdBankSize(int bank) {
    // Every bank command resolves its handle with bankGet and dereferences the result directly.
    // The values are passed through unchanged, with no range checks in the handlers themselves.
    return bankGet(bank)->size();
}

static void cmdResizeBank(int bank, int size) {
    bankGet(bank)->resize(size);
}

static void cmdCopyBank(int srcBank, int srcOffset, int destBank, int destOffset, int count) {
    // The source bank is resolved before the destination. Offsets and count reach bankCopy
    // unchanged, so bankCopy decides how they are checked.
    zkBank* src = bankGet(srcBank);
    bankCopy(*src, srcOffset, *bankGet(destBank), destOffset, count);
}

static int cmdPeekByte(int bank, int offset) {
    // Peeks and pokes are at byte offsets: PeekShort at offset 6 reads the bytes starting at byte
    // 6, not the seventh short.
    return bankGet(bank)->peekByte(offset);
}

static int cmdPeekShort(int bank, int offset) {
    return bankGet(bank)->peekShort(offset);
}

static int cmdPeekInt(int bank, int offset) {
    return bankGet(bank)->peekInt(offset);
}

static float cmdPeekFloat(int bank, int offset) {
    return bankGet(bank)->peekFloat(offset);
}

static void cmdPokeByte(int bank, int offset, int value) {
    bankGet(bank)->pokeByte(offset, value);
}

static void cmdPokeShort(int bank, int offset, int value) {
    bankGet(bank)->pokeShort(offset, value);
}

static void cmdPokeInt(int bank, int offset, int value) {
    bankGet(bank)->pokeInt(offset, value);
}

static void cmdPokeFloat(int bank, int offset, float value) {
    bankGet(bank)->pokeFloat(offset, value);
}

static int cmdReadBytes(int bank, int file, int offset, int count) {
    // file is a stream handle, resolved by streamGet. offset is the byte position in the bank and
    // count the number of bytes, and bankReadBytes's result is returned to the script.
    zkBank* b = bankGet(bank);
    return bankReadBytes(*b, *streamGet(file), offset, count);
}

static int cmdWriteBytes(int bank, int file, int offset, int count) {
    // WriteBytes mirrors ReadBytes with the transfer going from the bank to the stream.
    zkBank* b = bankGet(bank);
    return bankWriteBytes(*b, *streamGet(file), offset, count);
}

static int cmdCallDLL(zkString* dllName, zkString* funcName, int inBank, int outBank) {
    const ZkStrArg dll(dllName);
    const ZkStrArg func(funcName);
    // A handle of 0 means no bank and is passed as null. This lets a library function be called
    // without input or output; 0 is also the registered default for both.
    zkBank* in = inBank ? bankGet(inBank) : nullptr;
    zkBank* out = outBank ? bankGet(outBank) : nullptr;
    // str() gives the names as std::string, and callDLL's int result is returned unchanged.
    return callDLL(dll.str(), func.str(), in, out);
}

bool bankCreate() {
    // Creation has nothing to prepare and never fails.
    return true;
}

// Frees the banks still alive, then unloads the CallDLL libraries. They stay loaded for the whole
// run: CallDLL belongs to this group, so nothing can call into them once it is gone.
void bankDestroy() {
    bankFreeAll();
    freeDLLCache();
}

void bankLink(RegisterSymbolFn reg) {
    // CreateBank's size defaults to 0, so a bank can be created empty and grown later with
    // ResizeBank.
    reg("%CreateBank%size=0", ZK_ENTRY(cmdCreateBank));
    reg("FreeBank%bank", ZK_ENTRY(cmdFreeBank));
    reg("%BankSize%bank", ZK_ENTRY(cmdBankSize));
    reg("ResizeBank%bank%size", ZK_ENTRY(cmdResizeBank));
    reg("CopyBank%src_bank%src_offset%dest_bank%dest_offset%count", ZK_ENTRY(cmdCopyBank));
    reg("%PeekByte%bank%offset", ZK_ENTRY(cmdPeekByte));
    reg("%PeekShort%bank%offset", ZK_ENTRY(cmdPeekShort));
    reg("%PeekInt%bank%offset", ZK_ENTRY(cmdPeekInt));
    reg("#PeekFloat%bank%offset", ZK_ENTRY(cmdPeekFloat));
    reg("PokeByte%bank%offset%value", ZK_ENTRY(cmdPokeByte));
    reg("PokeShort%bank%offset%value", ZK_ENTRY(cmdPokeShort));
    reg("PokeInt%bank%offset%value", ZK_ENTRY(cmdPokeInt));
    reg("PokeFloat%bank%offset#value", ZK_ENTRY(cmdPokeFloat));
    reg("%ReadBytes%bank%file%offset%count", ZK_ENTRY(cmdReadBytes));
    reg("%WriteBytes%bank%file%offset%count", ZK_ENTRY(cmdWriteBytes));
    reg("%CallDLL$dll_name$func_name%in_bank=0%out_bank=0", ZK_ENTRY(cmdCallDLL));
}
