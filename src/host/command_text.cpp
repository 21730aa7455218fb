// Command-text splitting shared by the process entry and shell execution.
#include "host/command_text.h"

// Example: `  "my prog" -x` gives program `my prog` and arguments ` -x`; `run a b` gives `run` and
// `a b`; text of only spaces gives an empty split with quoteClosed true.
CommandSplit splitCommand(std::string_view text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return {};
    }
    text.remove_prefix(start);
    CommandSplit split;
    if (text.front() != '"') {
        const size_t space = text.find(' ');
        if (space == std::string_view::npos) {
            split.program = text;
        } else {
            split.program = text.substr(0, space);
            split.arguments = text.substr(space + 1);
        }
        return split;
    }
    const size_t close = text.find('"', 1);
    if (close == std::string_view::npos) {
        split.program = text;
        split.quoteClosed = false;
        return split;
    }
    split.program = text.substr(1, close - 1);
    // Arguments start right after the closing quote, so `"a"b` gives arguments `b` with no
    // separating space.
    split.arguments = text.substr(close + 1);
    return split;
}

// Example: `  ab  ` gives `ab`; tabs are not removed.
std::string_view trimSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// A quote toggles grouping, is dropped, and starts an argument, so `a "b c" ""` gives `a`, `b c`
// and an empty argument, and `x"y z"` gives `xy z`; a quote left open groups everything to the
// end.
std::vector<std::string> splitArguments(std::string_view text) {
    std::vector<std::string> args;
    std::string current;
    bool inArg = false;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArg) {
                args.push_back(std::move(current));
                current.clear();
                inArg = false;
            }
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg) {
        args.push_back(std::move(current));
    }
    return args;
}
