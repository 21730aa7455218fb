// zkbundle IMAGE OUT: writes OUT, a copy of the runtime executable carrying the module image IMAGE,
// ready to run. The image is checked first: a malformed image, or one naming a symbol that neither
// it nor the runtime defines, is refused and nothing is written. ZK_RUNTIME_EXE in the environment
// names another runtime executable to copy.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "startup/module_image_file.h"
#include "startup/module_linker.h"
#include "startup/runtime_entry.h"

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "zkbundle: %s\n", text.c_str());
    return 1;
}

// The first fixup name that neither the module nor the runtime defines, or empty.
std::string firstUnresolved(const ModuleLayout& layout, const RuntimeSymbolMap& runtime) {
    std::map<std::string_view, bool> module;
    for (const ModuleRecord& s : layout.symbols) {
        module[s.name] = true;
    }
    for (const auto* table : {&layout.relativeFixups, &layout.absoluteFixups}) {
        for (const ModuleRecord& f : *table) {
            if (!module.count(f.name) && runtime.find(f.name) == runtime.end()) {
                return std::string(f.name);
            }
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zkbundle IMAGE OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        return fail(std::string("cannot read ") + argv[1]);
    }
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    ModuleLayout layout;
    std::string why;
    if (!parseModuleImage(image, &layout)) {
        return fail(std::string(argv[1]) + " is not a module image: a table runs past the end");
    }
    if (!checkModuleLayout(layout, &why)) {
        return fail(std::string(argv[1]) + ": " + why);
    }
    const std::string missing = firstUnresolved(layout, collectRuntimeSymbols(*runtimeEntry()));
    if (!missing.empty()) {
        return fail(std::string(argv[1]) + ": Can't find symbol: " + missing);
    }

    const char* runtimeOverride = std::getenv("ZK_RUNTIME_EXE");
    const std::string runtimePath = runtimeOverride && *runtimeOverride ? runtimeOverride : ZK_RUNTIME_EXE;
    if (!writeBundle(runtimePath, image, argv[2], &why)) {
        return fail(why);
    }
    return 0;
}
