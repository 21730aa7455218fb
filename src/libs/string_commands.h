// The string commands: slicing, searching, case, field filling, conversions, date and time.
// Commands that return the string they were given work on its bytes in place. Parameter checks
// raise their runtime errors always, not only in debug mode.
#pragma once

#include <string>
#include <string_view>

void strRepeat(std::string& s, int repeat);                                   // empty when repeat ≤ 0
void strLeft(std::string& s, int count);                                      // "parameter must be positive"
void strRight(std::string& s, int count);                                     // "parameter must be positive"
void strReplace(std::string& s, std::string_view from, std::string_view to);  // empty from: unchanged
int strInstr(std::string_view s, std::string_view find, int from);  // 1-based; "parameter must be greater than 0"
void strMid(std::string& s, int start, int count);  // count < 0: the rest; "parameter must be greater than 0"
void strUpper(std::string& s);                      // a-z only
void strLower(std::string& s);                      // A-Z only
void strTrim(std::string& s);                       // drops bytes 0-32 and 127 at both ends
void strLSet(std::string& s, int size);             // "parameter must be positive"
void strRSet(std::string& s, int size);             // "parameter must be positive"
std::string strChr(int ascii);                      // one byte: the low 8 bits
int strAsc(std::string_view s);                     // 0..255, -1 when empty
std::string strHex(int value);                      // 8 upper-case digits
std::string strBin(int value);                      // 32 binary digits
std::string strCurrentDate();                       // "%d %b %Y" in English
std::string strCurrentTime();                       // "%H:%M:%S"
