// The table of command groups in registration order.
#include "commands/command_group.h"

namespace {

// Each row gives, in order, a group's name, its link, create and destroy functions, and the
// message that goes with a failed create. langrt is the only row with no create, destroy or
// message. userlibs has create and destroy but no message.
const LibraryGroup GROUPS[] = {
    {"basic", basicLink, basicCreate, basicDestroy, "basic_create failed"},
    {"langrt", langrtLink, nullptr, nullptr, nullptr},
    {"math", mathLink, mathCreate, mathDestroy, "math_create failed"},
    {"string", stringLink, stringCreate, stringDestroy, "string_create failed"},
    {"stream", streamLink, streamCreate, streamDestroy, "stream_create failed"},
    {"sockets", socketsLink, socketsCreate, socketsDestroy, "sockets_create failed"},
    {"filesystem", filesystemLink, filesystemCreate, filesystemDestroy, "filesystem_create failed"},
    {"bank", bankLink, bankCreate, bankDestroy, "bank_create failed"},
    {"graphics", graphicsLink, graphicsCreate, graphicsDestroy, "graphics_create failed"},
    {"input", inputLink, inputCreate, inputDestroy, "input_create failed"},
    {"audio", audioLink, audioCreate, audioDestroy, "audio_create failed"},
    {"multiplay", multiplayLink, multiplayCreate, multiplayDestroy, "multiplay_create failed"},
    {"zarnik3d", zarnik3dLink, zarnik3dCreate, zarnik3dDestroy, "zarnik3d_create failed"},
    {"userlibs", userlibsLink, userlibsCreate, userlibsDestroy, nullptr},
};

}  // namespace

// Returns the first row of a static array, so the pointer stays valid for the whole run. Pair it
// with libraryGroupCount to bound any walk over the rows.
const LibraryGroup* libraryGroups() {
    return GROUPS;
}

// The row count is fixed at compile time by the initialiser, 14 here. Adding a row to GROUPS
// raises it with no other edit.
int libraryGroupCount() {
    return static_cast<int>(sizeof GROUPS / sizeof GROUPS[0]);
}
