// The runtime exception seen by C++ callers of the command API: a command that raises a runtime
// error reports its message through the host and throws zkEx carrying it; a command that finds
// the program must end (its window was closed) throws zkEx with a null message.
#pragma once

#include "langrt/error.h"

namespace zk {
using Error = ::zkEx;
}  // namespace zk
