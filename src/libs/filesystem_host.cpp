// The file-system part of the host: it makes the one gxFileAccess and closes only that one.
#include "libs/filesystem_host.h"

#include <memory>

#include "host/host.h"
#include "libs/file_access.h"

namespace {

class FilesPart final : public gxHostPart {
public:
    explicit FilesPart(gxHost&) {}
    std::unique_ptr<gxFileAccess> access;
};

}  // namespace

gxFileAccess* gxOpenFileSystem(gxHost& host, int) {
    FilesPart& part = host.part<FilesPart>(gxHostSlot::FILES);
    if (part.access) {
        return nullptr;
    }
    part.access = std::make_unique<gxFileAccess>();
    return part.access.get();
}

void gxCloseFileSystem(gxHost& host, gxFileAccess* fs) {
    FilesPart* part = host.findPart<FilesPart>(gxHostSlot::FILES);
    if (fs && part && fs == part->access.get()) {
        part->access.reset();
    }
}
