// Scripted play: the game acts out a play script (ZK_PLAYSCRIPT=FILE), one step per line, through input
// events pushed into the host's pump, and reports its state. The interpreter advances once per frame from
// the engine's frame hook. Everything here is idle unless a script is loaded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// One parsed line of a script: its line number, verb and the words after it (a quoted text is one word).
struct playstep {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

// Exit codes of a scripted run.
inline constexpr int playexitok = 0;
inline constexpr int playexitmalformed = 2;
inline constexpr int playexitfailed = 3;
inline constexpr int playexitruntimeerror = 4;
inline constexpr int playexitstepsleft = 5;
inline constexpr int playmaxframes = 500000;

// Parses a whole script. On a malformed line returns false with "playscript:LINE: reason" in error.
bool parseplayscript(std::string_view text, std::vector<playstep>& steps, std::string& error);

// Reads ZK_PLAYSCRIPT when set: parses the file (a malformed line or unreadable file prints the reason
// and ends the process with exit code 2) and arms the interpreter on the engine's frame hook.
void startplayscript();

// Arms the interpreter with parsed steps (the in-process form used by C++ tests and by startplayscript).
void beginplayscript(std::vector<playstep> steps);

// Runs one frame of the interpreter: called from the frame hook.
void playscriptframe();

// Called at every frame hook before the script's step, for in-process users (tests, benchmarks) that
// read the game's state between frames; null for none.
inline void (*playscriptobserver)() = nullptr;

// True while a script is loaded.
bool playscriptactive();

// Called when the game's main program ends: `runtimeerror` says it ended on a runtime error. Prints
// nothing; returns the exit code the scripted run must end with.
int playscriptend(bool runtimeerror);

// Value of a state field as text ("" and known = false for an unknown name).
std::string playfield(std::string_view name, bool& known);

// Every field as one line of key=value pairs.
std::string playstate();

}  // namespace game
