// String commands over the bytes of a zkString. Byte classes (case, printable) are plain ASCII
// whatever the process locale; date and time use English month names.
#include "libs/string_commands.h"

#include <cstdio>
#include <ctime>

#include "langrt/error.h"

namespace {

// Zero passes the check and only negative values raise the error, so a count or size of 0 is
// accepted.
void requirePositive(int value) {
    if (value < 0) {
        runtimeError("parameter must be positive");
    }
}

// Used for 1-based positions, so 0 and any negative value raise the error.
void requireAboveZero(int value) {
    if (value < 1) {
        runtimeError("parameter must be greater than 0");
    }
}

// Trim keeps the printable ASCII bytes 33 to 126, and also bytes 128 to 255, which are letters
// and signs in the usual 8-bit code pages.
bool trimmed(unsigned char c) {
    // Bytes 0 to 32 (the controls and the space) and 127 count as blank. The callers cast to
    // unsigned char so that bytes 128 to 255 stay above 127 and are kept.
    return c <= 32 || c == 127;
}

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // localtime_r fills a tm owned by the caller instead of a shared static one. If it fails, t
    // keeps its zeroed fields.
    localtime_r(&now, &t);
    return t;
}

}  // namespace

void strRepeat(std::string& s, int repeat) {
    if (repeat <= 0 || s.empty()) {
        s.clear();
        return;
    }
    // The product is formed in 64 bits so that it cannot wrap before the limit check. For example,
    // 3 bytes times 1000000000 gives 3000000000, which is above 0x7FFFFFFF and raises the error.
    const unsigned long long total = static_cast<unsigned long long>(s.size()) * static_cast<unsigned>(repeat);
    if (total > 0x7FFFFFFFull) {
        runtimeError("Out of memory");
    }
    // The text is copied once so that each pass appends the original text. Appending s to itself
    // would double it on every pass. For "ab" and repeat 3 the loop appends twice and gives
    // "ababab".
    const std::string unit = s;
    s.reserve(total);
    for (int i = 1; i < repeat; ++i) {
        s += unit;
    }
}

void strLeft(std::string& s, int count) {
    requirePositive(count);
    // A count at or above the length leaves the string as it is.
    if (static_cast<size_t>(count) < s.size()) {
        s.resize(static_cast<size_t>(count));
    }
}

void strRight(std::string& s, int count) {
    requirePositive(count);
    if (static_cast<size_t>(count) < s.size()) {
        // Erases everything before the last count bytes. For "hello" with count 2 it erases 3
        // bytes and leaves "lo".
        s.erase(0, s.size() - static_cast<size_t>(count));
    }
}

void strReplace(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return;
    }
    // When nothing matches, the function returns before building a copy.
    size_t pos = s.find(from);
    if (pos == std::string::npos) {
        return;
    }
    std::string out;
    size_t start = 0;
    while (pos != std::string::npos) {
        out.append(s, start, pos - start);
        out += to;
        start = pos + from.size();
        // The search resumes after the match, so matches never overlap and inserted text is never
        // searched again. For example, "aaa" with "aa" replaced by "b" gives "ba".
        pos = s.find(from, start);
    }
    out.append(s, start, std::string::npos);
    s.swap(out);
}

int strInstr(std::string_view s, std::string_view find, int from) {
    requireAboveZero(from);
    // Converts between 1-based and 0-based positions. "hello" searched for "l" from 1 finds index
    // 2 and returns 3. A from past the end finds nothing and returns 0.
    const size_t pos = s.find(find, static_cast<size_t>(from) - 1);
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

void strMid(std::string& s, int start, int count) {
    requireAboveZero(start);
    const size_t first = static_cast<size_t>(start) - 1;
    if (first >= s.size()) {
        s.clear();
        return;
    }
    // "hello" with start 2 and count 3 first erases one byte, leaving "ello", then cuts it to
    // "ell".
    s.erase(0, first);
    if (count >= 0 && static_cast<size_t>(count) < s.size()) {
        s.resize(static_cast<size_t>(count));
    }
}

void strUpper(std::string& s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

void strLower(std::string& s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

void strTrim(std::string& s) {
    size_t end = s.size();
    // Trailing bytes go first. The leading scan then stops at the new end, so an all-blank string
    // ends empty without the two scans crossing.
    while (end > 0 && trimmed(static_cast<unsigned char>(s[end - 1]))) {
        --end;
    }
    size_t begin = 0;
    while (begin < end && trimmed(static_cast<unsigned char>(s[begin]))) {
        ++begin;
    }
    s.resize(end);
    s.erase(0, begin);
}

void strLSet(std::string& s, int size) {
    requirePositive(size);
    // Pads with spaces on the right, or cuts from the right, to exactly size bytes.
    s.resize(static_cast<size_t>(size), ' ');
}

void strRSet(std::string& s, int size) {
    requirePositive(size);
    const size_t n = static_cast<size_t>(size);
    // Keeps the rightmost size bytes or pads with spaces on the left. For example, "ab" with size
    // 4 gives "  ab".
    if (n < s.size()) {
        s.erase(0, s.size() - n);
    } else {
        s.insert(0, n - s.size(), ' ');
    }
}

std::string strChr(int ascii) {
    return std::string(1, static_cast<char>(ascii & 0xFF));
}

int strAsc(std::string_view s) {
    // Reading through unsigned char keeps bytes 128 to 255 positive, so only an empty string gives
    // -1.
    return s.empty() ? -1 : static_cast<unsigned char>(s[0]);
}

std::string strHex(int value) {
    char buf[16];
    // The unsigned cast prints negative values in two's complement, so -1 gives "FFFFFFFF".
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(value));
    return buf;
}

std::string strBin(int value) {
    std::string out(32, '0');
    const unsigned v = static_cast<unsigned>(value);
    for (int i = 0; i < 32; ++i) {
        // Index 0 receives bit 31, so the digits run from most significant. For 5 the result ends
        // in "101".
        if (v & (1u << (31 - i))) {
            out[static_cast<size_t>(i)] = '1';
        }
    }
    return out;
}

std::string strCurrentDate() {
    static const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm t = localNow();
    char buf[32];
    // The modulo keeps the month index inside the table.
    std::snprintf(buf, sizeof buf, "%02d %s %d", t.tm_mday, MONTHS[t.tm_mon % 12], t.tm_year + 1900);
    return buf;
}

std::string strCurrentTime() {
    const std::tm t = localNow();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}
