/*
 * Checks pcScanCode, which turns an SDL scan code into the runtime's key code (a PC scan code,
 * with extended keys above 128, such as Up at 200), and sdlScancodeForPc, which goes the other
 * way.
 */
#include "host/scancodes.h"

#include <gtest/gtest.h>

#include <set>

// The last three cases show that 0, negative codes and codes past the table all give 0, the code
// of no key.
TEST(Scancodes, MapsSdlScancodesToPcCodes) {
    const struct {
        int sdl;
        int pc;
        const char* key;
    } cases[] = {
        {4, 30, "A"},          {29, 44, "Z"},         {30, 2, "1"},           {39, 11, "0"},
        {40, 28, "Return"},    {41, 1, "Escape"},     {44, 57, "Space"},      {58, 59, "F1"},
        {69, 88, "F12"},       {82, 200, "Up"},       {81, 208, "Down"},      {80, 203, "Left"},
        {79, 205, "Right"},    {88, 156, "KP Enter"}, {84, 181, "KP /"},      {98, 82, "KP 0"},
        {224, 29, "LCtrl"},    {228, 157, "RCtrl"},   {226, 56, "LAlt"},      {230, 184, "RAlt"},
        {225, 42, "LShift"},   {229, 54, "RShift"},   {73, 210, "Insert"},    {76, 211, "Delete"},
        {83, 197, "Num Lock"}, {72, 69, "Pause"},     {70, 183, "PrintScr"},  {227, 219, "LGUI"},
        {0, 0, "unknown"},     {-1, 0, "negative"},   {600, 0, "past table"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pcScanCode(c.sdl), c.pc) << c.key;
    }
}

TEST(Scancodes, EveryCodeFitsAByteAndRoundTrips) {
    std::set<int> codes;
    // Every SDL code below 512 must give a value that fits a byte. The round trip is checked
    // through pc rather than s, so it holds even where two SDL keys share one PC code.
    for (int s = 0; s < 512; ++s) {
        const int pc = pcScanCode(s);
        EXPECT_GE(pc, 0);
        EXPECT_LT(pc, 256);
        if (pc != 0) {
            codes.insert(pc);
            EXPECT_EQ(pcScanCode(sdlScancodeForPc(pc)), pc);
        }
    }
    // More than 100 distinct codes, so the table is not mostly empty.
    EXPECT_GT(codes.size(), 100u);
}
