// The one table from SDL scancodes (USB HID usage numbers) to PC set-1 scan codes. Extended keys
// (the E0-prefixed ones: right Ctrl and Alt, the cursor block, keypad Enter and /, the Windows keys,
// multimedia keys) carry +128. Num Lock is extended and Pause is not, as the Windows keyboard
// message reports them. SDL scancode numbers are written out so this file needs no SDL header.
#include "host/scancodes.h"

#include <array>

namespace {

constexpr int SDL_SCANCODE_COUNT = 512;
constexpr int EXT = 128;

struct Pair {
    int sdl;
    int pc;
};

constexpr Pair PAIRS[] = {
    // Letters A..Z (SDL 4..29)
    {4, 0x1E},
    {5, 0x30},
    {6, 0x2E},
    {7, 0x20},
    {8, 0x12},
    {9, 0x21},
    {10, 0x22},
    {11, 0x23},
    {12, 0x17},
    {13, 0x24},
    {14, 0x25},
    {15, 0x26},
    {16, 0x32},
    {17, 0x31},
    {18, 0x18},
    {19, 0x19},
    {20, 0x10},
    {21, 0x13},
    {22, 0x1F},
    {23, 0x14},
    {24, 0x16},
    {25, 0x2F},
    {26, 0x11},
    {27, 0x2D},
    {28, 0x15},
    {29, 0x2C},
    // Digits 1..9, 0 (SDL 30..39)
    {30, 0x02},
    {31, 0x03},
    {32, 0x04},
    {33, 0x05},
    {34, 0x06},
    {35, 0x07},
    {36, 0x08},
    {37, 0x09},
    {38, 0x0A},
    {39, 0x0B},
    // Return, Escape, Backspace, Tab, Space, punctuation
    {40, 0x1C},
    {41, 0x01},
    {42, 0x0E},
    {43, 0x0F},
    {44, 0x39},
    {45, 0x0C},
    {46, 0x0D},
    {47, 0x1A},
    {48, 0x1B},
    {49, 0x2B},
    {50, 0x2B},
    {51, 0x27},
    {52, 0x28},
    {53, 0x29},
    {54, 0x33},
    {55, 0x34},
    {56, 0x35},
    // Caps Lock, F1..F12
    {57, 0x3A},
    {58, 0x3B},
    {59, 0x3C},
    {60, 0x3D},
    {61, 0x3E},
    {62, 0x3F},
    {63, 0x40},
    {64, 0x41},
    {65, 0x42},
    {66, 0x43},
    {67, 0x44},
    {68, 0x57},
    {69, 0x58},
    // Print Screen, Scroll Lock, Pause
    {70, 0x37 + EXT},
    {71, 0x46},
    {72, 0x45},
    // Insert, Home, Page Up, Delete, End, Page Down, Right, Left, Down, Up
    {73, 0x52 + EXT},
    {74, 0x47 + EXT},
    {75, 0x49 + EXT},
    {76, 0x53 + EXT},
    {77, 0x4F + EXT},
    {78, 0x51 + EXT},
    {79, 0x4D + EXT},
    {80, 0x4B + EXT},
    {81, 0x50 + EXT},
    {82, 0x48 + EXT},
    // Num Lock, keypad / * - + Enter, keypad 1..9, 0, .
    {83, 0x45 + EXT},
    {84, 0x35 + EXT},
    {85, 0x37},
    {86, 0x4A},
    {87, 0x4E},
    {88, 0x1C + EXT},
    {89, 0x4F},
    {90, 0x50},
    {91, 0x51},
    {92, 0x4B},
    {93, 0x4C},
    {94, 0x4D},
    {95, 0x47},
    {96, 0x48},
    {97, 0x49},
    {98, 0x52},
    {99, 0x53},
    // The extra key left of Z (ISO keyboards), Menu (Application), Power, keypad =
    {100, 0x56},
    {101, 0x5D + EXT},
    {102, 0x5E + EXT},
    {103, 0x59},
    // F13..F24
    {104, 0x64},
    {105, 0x65},
    {106, 0x66},
    {107, 0x67},
    {108, 0x68},
    {109, 0x69},
    {110, 0x6A},
    {111, 0x6B},
    {112, 0x6C},
    {113, 0x6D},
    {114, 0x6E},
    {115, 0x76},
    // Stop, Mute, Volume Up, Volume Down
    {120, 0x68 + EXT},
    {127, 0x20 + EXT},
    {128, 0x30 + EXT},
    {129, 0x2E + EXT},
    // Keypad comma, international keys (Ro, Kana, Yen, Convert, No Convert), Katakana, Hiragana
    {133, 0x7E},
    {135, 0x73},
    {136, 0x70},
    {137, 0x7D},
    {138, 0x79},
    {139, 0x7B},
    {146, 0x78},
    {147, 0x77},
    // SysRq (Alt+Print Screen)
    {154, 0x54},
    // Left Ctrl, Left Shift, Left Alt, Left Windows, Right Ctrl, Right Shift, Right Alt, Right Windows
    {224, 0x1D},
    {225, 0x2A},
    {226, 0x38},
    {227, 0x5B + EXT},
    {228, 0x1D + EXT},
    {229, 0x36},
    {230, 0x38 + EXT},
    {231, 0x5C + EXT},
    // Media and browser keys
    {258, 0x19 + EXT},
    {259, 0x10 + EXT},
    {260, 0x24 + EXT},
    {261, 0x22 + EXT},
    {262, 0x20 + EXT},
    {263, 0x6D + EXT},
    {264, 0x32 + EXT},
    {265, 0x6C + EXT},
    {266, 0x21 + EXT},
    {267, 0x6B + EXT},
    {268, 0x65 + EXT},
    {269, 0x32 + EXT},
    {270, 0x6A + EXT},
    {271, 0x69 + EXT},
    {272, 0x68 + EXT},
    {273, 0x67 + EXT},
    {274, 0x66 + EXT},
    // Sleep
    {282, 0x5F + EXT},
};

constexpr std::array<unsigned char, SDL_SCANCODE_COUNT> buildTable() {
    std::array<unsigned char, SDL_SCANCODE_COUNT> table{};
    for (const Pair& p : PAIRS) {
        table[p.sdl] = static_cast<unsigned char>(p.pc);
    }
    return table;
}

constexpr auto TABLE = buildTable();

}  // namespace

int pcScanCode(int sdlScancode) {
    if (sdlScancode < 0 || sdlScancode >= SDL_SCANCODE_COUNT) {
        return 0;
    }
    return TABLE[sdlScancode];
}

int sdlScancodeForPc(int pcCode) {
    if (pcCode <= 0) {
        return 0;
    }
    for (const Pair& p : PAIRS) {
        if (p.pc == pcCode) {
            return p.sdl;
        }
    }
    return 0;
}
