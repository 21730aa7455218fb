// zkdemoimage OUT: writes the demo module image: it logs its command line, waits half a second
// while pumping messages, and ends. Run the bundle with ZK_DEBUGGER=stderr to see it.
#include <cstdio>
#include <fstream>

#include "startup/module_image_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zkdemoimage OUT\n");
        return 2;
    }
    ModuleImageWriter w;
    w.symbol("__MAIN", 0);
    w.emitProlog();
    w.emitCall("_fcommandline");
    w.emitMovRdiRax();
    w.emitCall("_fdebuglog");
    w.emitMovEdi(500);
    w.emitCall("_fdelay");
    w.emitEpilogRet();
    const auto bytes = w.bytes();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
