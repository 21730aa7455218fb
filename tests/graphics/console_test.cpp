// The console commands on the front buffer: Write and Print with the text cursor, scrolling at the
// bottom, Locate's clamping, and Input fed by real SDL key events through the host's pump.
#include "image_fixture.h"
#include "support/sdl_keys.h"

namespace {

// Colours compared with pixel() values, which the assertions read as 0xRRGGBB with no alpha byte.
constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF;
// Key codes that pushKeyEvent turns into key events for Input to read; the tests use them only by
// these names.
enum Key : int {
    ESC = 1,
    BACKSPACE = 14,
    ENTER = 28,
    A = 30,
    LSHIFT = 42,
    H = 35,
    I = 23,
    O = 24,
    SPACE = 57,
    CAPS = 58,
    HOME = 199,
    LEFT = 203,
    DEL = 211
};

// Builds the runtime string arguments that the command calls take.
zkString* str(const std::string& s) { return zkStrMake(s); }

class ConsoleTest : public ImageTest {
protected:
    // Input reads key events through the input system, so it is created after the image fixture
    // and destroyed before it.
    void SetUp() override {
        ImageTest::SetUp();
        ASSERT_TRUE(inputCreate());
    }
    void TearDown() override {
        inputDestroy();
        ImageTest::TearDown();
    }
    static void print(const std::string& s) { call<void>("Print$string=\"\"", str(s)); }
    static void write(const std::string& s) { call<void>("Write$string", str(s)); }
    // Input hands back a runtime string; its text is copied into a std::string before zkStrFree
    // releases it.
    static std::string input(const std::string& prompt) {
        zkString* result = call<zkString*>("$Input$prompt=\"\"", str(prompt));
        std::string text(result->text);
        zkStrFree(result);
        return text;
    }
    // Press and release are queued at once and wait until Input pumps events, so every tap must be
    // pushed before input() is called.
    static void tap(int key) {
        pushKeyEvent(key, true);
        pushKeyEvent(key, false);
    }
    static int cursorX() { return graphicsState().textX; }
    static int cursorY() { return graphicsState().textY; }
};

// Write leaves the cursor at the width of "ab" on the same row; Print then starts the next line,
// 12 pixels down. "cd" is drawn from x = w, so some pixel just right of w on rows 5 to 7 must be
// lit.
TEST_F(ConsoleTest, WriteAdvancesAndPrintStartsTheNextLine) {
    const int w = call<int>("%StringWidth$string", str("ab"));
    write("ab");
    EXPECT_EQ(cursorX(), w);
    EXPECT_EQ(cursorY(), 0);
    print("cd");
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 12);
    EXPECT_NE(pixel(w + 1, 5) | pixel(w + 2, 5) | pixel(w + 3, 6) | pixel(w + 4, 7), 0u);  // "cd" after "ab"
}

// On the 400 x 300 start-up buffer, -5 clamps to 0 and 100000 to 300; the edges 400 and 300
// themselves are accepted as cursor positions.
TEST_F(ConsoleTest, LocateClampsToTheFrontBuffer) {
    call<void>("Locate%x%y", -5, 100000);
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 300);
    call<void>("Locate%x%y", 100000, -1);
    EXPECT_EQ(cursorX(), 400);
    EXPECT_EQ(cursorY(), 0);
}

// From y 288, "x" still fits and leaves the cursor at 300 without scrolling. "y" at 300 scrolls
// everything up by 12 rows: the red dot moves from y 100 to 88, and its old place shows the blue
// clear colour.
TEST_F(ConsoleTest, PrintOnTheLastLineScrollsAndClearsTheBottom) {
    call<void>("ClsColor%red%green%blue", 0, 0, 255);
    call<void>("Cls");
    call<void>("Color%red%green%blue", 255, 0, 0);
    call<void>("Plot%x%y", 5, 100);
    call<void>("Locate%x%y", 0, 288);
    print("x");  // fits on the last line
    EXPECT_EQ(pixel(5, 100), RED);
    EXPECT_EQ(cursorY(), 300);
    print("y");
    EXPECT_EQ(cursorY(), 300);
    EXPECT_EQ(pixel(5, 100), BLUE);
    EXPECT_EQ(pixel(5, 88), RED);
    // Every seventh column of the bottom row is sampled.
    for (int x = 0; x < 400; x += 7) {
        EXPECT_EQ(pixel(x, 299), BLUE) << x;  // the new bottom rows hold only the clear colour and "y"
    }
}

