// gxKeyboardLayout: the characters that the keys of the user's keyboard layout type, looked up by
// PC scan code under Shift and AltGr, as single bytes of the Windows-1252 character set that text
// and fonts use. The layout is compiled from its rules, model, layout, variant and options names
// (keyboard_layout_xkb.cpp); systemKeyboardLayoutNames() finds the names the machine is set up with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct KeyboardLayoutNames {
    std::string rules;    // empty: the usual rules ("evdev")
    std::string model;    // empty: the usual model ("pc105")
    std::string layout;   // "us", "de", "fr", ...; empty: "us"
    std::string variant;  // "", "nodeadkeys", ...
    std::string options;  // comma-separated, as "lv3:ralt_switch"
};

// The names the user's keyboard is set up with: the XKB_DEFAULT_RULES, _MODEL, _LAYOUT, _VARIANT and
// _OPTIONS variables when XKB_DEFAULT_LAYOUT is set, else the XKBMODEL, XKBLAYOUT, XKBVARIANT and
// XKBOPTIONS lines of the system's keyboard settings file, else the US layout. Only the first of several layouts
// ("us,de") counts. Tests name another file in place of /etc/default/keyboard.
KeyboardLayoutNames systemKeyboardLayoutNames(const std::string& defaultsFile = "/etc/default/keyboard");

class gxKeyboardLayout {
public:
    // Compiles the layout; null when the names do not make a keymap (unknown layout, no keyboard data).
    static std::unique_ptr<gxKeyboardLayout> open(const KeyboardLayoutNames& names);
    // The user's layout, or the US layout when that cannot be compiled; null only when neither can.
    static std::unique_ptr<gxKeyboardLayout> openSystem();
    ~gxKeyboardLayout();
    gxKeyboardLayout(const gxKeyboardLayout&) = delete;
    gxKeyboardLayout& operator=(const gxKeyboardLayout&) = delete;

    // The character the key with this scan code (no extended bit) types with Shift held or not and
    // with AltGr held or not, as a Windows-1252 byte; 0 when it types none there: keys without
    // characters, dead keys, characters outside the set, and with AltGr keys that have nothing on
    // AltGr's level. Caps Lock and Num Lock are taken as off.
    int character(int scan, bool shift, bool altGr) const;
    // True when the right Alt key is AltGr on this layout (otherwise it is a plain Alt key).
    bool rightAltIsAltGr() const { return rightAltIsAltGr_; }

    struct Keymap;

private:
    explicit gxKeyboardLayout(std::unique_ptr<Keymap> keymap);
    std::unique_ptr<Keymap> keymap_;
    bool rightAltIsAltGr_ = false;
};

// The Windows-1252 byte of a Unicode character; 0 for characters outside the set and for C1 controls.
int windows1252FromUnicode(uint32_t code);
