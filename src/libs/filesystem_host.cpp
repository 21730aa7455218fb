// The host's file-system operations: it makes the one gxFileAccess and closes only that one.
#include "host/host.h"
#include "libs/file_access.h"

gxFileAccess* gxHost::openFileSystem(int) {
    if (fileAccess_) {
        return nullptr;
    }
    fileAccess_ = new gxFileAccess();
    return fileAccess_;
}

void gxHost::closeFileSystem(gxFileAccess* fs) {
    if (!fs || fs != fileAccess_) {
        return;
    }
    delete fileAccess_;
    fileAccess_ = nullptr;
}