// With an image buffer current and its origin at 3,3, Print still draws at the front buffer's top
// left and leaves the image buffer current. The image's own pixel stays black.
TEST_F(ConsoleTest, PrintKeepsTheBuffersStateAndDrawsOnTheFrontBuffer) {
    const int img = createImage(16, 16);
    call<void>("SetBuffer%buffer", call<int>("%ImageBuffer%image%frame=0", img, 0));
    call<void>("Origin%x%y", 3, 3);
    call<void>("Color%red%green%blue", 255, 0, 0);
    print("Z");
    EXPECT_EQ(call<int>("%GraphicsBuffer"), call<int>("%ImageBuffer%image%frame=0", img, 0));
    call<void>("SetBuffer%buffer", call<int>("%FrontBuffer"));
    bool red = false;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) {
            red = red || pixel(x, y) == RED;
        }
    }
    EXPECT_TRUE(red);
    // The alpha byte is masked off before comparing.
    EXPECT_EQ(frame(img)->getPixelFast(5, 5) & 0xFFFFFF, 0u);
}

// Characters come from the key codes under the modifiers held when Input reads them: Caps Lock
// changes nothing, Shift makes capitals.
TEST_F(ConsoleTest, InputEditsALineFromKeyEvents) {
    // Backspace removes "i" and Caps Lock leaves "a" in lower case, so the line reads "ho a".
    // Enter then moves the cursor to the next line.
    for (int key : {H, I, BACKSPACE, O, SPACE, CAPS, A, ENTER}) {
        tap(key);
    }
    EXPECT_EQ(input("name? "), "ho a");
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 12);

    pushKeyEvent(LSHIFT, true);
    for (int key : {H, I, ENTER}) {
        tap(key);
    }
    EXPECT_EQ(input(""), "HI");
    pushKeyEvent(LSHIFT, false);
    EXPECT_EQ(cursorY(), 24);
}

// Keys tapped before Enter, and the line Input must return for them.
struct EditCase {
    std::vector<int> keys;
    const char* expected;
};

class InputEditTest : public ConsoleTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(InputEditTest, Editing) {
    for (int key : GetParam().keys) {
        tap(key);
    }
    tap(ENTER);
    EXPECT_EQ(input(""), GetParam().expected);
}

// Escape empties the line. Backspace on an empty line does nothing. Left then O inserts before
// "i". Home then Del removes the first character. A second Left at the start stays there, so A
// goes before "h".
INSTANTIATE_TEST_SUITE_P(Keys, InputEditTest,
                         ::testing::Values(EditCase{{H, ESC}, ""}, EditCase{{BACKSPACE, H}, "h"},
                                           EditCase{{H, I, LEFT, O}, "hoi"}, EditCase{{H, I, HOME, DEL}, "i"},
                                           EditCase{{H, LEFT, LEFT, A}, "ah"}));

// The prompt and the typed "h" are drawn at Locate's y 50. More than 10 lit pixels in those 12
// rows, across the width of ">h", shows both were drawn.
TEST_F(ConsoleTest, InputShowsThePromptAndTheTextOnTheFrontBuffer) {
    call<void>("Locate%x%y", 0, 50);
    tap(H);
    tap(ENTER);
    input(">");
    const int w = call<int>("%StringWidth$string", str(">h"));
    int lit = 0;
    for (int y = 50; y < 62; ++y) {
        for (int x = 0; x < w; ++x) {
            lit += pixel(x, y) != 0;
        }
    }
    EXPECT_GT(lit, 10);
}

}  // namespace
