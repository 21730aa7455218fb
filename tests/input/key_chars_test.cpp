// GetKey characters: navigation keys by their fixed codes, everything else by the keyboard layout
// under Shift, Ctrl and Alt as held on the keyboard device (the test programs pin the US layout; the
// German one is set here). Caps Lock and Num Lock play no part.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "input_fixture.h"

namespace {

enum Key : int {
    ESC = 1,
    K1 = 2,
    K2 = 3,
    K3 = 4,
    K8 = 9,
    K6 = 7,
    MINUS = 12,
    EQUALS = 13,
    Q = 16,
    E = 18,
    Y = 21,
    LBRACE_KEY = 26,
    SEMICOLON = 39,
    QUOTE = 40,
    GRAVE = 41,
    Z = 44,
    ISO_EXTRA = 86,
    BACKSPACE = 14,
    TAB = 15,
    LBRACKET = 26,
    ENTER = 28,
    LCTRL = 29,
    A = 30,
    LSHIFT = 42,
    BACKSLASH = 43,
    SLASH = 53,
    RSHIFT = 54,
    PAD_STAR = 55,
    LALT = 56,
    SPACE = 57,
    CAPS = 58,
    F1 = 59,
    NUMLOCK = 69,
    PAD7 = 71,
    PAD_MINUS = 74,
    PAD0 = 82,
    PAD_ENTER = 156,
    RCTRL = 157,
    PAD_SLASH = 181,
    RALT = 184,
    HOME = 199,
    UP = 200,
    PGUP = 201,
    LEFT = 203,
    RIGHT = 205,
    END = 207,
    DOWN = 208,
    PGDN = 209,
    INSERT = 210,
    DEL = 211
};

struct CharCase {
    std::vector<int> held;  // modifier (or toggle) keys pressed before the key
    int key;
    int expected;
};

class KeyCharsTest : public InputFixture, public ::testing::WithParamInterface<CharCase> {
protected:
    void typeAndCheck(const CharCase& c);
};

void KeyCharsTest::typeAndCheck(const CharCase& c) {
    for (int k : c.held) {
        pressKey(k);
    }
    call<void>("FlushKeys");  // only the key itself is queued
    pressKey(c.key);
    EXPECT_EQ(call("%GetKey"), c.expected);
    EXPECT_EQ(call("%GetKey"), 0);
}

TEST_P(KeyCharsTest, GetKeyGivesTheCharacter) {
    typeAndCheck(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Layout, KeyCharsTest,
    ::testing::Values(
        // Letters: Shift decides the case; Caps Lock does not.
        CharCase{{}, A, 'a'}, CharCase{{LSHIFT}, A, 'A'}, CharCase{{RSHIFT}, A, 'A'}, CharCase{{CAPS}, A, 'a'},
        CharCase{{CAPS, LSHIFT}, A, 'A'},
        // Ctrl gives control characters for letters (with or without Shift); Alt alone is dropped;
        // Ctrl+Alt has no characters.
        CharCase{{LCTRL}, A, 1}, CharCase{{RCTRL, LSHIFT}, A, 1}, CharCase{{LALT}, A, 'a'},
        CharCase{{RALT, RSHIFT}, A, 'A'}, CharCase{{LCTRL, LALT}, A, 0}, CharCase{{RCTRL, RALT}, K1, 0},
        // Digits and punctuation with and without Shift and Ctrl.
        CharCase{{}, K1, '1'}, CharCase{{LSHIFT}, K1, '!'}, CharCase{{LCTRL}, K1, 0}, CharCase{{LSHIFT}, K2, '@'},
        CharCase{{LCTRL, LSHIFT}, K6, 30}, CharCase{{LSHIFT}, MINUS, '_'}, CharCase{{LCTRL, LSHIFT}, MINUS, 31},
        CharCase{{}, BACKSLASH, '\\'}, CharCase{{LCTRL}, LBRACKET, 27}, CharCase{{LSHIFT}, SLASH, '?'},
        // Control keys.
        CharCase{{}, ESC, 27}, CharCase{{}, BACKSPACE, 8}, CharCase{{LCTRL}, BACKSPACE, 127}, CharCase{{}, TAB, 9},
        CharCase{{LSHIFT}, TAB, 9}, CharCase{{}, ENTER, 13}, CharCase{{LCTRL}, ENTER, 10}, CharCase{{}, SPACE, ' '},
        CharCase{{LCTRL}, SPACE, ' '},
        // Navigation keys by the fixed table.
        CharCase{{}, HOME, 1}, CharCase{{}, UP, 28}, CharCase{{}, PGUP, 5}, CharCase{{}, LEFT, 31},
        CharCase{{}, RIGHT, 30}, CharCase{{}, END, 2}, CharCase{{}, DOWN, 29}, CharCase{{}, PGDN, 6},
        CharCase{{}, INSERT, 3}, CharCase{{}, DEL, 4}, CharCase{{LSHIFT}, UP, 28},
        // The extended bit is dropped: keypad Enter is Enter, keypad / is /; keypad digits are
        // read as with Num Lock off, whatever Num Lock's state.
        CharCase{{}, PAD_ENTER, 13}, CharCase{{}, PAD_SLASH, '/'}, CharCase{{}, PAD_STAR, '*'},
        CharCase{{}, PAD_MINUS, '-'}, CharCase{{}, PAD7, 0}, CharCase{{NUMLOCK}, PAD0, 0},
        // Keys without a character.
        CharCase{{}, LSHIFT, 0}, CharCase{{}, LCTRL, 0}, CharCase{{}, CAPS, 0}, CharCase{{}, F1, 0},
        CharCase{{}, 120, 0}, CharCase{{}, 250, 0}));

// The German layout: the keys are where a German keyboard has them, the characters outside ASCII
// come in Windows-1252, right Alt (or Ctrl with Alt) is AltGr, and the dead keys type nothing.
class GermanKeyCharsTest : public KeyCharsTest {
protected:
    void SetUp() override {
        KeyCharsTest::SetUp();
        KeyboardLayoutNames names;
        names.layout = "de";
        auto layout = gxKeyboardLayout::open(names);
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(layout->rightAltIsAltGr());
        input->setKeyboardLayout(std::move(layout));
    }
};

TEST_P(GermanKeyCharsTest, GetKeyGivesTheCharacter) {
    typeAndCheck(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    German, GermanKeyCharsTest,
    ::testing::Values(CharCase{{}, Y, 'z'}, CharCase{{}, Z, 'y'}, CharCase{{LSHIFT}, Y, 'Z'}, CharCase{{LCTRL}, Y, 26},
                      CharCase{{}, MINUS, 0xDF}, CharCase{{LSHIFT}, MINUS, '?'}, CharCase{{}, SEMICOLON, 0xF6},
                      CharCase{{}, QUOTE, 0xE4}, CharCase{{LSHIFT}, LBRACE_KEY, 0xDC}, CharCase{{LSHIFT}, K2, '"'},
                      CharCase{{LSHIFT}, K3, 0xA7}, CharCase{{}, ISO_EXTRA, '<'}, CharCase{{LSHIFT}, ISO_EXTRA, '>'},
                      // AltGr: right Alt alone or Ctrl with Alt; a key with nothing on AltGr's level types nothing.
                      CharCase{{RALT}, Q, '@'}, CharCase{{LCTRL, LALT}, Q, '@'}, CharCase{{RALT}, E, 0x80},
                      CharCase{{RALT}, K8, '['}, CharCase{{RALT}, MINUS, '\\'}, CharCase{{RALT}, ISO_EXTRA, '|'},
                      CharCase{{RALT}, ENTER, 13}, CharCase{{LALT}, Q, 'q'},
                      // Dead keys (^ and the acute accent) type nothing by themselves.
                      CharCase{{}, GRAVE, 0}, CharCase{{}, EQUALS, 0},
                      // Keys no layout changes; keypad / is read as the key it shares its scan code with (- here).
                      CharCase{{}, ESC, 27}, CharCase{{}, ENTER, 13}, CharCase{{}, PAD_SLASH, '-'},
                      CharCase{{}, UP, 28}, CharCase{{}, PAD7, 0}, CharCase{{LSHIFT}, PAD7, 0}));

// The layout names the machine is set up with come from the XKB_DEFAULT_* variables when a layout is
// named there; only the first of several layouts counts.
TEST(KeyboardLayoutNamesTest, EnvironmentNamesTheFirstLayout) {
    // The test programs' own pin (the US layout) comes back however the test ends.
    struct RestoreUs {
        ~RestoreUs() {
            setenv("XKB_DEFAULT_LAYOUT", "us", 1);
            unsetenv("XKB_DEFAULT_VARIANT");
        }
    } restore;
    setenv("XKB_DEFAULT_LAYOUT", "de,us", 1);
    setenv("XKB_DEFAULT_VARIANT", "nodeadkeys,", 1);
    const KeyboardLayoutNames names = systemKeyboardLayoutNames();
    EXPECT_EQ(names.layout, "de");
    EXPECT_EQ(names.variant, "nodeadkeys");
    auto layout = gxKeyboardLayout::open(names);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->character(GRAVE, false, false), '^');  // no dead keys in this variant
}

// Without XKB_DEFAULT_LAYOUT the names come from the system's keyboard settings file (shell
// assignments, quoted or not); without a layout there, the US layout.
TEST(KeyboardLayoutNamesTest, SettingsFileNamesTheLayout) {
    struct RestoreUs {
        ~RestoreUs() { setenv("XKB_DEFAULT_LAYOUT", "us", 1); }
    } restore;
    unsetenv("XKB_DEFAULT_LAYOUT");
    const std::string path = std::string(ZK_BINARY_DIR) + "/keyboard_settings_" + std::to_string(getpid());
    const struct {
        const char* text;
        const char* layout;
        const char* variant;
        const char* options;
    } cases[] = {
        {"XKBMODEL=\"pc105\"\nXKBLAYOUT=\"de,us\"\nXKBVARIANT=\"nodeadkeys,\"\nXKBOPTIONS=\"lv3:ralt_switch\"\n", "de",
         "nodeadkeys", "lv3:ralt_switch"},
        {"XKBLAYOUT=fr\nBACKSPACE=guess\n", "fr", "", ""},
        {"XKBMODEL=pc105\n", "us", "", ""},
        {"", "us", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(path) << c.text;
        const KeyboardLayoutNames names = systemKeyboardLayoutNames(path);
        EXPECT_EQ(names.layout, c.layout);
        EXPECT_EQ(names.variant, c.variant);
        EXPECT_EQ(names.options, c.options);
    }
    std::remove(path.c_str());
    EXPECT_EQ(systemKeyboardLayoutNames(path).layout, "us");  // no file at all
}

TEST(KeyboardLayoutNamesTest, UnknownLayoutDoesNotOpen) {
    KeyboardLayoutNames names;
    names.layout = "no_such_layout";
    EXPECT_EQ(gxKeyboardLayout::open(names), nullptr);
}

}  // namespace
