// The keyboard layout names the machine is set up with, and the Windows-1252 character set that the
// layout's characters are given in.
#include "input/keyboard_layout.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace {

std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The first item of a comma-separated list ("us,de" -> "us").
std::string firstItem(const std::string& list) {
    return list.substr(0, list.find(','));
}

// The value of a NAME=value or NAME="value" line; false when the line sets another name.
bool shellAssignment(std::string_view line, std::string_view name, std::string* value) {
    if (line.substr(0, name.size()) != name || line.size() <= name.size() || line[name.size()] != '=') {
        return false;
    }
    std::string_view v = line.substr(name.size() + 1);
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) {
        v.remove_suffix(1);
    }
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    *value = std::string(v);
    return true;
}

}  // namespace

KeyboardLayoutNames systemKeyboardLayoutNames(const std::string& defaultsFile) {
    KeyboardLayoutNames names;
    if (!envOrEmpty("XKB_DEFAULT_LAYOUT").empty()) {
        names.rules = envOrEmpty("XKB_DEFAULT_RULES");
        names.model = envOrEmpty("XKB_DEFAULT_MODEL");
        names.layout = firstItem(envOrEmpty("XKB_DEFAULT_LAYOUT"));
        names.variant = firstItem(envOrEmpty("XKB_DEFAULT_VARIANT"));
        names.options = envOrEmpty("XKB_DEFAULT_OPTIONS");
        return names;
    }
    std::ifstream in(defaultsFile);
    std::string line;
    while (std::getline(in, line)) {
        std::string value;
        if (shellAssignment(line, "XKBMODEL", &value)) {
            names.model = value;
        } else if (shellAssignment(line, "XKBLAYOUT", &value)) {
            names.layout = firstItem(value);
        } else if (shellAssignment(line, "XKBVARIANT", &value)) {
            names.variant = firstItem(value);
        } else if (shellAssignment(line, "XKBOPTIONS", &value)) {
            names.options = value;
        }
    }
    if (names.layout.empty()) {
        names = KeyboardLayoutNames{};
        names.layout = "us";
    }
    return names;
}

int windows1252FromUnicode(uint32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<int>(code);
    }
    // Bytes 0x80 to 0x9F hold typographic characters in place of the C1 controls.
    static constexpr uint16_t HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        if (HIGH[i] != 0 && HIGH[i] == code) {
            return 0x80 + i;
        }
    }
    return 0;
}
