// The host's file-system operations. Placeholder until file access lands.
#include "host/host.h"

gxFileAccess* gxHost::openFileSystem(int) {
    return nullptr;
}

void gxHost::closeFileSystem(gxFileAccess*) {}
