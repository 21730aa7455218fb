// Splitting command texts: the program name off the process command line, and the file off an
// ExecFile command. Only the space character counts as a separator, as on the original platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CommandSplit {
    std::string_view program;    // unquoted name, or the text between the first pair of quotes
    std::string_view arguments;  // everything after the program (may start with spaces); empty
                                 // when there is no space, or no closing quote
    bool quoteClosed = true;     // false when the text opened a quote that never closes
};

// Removes leading spaces, then splits: unquoted, the program ends at the first space; quoted, it is
// the text between the quotes. With an opening quote and no closing one, program is the whole
// remaining text, quotes included, and quoteClosed is false.
CommandSplit splitCommand(std::string_view text);

// The text without leading and trailing space characters.
std::string_view trimSpaces(std::string_view text);

// Breaks a parameter text into arguments for a program started without a shell: arguments are
// separated by spaces or tabs; double quotes group text containing spaces and are removed.
std::vector<std::string> splitArguments(std::string_view text);
