// The console emulation on the front buffer: Write, Print, Input and Locate with the graphics
// group's text cursor, scrolling when a line would pass the bottom of the buffer.
#pragma once

#include <string>
#include <string_view>

void consoleWrite(std::string_view text);  // at the cursor; the cursor moves right by its width
void consolePrint(std::string_view text);  // at the cursor; the cursor moves to the next line
// Prints the prompt and edits a line with the keyboard until Enter; empty when the program ends or
// the backing canvas cannot be made.
std::string consoleInput(std::string_view prompt);
void consoleLocate(int x, int y);  // clamped to the front buffer
void freeTextInput();              // frees Input's backing canvas
