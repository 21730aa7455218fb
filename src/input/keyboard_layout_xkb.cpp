// Keyboard layouts through xkbcommon: the keymap is compiled from its names and the system's
// keyboard data, without a display. A key is looked up by pressing Shift and AltGr on a fresh state
// and reading the key's symbol at the level they select.
#include <xkbcommon/xkbcommon.h>

#include "input/keyboard_layout.h"

namespace {

// xkbcommon numbers keys by the Linux input codes plus 8. The Linux codes of the main block, the
// function keys and the keypad equal their PC scan codes (1 to 88); the few others are listed.
constexpr xkb_keycode_t XKB_OFFSET = 8;
constexpr int LINUX_LEFT_SHIFT = 42;
constexpr int LINUX_RIGHT_ALT = 100;
constexpr int LEVEL_OF_ALTGR = 2;  // levels count from 0: plain, Shift, AltGr, Shift+AltGr

xkb_keycode_t keycodeOfScan(int scan) {
    if (scan >= 1 && scan <= 88) {
        return static_cast<xkb_keycode_t>(scan) + XKB_OFFSET;
    }
    switch (scan) {
        case 0x59:
            return 117 + XKB_OFFSET;  // keypad =
        case 0x70:
            return 93 + XKB_OFFSET;  // Katakana/Hiragana
        case 0x73:
            return 89 + XKB_OFFSET;  // Ro (the key left of right Shift on Brazilian and Japanese keyboards)
        case 0x79:
            return 92 + XKB_OFFSET;  // Henkan
        case 0x7B:
            return 94 + XKB_OFFSET;  // Muhenkan
        case 0x7D:
            return 124 + XKB_OFFSET;  // Yen
        case 0x7E:
            return 121 + XKB_OFFSET;  // keypad comma (Brazilian keypad .)
        default:
            return XKB_KEYCODE_INVALID;
    }
}

const char* orNull(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

}  // namespace

struct gxKeyboardLayout::Keymap {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    ~Keymap() {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
};

gxKeyboardLayout::gxKeyboardLayout(std::unique_ptr<Keymap> keymap) : keymap_(std::move(keymap)) {
    xkb_state* state = xkb_state_new(keymap_->keymap);
    if (state) {
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, LINUX_RIGHT_ALT + XKB_OFFSET);
        rightAltIsAltGr_ = sym == XKB_KEY_ISO_Level3_Shift || sym == XKB_KEY_Mode_switch;
        xkb_state_unref(state);
    }
}

gxKeyboardLayout::~gxKeyboardLayout() = default;

std::unique_ptr<gxKeyboardLayout> gxKeyboardLayout::open(const KeyboardLayoutNames& names) {
    auto keymap = std::make_unique<Keymap>();
    // The names are the whole description: the XKB_DEFAULT_* variables do not fill gaps.
    keymap->context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!keymap->context) {
        return nullptr;
    }
    xkb_context_set_log_level(keymap->context, XKB_LOG_LEVEL_CRITICAL);
    const xkb_rule_names rmlvo{orNull(names.rules), orNull(names.model), orNull(names.layout), orNull(names.variant),
                               orNull(names.options)};
    keymap->keymap = xkb_keymap_new_from_names(keymap->context, &rmlvo, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap->keymap) {
        return nullptr;
    }
    return std::unique_ptr<gxKeyboardLayout>(new gxKeyboardLayout(std::move(keymap)));
}

std::unique_ptr<gxKeyboardLayout> gxKeyboardLayout::openSystem() {
    if (auto layout = open(systemKeyboardLayoutNames())) {
        return layout;
    }
    KeyboardLayoutNames us;
    us.layout = "us";
    return open(us);
}

int gxKeyboardLayout::character(int scan, bool shift, bool altGr) const {
    const xkb_keycode_t key = keycodeOfScan(scan);
    if (key == XKB_KEYCODE_INVALID) {
        return 0;
    }
    xkb_state* state = xkb_state_new(keymap_->keymap);
    if (!state) {
        return 0;
    }
    if (shift) {
        xkb_state_update_key(state, LINUX_LEFT_SHIFT + XKB_OFFSET, XKB_KEY_DOWN);
    }
    if (altGr) {
        xkb_state_update_key(state, LINUX_RIGHT_ALT + XKB_OFFSET, XKB_KEY_DOWN);
    }
    int result = 0;
    const xkb_layout_index_t group = xkb_state_key_get_layout(state, key);
    if (!altGr || xkb_state_key_get_level(state, key, group) >= LEVEL_OF_ALTGR) {
        result = windows1252FromUnicode(xkb_keysym_to_utf32(xkb_state_key_get_one_sym(state, key)));
    }
    xkb_state_unref(state);
    return result;
}
