// Fuzz target: the module image reader over arbitrary bytes: the tables parsed and checked, then the
// image linked against a small runtime table and unmapped again (nothing runs).
#include <cstddef>
#include <cstdint>
#include <string>

#include "startup/module_linker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> image(data, size);
    ModuleLayout layout;
    if (parseModuleImage(image, &layout)) {
        std::string why;
        checkModuleLayout(layout, &why);
    }
    static const RuntimeSymbolMap runtime = {{"_fdebuglog", 0x401000}, {"_fend", 0x402000}, {"__zkStrFree", 0x403000}};
    const LinkResult linked = linkModule(image, runtime);
    if (linked.entry != nullptr) {
        releaseModuleImage(linked.entry);
    }
    linkFailureText(linked);
    return 0;
}
