// Reset and release of the language runtime's state, and its counters report.
#include "langrt/langrt_state.h"

#include <string>

#include "host/host.h"
#include "langrt/array.h"
#include "langrt/object.h"
#include "langrt/string.h"

void langrtReset() {
    zkStrPoolReset();
    zkObjReset();
    zkDataReset();
}

void langrtRelease() {
    zkObjReleaseAll();  // objects first: deleting them releases the strings their fields hold
    zkStrReleaseAll();
}

void langrtLogStats() {
    gxHost* host = gxHost::current();
    if (!host) {
        return;
    }
    host->debugLog(("Active strings :" + std::to_string(zkStrActiveCount())).c_str());
    host->debugLog(("Active objects :" + std::to_string(zkObjActiveCount())).c_str());
    host->debugLog(("Unreleased objs:" + std::to_string(zkObjUnreleasedCount())).c_str());
}
