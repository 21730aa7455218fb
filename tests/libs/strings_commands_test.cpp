/*
 * Exercises the string command group registered under stringLink: its registration order, slicing
 * and padding, search, replace, case and trim, character codes, number texts, date and time, and
 * parameter errors. The StringCommands fixture looks each entry up by its exact signature text,
 * and result takes each returned string while checking the active-string count, so a test only
 * passes if every argument was consumed. The last test switches to a HostFixture to confirm that a
 * parameter error also reaches the debugger.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <regex>

#include "langrt/error.h"
#include "langrt/string.h"
#include "support/command_table.h"
#include "support/host_fixture.h"

namespace {

using StrInt = zkString* (*)(zkString*, int);
using StrFn = zkString* (*)(zkString*);
using IntToStr = zkString* (*)(int);

// Calls registered string commands as linked code would and checks that every argument was
// released or handed back: the active-string counter moves only by the result.
class StringCommands : public ::testing::Test {
protected:
    // Looks the command up in stringLink by signature, so the text must match a registered
    // signature character for character, defaults included.
    template <typename F>
    F entry(const char* signature) {
        return registeredEntry<F>(stringLink, signature);
    }
    // Must be called exactly once per returned string: the count must be one above before_, and
    // since TearDown expects it back at before_, the result has to be consumed here.
    std::string result(zkString* s) {
        EXPECT_EQ(zkStrActiveCount(), before_ + 1);
        return zkStrTake(s);
    }
    void expectBalanced() { EXPECT_EQ(zkStrActiveCount(), before_); }
    // Records the count at the start so that strings still alive from earlier tests do not skew
    // the balance.
    void SetUp() override { before_ = zkStrActiveCount(); }
    void TearDown() override { expectBalanced(); }

private:
    int before_ = 0;
};

// Each string made here is passed straight into a command, which must release it or return it as
// the result.
zkString* s(const char* text) {
    return zkStrMake(text);
}

}  // namespace

// The comparison is over the whole vector, so both the order and the count of eighteen matter.
TEST_F(StringCommands, RegistersItsEighteenCommandsInOrder) {
    const std::vector<std::string> expected = {
        "$String$string%repeat",
        "$Left$string%count",
        "$Right$string%count",
        "$Replace$string$from$to",
        "%Instr$string$find%from=1",
        "$Mid$string%start%count=-1",
        "$Upper$string",
        "$Lower$string",
        "$Trim$string",
        "$LSet$string%size",
        "$RSet$string%size",
        "$Chr%ascii",
        "%Asc$string",
        "%Len$string",
        "$Hex%value",
        "$Bin%value",
        "$CurrentDate",
        "$CurrentTime",
    };
    EXPECT_EQ(registeredNames(stringLink), expected);
}

TEST_F(StringCommands, SlicingAndFields) {
    struct Case {
        const char* signature;
        const char* text;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"$String$string%repeat", "ab", 3, "ababab"}, {"$String$string%repeat", "ab", 0, ""},
        {"$String$string%repeat", "ab", -2, ""},      {"$Left$string%count", "abc", 2, "ab"},
        {"$Left$string%count", "abc", 10, "abc"},     {"$Left$string%count", "abc", 0, ""},
        {"$Right$string%count", "abcdef", 2, "ef"},   {"$Right$string%count", "abc", 10, "abc"},
        {"$LSet$string%size", "abc", 5, "abc  "},     {"$LSet$string%size", "abcdef", 3, "abc"},
        {"$RSet$string%size", "abcdef", 3, "def"},    {"$RSet$string%size", "ab", 4, "  ab"},
        {"$LSet$string%size", "abc", 0, ""},
    };
    for (const auto& c : cases) {
        // Repeat counts of 0 or below give an empty string, Left and Right clamp to the length,
        // LSet pads on the right or keeps the leftmost characters, and RSet pads on the left or
        // keeps the rightmost.
        EXPECT_EQ(result(entry<StrInt>(c.signature)(s(c.text), c.n)), c.expected) << c.signature << " " << c.text;
    }
}

TEST_F(StringCommands, InPlaceCommandsReturnTheSameObject) {
    zkString* arg = s("hello");
    // Left hands back its argument object, so only one string is alive afterwards and result's
    // count of before_ + 1 still holds.
    zkString* out = entry<StrInt>("$Left$string%count")(arg, 4);
    EXPECT_EQ(out, arg);
    EXPECT_EQ(result(out), "hell");
}

TEST_F(StringCommands, Mid) {
    using Mid = zkString* (*)(zkString*, int, int);
    const auto mid = entry<Mid>("$Mid$string%start%count=-1");
    // Start is 1-based and a count of -1 means to the end; for example, start 4 with count 10 in
    // "hello" gives "lo", and start 6 is past the five characters, so it gives "".
    EXPECT_EQ(result(mid(s("hello"), 2, 3)), "ell");
    EXPECT_EQ(result(mid(s("hello"), 2, -1)), "ello");
    EXPECT_EQ(result(mid(s("hello"), 4, 10)), "lo");
    EXPECT_EQ(result(mid(s("hello"), 9, -1)), "");
    EXPECT_EQ(result(mid(s("hello"), 6, 1)), "");
    EXPECT_EQ(result(mid(s("hello"), 1, 0)), "");
}

TEST_F(StringCommands, Instr) {
    using Instr = int (*)(zkString*, zkString*, int);
    const auto instr = entry<Instr>("%Instr$string$find%from=1");
    // From is 1-based and the position found is absolute: searching "c" from 4 finds the second c
    // at 6, not at 3.
    EXPECT_EQ(instr(s("abcabc"), s("c"), 4), 6);
    EXPECT_EQ(instr(s("abcabc"), s("c"), 1), 3);
    EXPECT_EQ(instr(s("abcabc"), s("x"), 1), 0);
    // An empty search text matches at from while from is at most length + 1 (3 and 4 for "abc")
    // and gives 0 at 5.
    EXPECT_EQ(instr(s("abc"), s(""), 3), 3);
    EXPECT_EQ(instr(s("abc"), s(""), 4), 4);
    EXPECT_EQ(instr(s("abc"), s(""), 5), 0);
    EXPECT_EQ(instr(s("abc"), s("c"), 100), 0);
}

TEST_F(StringCommands, ReplaceNeverSearchesInsertedText) {
    using Replace = zkString* (*)(zkString*, zkString*, zkString*);
    const auto replace = entry<Replace>("$Replace$string$from$to");
    // Replacing "a" with "aa" in "aaa" gives six a's, so the inserted text is never searched
    // again; an empty from text leaves the string as it is.
    EXPECT_EQ(result(replace(s("aaa"), s("a"), s("aa"))), "aaaaaa");
    EXPECT_EQ(result(replace(s("one two one"), s("one"), s("1"))), "1 two 1");
    EXPECT_EQ(result(replace(s("abab"), s("ab"), s(""))), "");
    EXPECT_EQ(result(replace(s("xyz"), s("q"), s("r"))), "xyz");
    EXPECT_EQ(result(replace(s("xyz"), s(""), s("r"))), "xyz");
}

TEST_F(StringCommands, CaseAndTrimAreAsciiWhateverTheLocale) {
    const auto upper = entry<StrFn>("$Upper$string");
    const auto lower = entry<StrFn>("$Lower$string");
    const auto trim = entry<StrFn>("$Trim$string");
    // Only ASCII letters change case, so the bytes 0xE9 and 0xC9 stay as they are.
    EXPECT_EQ(result(upper(s("abc-XYZ \xE9"))), "ABC-XYZ \xE9");
    EXPECT_EQ(result(lower(s("ABC-xyz \xC9"))), "abc-xyz \xC9");
    // Trim strips control bytes, spaces and 0x7F from both ends but keeps the inner space, and it
    // leaves high bytes such as 0xE9 in place.
    EXPECT_EQ(result(trim(s(" \t\r\n\x01 a b \x7F\x1F "))), "a b");
    EXPECT_EQ(result(trim(s("\xE9t\xE9 "))), "\xE9t\xE9");
    EXPECT_EQ(result(trim(s("   "))), "");
}

TEST_F(StringCommands, CharacterCodesAndNumberTexts) {
    const auto chr = entry<IntToStr>("$Chr%ascii");
    const auto hex = entry<IntToStr>("$Hex%value");
    const auto bin = entry<IntToStr>("$Bin%value");
    const auto asc = entry<int (*)(zkString*)>("%Asc$string");
    const auto len = entry<int (*)(zkString*)>("%Len$string");
    EXPECT_EQ(result(chr(65)), "A");
    // Only the low byte of the code is kept: 256 + 66 gives "B", and 0 gives a one-byte string
    // holding NUL.
    EXPECT_EQ(result(chr(256 + 66)), "B");
    EXPECT_EQ(result(chr(0)), std::string(1, '\0'));
    // Asc gives -1 for an empty string and reads the first byte as unsigned, so 0xC8 gives 200
    // rather than a negative value.
    EXPECT_EQ(asc(s("")), -1);
    EXPECT_EQ(asc(s("\xC8xyz")), 200);
    EXPECT_EQ(len(s("hello")), 5);
    EXPECT_EQ(len(s("")), 0);
    // Hex always gives eight uppercase digits and Bin always gives 32 digits, with the sign bit
    // shown, as in "1" followed by 31 zeros for the smallest int.
    EXPECT_EQ(result(hex(255)), "000000FF");
    EXPECT_EQ(result(hex(-1)), "FFFFFFFF");
    EXPECT_EQ(result(bin(5)), std::string(29, '0') + "101");
    EXPECT_EQ(result(bin(-2147483647 - 1)), "1" + std::string(31, '0'));
}

TEST_F(StringCommands, DateAndTimePatternsInEnglish) {
    // The current locale is saved and put back before the checks, so a failing expectation cannot
    // leave the German locale set for later tests.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // ignored when not installed
    const std::string date = result(entry<zkString* (*)()>("$CurrentDate")());
    const std::string time = result(entry<zkString* (*)()>("$CurrentTime")());
    std::setlocale(LC_ALL, saved.c_str());
    // Month names must stay English abbreviations even while the German locale is active.
    EXPECT_TRUE(std::regex_match(date, std::regex("[0-3][0-9] (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                  "[0-9]{4}")))
        << date;
    EXPECT_TRUE(std::regex_match(time, std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]"))) << time;
}

TEST_F(StringCommands, ParameterErrorsAreRaisedOutsideDebugMode) {
    // These errors are expected to be raised with debug mode off, so the fixture has to start in
    // that mode.
    ASSERT_FALSE(debugMode);
    using Mid = zkString* (*)(zkString*, int, int);
    using Instr = int (*)(zkString*, zkString*, int);
    EXPECT_RUNTIME_ERROR(entry<StrInt>("$Left$string%count")(s("abc"), -1), "parameter must be positive");
    EXPECT_RUNTIME_ERROR(entry<StrInt>("$Right$string%count")(s("abc"), -1), "parameter must be positive");
    EXPECT_RUNTIME_ERROR(entry<StrInt>("$LSet$string%size")(s("abc"), -1), "parameter must be positive");
    EXPECT_RUNTIME_ERROR(entry<StrInt>("$RSet$string%size")(s("abc"), -1), "parameter must be positive");
    EXPECT_RUNTIME_ERROR(entry<Mid>("$Mid$string%start%count=-1")(s("hello"), 0, 1),
                         "parameter must be greater than 0");
    EXPECT_RUNTIME_ERROR(entry<Instr>("%Instr$string$find%from=1")(s("abc"), s("a"), 0),
                         "parameter must be greater than 0");
}

// Runs the commands with a host attached, so raised errors can be seen by the host's debugger.
class StringCommandErrors : public HostFixture {};

TEST_F(StringCommandErrors, ReachTheDebugger) {
    EXPECT_RUNTIME_ERROR(registeredEntry<StrInt>(stringLink, "$Left$string%count")(zkStrMake("a"), -3),
                         "parameter must be positive");
    // A single entry shows the error was recorded exactly once.
    ASSERT_EQ(debugger.messages.size(), 1u);
    EXPECT_EQ(debugger.messages[0].text, "parameter must be positive");
}
