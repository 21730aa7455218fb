// GetKey characters: navigation keys by their fixed codes, everything else by the US layout under
// Shift, Ctrl and Alt as held on the keyboard device. Caps Lock and Num Lock play no part.
#include <vector>

#include "input_fixture.h"

namespace {

enum Key : int {
    ESC = 1, K1 = 2, K2 = 3, K6 = 7, MINUS = 12, BACKSPACE = 14, TAB = 15, LBRACKET = 26, ENTER = 28,
    LCTRL = 29, A = 30, LSHIFT = 42, BACKSLASH = 43, SLASH = 53, RSHIFT = 54, PAD_STAR = 55, LALT = 56,
    SPACE = 57, CAPS = 58, F1 = 59, NUMLOCK = 69, PAD7 = 71, PAD_MINUS = 74, PAD0 = 82,
    PAD_ENTER = 156, RCTRL = 157, PAD_SLASH = 181, RALT = 184, HOME = 199, UP = 200, PGUP = 201,
    LEFT = 203, RIGHT = 205, END = 207, DOWN = 208, PGDN = 209, INSERT = 210, DEL = 211
};

struct CharCase {
    std::vector<int> held;   // modifier (or toggle) keys pressed before the key
    int key;
    int expected;
};

class KeyCharsTest : public InputFixture, public ::testing::WithParamInterface<CharCase> {};

TEST_P(KeyCharsTest, GetKeyGivesTheCharacter) {
    const CharCase& c = GetParam();
    for (int k : c.held) {
        pressKey(k);
    }
    call<void>("FlushKeys");   // only the key itself is queued
    pressKey(c.key);
    EXPECT_EQ(call("%GetKey"), c.expected);
    EXPECT_EQ(call("%GetKey"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, KeyCharsTest,
    ::testing::Values(
        // Letters: Shift decides the case; Caps Lock does not.
        CharCase{{}, A, 'a'}, CharCase{{LSHIFT}, A, 'A'}, CharCase{{RSHIFT}, A, 'A'},
        CharCase{{CAPS}, A, 'a'}, CharCase{{CAPS, LSHIFT}, A, 'A'},
        // Ctrl gives control characters for letters (with or without Shift); Alt alone is dropped;
        // Ctrl+Alt has no characters.
        CharCase{{LCTRL}, A, 1}, CharCase{{RCTRL, LSHIFT}, A, 1}, CharCase{{LALT}, A, 'a'},
        CharCase{{RALT, RSHIFT}, A, 'A'}, CharCase{{LCTRL, LALT}, A, 0}, CharCase{{RCTRL, RALT}, K1, 0},
        // Digits and punctuation with and without Shift and Ctrl.
        CharCase{{}, K1, '1'}, CharCase{{LSHIFT}, K1, '!'}, CharCase{{LCTRL}, K1, 0},
        CharCase{{LSHIFT}, K2, '@'}, CharCase{{LCTRL, LSHIFT}, K6, 30}, CharCase{{LSHIFT}, MINUS, '_'},
        CharCase{{LCTRL, LSHIFT}, MINUS, 31}, CharCase{{}, BACKSLASH, '\\'}, CharCase{{LCTRL}, LBRACKET, 27},
        CharCase{{LSHIFT}, SLASH, '?'},
        // Control keys.
        CharCase{{}, ESC, 27}, CharCase{{}, BACKSPACE, 8}, CharCase{{LCTRL}, BACKSPACE, 127},
        CharCase{{}, TAB, 9}, CharCase{{LSHIFT}, TAB, 9}, CharCase{{}, ENTER, 13}, CharCase{{LCTRL}, ENTER, 10},
        CharCase{{}, SPACE, ' '}, CharCase{{LCTRL}, SPACE, ' '},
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

}  // namespace
