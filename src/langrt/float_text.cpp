// Float to text: six significant digits. Placeholder form until the exact rule lands.
#include <cstdio>

#include "langrt/string.h"

std::string zkFloatToText(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    return buf;
}
