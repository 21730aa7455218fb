// Fuzz target: picture files through the canvas loader. The first byte picks the file name's
// extension (".dds" goes to the DDS decoder, anything else to the picture library, which tells the
// format by content) and the canvas flags; the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "graphics/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    static const char* const extensions[] = {".dds", ".bmp", ".png", ".tga", ".jpg", ".pcx", ".img", ".dds"};
    static const int flags[] = {0, 1, 2, 4, 8, 1 | 8, 16, 1 | 2 | 8};
    const std::string path = "/tmp/zk_fuzz_picture_" + std::to_string(getpid()) + extensions[data[0] & 7];
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
        loadSurface(path, flags[(data[0] >> 3) & 7], nullptr);
        std::remove(path.c_str());
    }
    return 0;
}
