// Fonts and text: metrics of the typeface model for installed faces, the glyphs as drawn (pure
// colour on the background, exact spans for a known face), centring, clipping, black text, the
// default font, font files and misuse of font handles.
#include <filesystem>
#include <set>

#include "graphics/typeface.h"
#include "image_fixture.h"

namespace {

// Both colours are 24-bit RGB, the form pixel() returns after it strips the alpha byte.
constexpr uint32_t WHITE = 0xFFFFFF, BLUE = 0x0000FF;

// Wraps a std::string as the runtime string that every "$" parameter of a signature takes.
zkString* str(const std::string& s) { return zkStrMake(s); }

// Each helper passes every argument, defaults included, because call casts the registered address
// to a function taking exactly the argument types given. The signature text must match a
// registered command character for character, since the lookup uses map::at.
class FontTest : public ImageTest {
protected:
    static int loadFont(const std::string& name, int height, int bold = 0, int italic = 0, int underline = 0) {
        return call<int>("%LoadFont$fontname%height=12%bold=0%italic=0%underline=0", str(name), height, bold, italic,
                         underline);
    }
    static int stringWidth(const std::string& s) { return call<int>("%StringWidth$string", str(s)); }
    static void text(int x, int y, const std::string& s, int cx = 0, int cy = 0) {
        call<void>("Text%x%y$text%centre_x=0%centre_y=0", x, y, str(s), cx, cy);
    }
    // The rows of a rectangle of the current buffer: '#' where the pixel is not the background.
    static std::vector<std::string> picture(int x0, int y0, int w, int h, uint32_t background) {
        // Rows run top to bottom and columns left to right, so a mismatch prints as a readable
        // picture of the rectangle.
        std::vector<std::string> rows;
        for (int y = y0; y < y0 + h; ++y) {
            std::string row;
            for (int x = x0; x < x0 + w; ++x) {
                row += pixel(x, y) == background ? '.' : '#';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// The start-up font is 12 high, and its width is only bounded to 6 to 8. Five characters measure
// exactly five widths, and an empty string is 0 wide yet still reports the full 12-pixel height.
TEST_F(FontTest, TheDisplayStartsWithCourierTwelve) {
    EXPECT_EQ(call<int>("%FontHeight"), 12);
    const int w = call<int>("%FontWidth");
    EXPECT_GE(w, 6);
    EXPECT_LE(w, 8);
    EXPECT_EQ(stringWidth("Hello"), 5 * w);  // a fixed-pitch face
    EXPECT_EQ(stringWidth(""), 0);
    EXPECT_EQ(call<int>("%StringHeight$string", str("")), 12);
}

// A face name with a positive cell height; the test also loads the same face at the negated
// height.
struct MetricsCase {
    const char* name;
    int height;
};

class FontMetricsTest : public FontTest, public ::testing::WithParamInterface<MetricsCase> {};

// A positive height is the cell height; a negative one the em height, whose cell is taller.
TEST_P(FontMetricsTest, HeightSignConvention) {
    const MetricsCase& c = GetParam();
    const int cell = loadFont(c.name, c.height);
    const int em = loadFont(c.name, -c.height);
    ASSERT_NE(cell, 0);
    ASSERT_NE(em, 0);
    call<void>("SetFont%font", cell);
    EXPECT_EQ(call<int>("%FontHeight"), c.height);
    const int cellWidth = stringWidth("The quick brown fox");
    call<void>("SetFont%font", em);
    // The em height gives a taller cell, but by no more than half again, in integer pixels: 12
    // allows up to 18 and 20 up to 30.
    EXPECT_GT(call<int>("%FontHeight"), c.height);
    EXPECT_LE(call<int>("%FontHeight"), c.height * 3 / 2);
    EXPECT_GE(stringWidth("The quick brown fox"), cellWidth);
    // FontWidth is at least the width of the widest common glyph, so it measures no narrower than
    // "W".
    EXPECT_GE(call<int>("%FontWidth"), stringWidth("W"));
}

// These faces must be installed on the test machine.
INSTANTIATE_TEST_SUITE_P(Faces, FontMetricsTest,
                         ::testing::Values(MetricsCase{"courier", 12}, MetricsCase{"Arial", 20},
                                           MetricsCase{"Times New Roman", 16}, MetricsCase{"DejaVu Sans", 30}));

TEST_F(FontTest, CodesOutsideTheFontMeasureAsTheDefaultCharacter) {
    const int f = loadFont("Arial", 16);
    call<void>("SetFont%font", f);
    // findFont maps the handle to its typeface so that the default character's own width serves as
    // the reference.
    const gxTypeface* face = currentDisplay()->findFont(f);
    ASSERT_NE(face, nullptr);
    const int byDefault = face->charWidth(face->defaultChar());
    EXPECT_EQ(stringWidth(std::string(1, '\x01')), byDefault);
    EXPECT_EQ(stringWidth("\x01\x02"), 2 * byDefault);
    EXPECT_NE(stringWidth("i"), stringWidth("W"));  // a proportional face
    // Bytes above 0x7F are measured as glyphs with a positive width.
    EXPECT_GT(stringWidth("\xE9"), 0);              // Windows-1252 e acute
    EXPECT_GT(stringWidth("\x80"), 0);              // the euro sign
}

// Liberation Mono at a cell height of 16, as installed by the setup script.
TEST_F(FontTest, GlyphsAreDrawnWithoutAntialiasingInExactSpans) {
    // The 16-column rows below assume stringWidth("H-") is 16, which is 8 pixels for each glyph.
    call<void>("SetFont%font", loadFont("courier", 16));
    clearBuffer(0);
    call<void>("Color%red%green%blue", 255, 255, 0);
    text(10, 20, "H-");
    const int w = stringWidth("H-");
    std::set<uint32_t> colours;
    for (int y = 20; y < 36; ++y) {
        for (int x = 10; x < 10 + w; ++x) {
            colours.insert(pixel(x, y));
        }
    }
    // Black and yellow are the only values in the cell, so no blended edge pixel exists.
    EXPECT_EQ(colours, (std::set<uint32_t>{0u, 0xFFFF00u}));
    // clang-format off
    const std::vector<std::string> expected = {
        "................",
        "................",
        "................",
        ".#....#.........",
        ".#....#.........",
        ".#....#.........",
        ".#....#.........",
        ".######.........",
        ".#....#...####..",
        ".#....#.........",
        ".#....#.........",
        ".#....#.........",
        "................",
        "................",
        "................",
        "................",
    };
    // clang-format on
    EXPECT_EQ(picture(10, 20, w, 16, 0), expected);
}

TEST_F(FontTest, TextCentresAndClipsToTheViewport) {
    clearBuffer(0);
    const int w = stringWidth("Hello");
    // Centring on (100, 50) must match a plain draw at half the width and half the 12-pixel height
    // back. With w = 35, both draws start at column 83 and row 44.
    text(100, 50, "Hello", 1, 1);
    const auto centred = picture(100 - w / 2, 50 - 6, w, 12, 0);
    clearBuffer(0);
    text(100 - w / 2, 50 - 6, "Hello");
    EXPECT_EQ(picture(100 - w / 2, 50 - 6, w, 12, 0), centred);

    // Cut to a viewport, the characters inside it look as they do unclipped.
    call<void>("Viewport%x%y%width%height", 110, 0, 15, 300);
    clearBuffer(BLUE);
    // The text starts at column 100, left of the 110..124 viewport, so only the middle of the run
    // lands inside it.
    text(100, 10, "Hello");
    const auto clipped = picture(110, 10, 15, 12, BLUE);
    // The full viewport is restored before the reference draw, so that draw is unclipped.
    call<void>("Viewport%x%y%width%height", 0, 0, 400, 300);
    clearBuffer(BLUE);
    text(100, 10, "Hello");
    EXPECT_EQ(picture(110, 10, 15, 12, BLUE), clipped);
}

TEST_F(FontTest, BlackTextStaysVisible) {
    clearBuffer(WHITE);
    call<void>("Color%red%green%blue", 0, 0, 0);
    text(0, 0, "M");
    std::set<uint32_t> colours;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < stringWidth("M"); ++x) {
            colours.insert(pixel(x, y));
        }
    }
    // Black ink is stored as 0x000010 rather than 0, and no third value appears in the glyph's
    // cell.
    EXPECT_EQ(colours, (std::set<uint32_t>{WHITE, 0x000010u}));
}

TEST_F(FontTest, StylesChangeTheGlyphs) {
    const int plain = loadFont("Arial", 24);
    // The style arguments come in the order bold, italic, underline, so underline is (0, 0, 1) and
    // italic is (0, 1).
    const int bold = loadFont("Arial", 24, 1);
    const int underline = loadFont("Arial", 24, 0, 0, 1);
    const int italic = loadFont("Arial", 24, 0, 1);
    call<void>("SetFont%font", plain);
    const int plainWidth = stringWidth("bold");
    call<void>("SetFont%font", bold);
    EXPECT_GT(stringWidth("bold"), plainWidth);
    call<void>("SetFont%font", italic);
    EXPECT_GT(call<int>("%FontHeight"), 0);

    // The underline runs under every character of the run.
    call<void>("SetFont%font", underline);
    clearBuffer(0);
    text(0, 0, "ab c");
    const int w = stringWidth("ab c");
    bool fullRow = false;
    for (int y = 0; y < 24; ++y) {
        int lit = 0;
        for (int x = 0; x < w; ++x) {
            lit += pixel(x, y) != 0;
        }
        // Some row of the 24-pixel cell must be lit across all but two columns of "ab c", the
        // space included.
        fullRow = fullRow || lit >= w - 2;
    }
    EXPECT_TRUE(fullRow);
}

TEST_F(FontTest, FreeFontOfTheCurrentFontFallsBackToTheDefault) {
    const int big = loadFont("Arial", 30);
    call<void>("SetFont%font", big);
    EXPECT_EQ(call<int>("%FontHeight"), 30);
    const int img = createImage(10, 10);
    // Setting the image buffer while the big font is current gives that buffer the font as well,
    // so the free below has two holders to reset.
    call<void>("SetBuffer%buffer", call<int>("%ImageBuffer%image%frame=0", img, 0));  // holds the font too
    call<void>("SetBuffer%buffer", call<int>("%FrontBuffer"));
    call<void>("FreeFont%font", big);
    EXPECT_EQ(call<int>("%FontHeight"), 12);
    EXPECT_EQ(frame(img)->font(), display()->defaultFont());
    clearBuffer(0);
    text(0, 0, "X");
    // A 30-high "X" would reach rows 12 and 13, but the 12-high default leaves them empty.
    EXPECT_EQ(picture(0, 12, 10, 2, 0), (std::vector<std::string>{"..........", ".........."}));
    // The freed handle, 0, a number never issued and a buffer handle are each refused, by SetFont
    // and by FreeFont alike.
    for (const int handle : {big, 0, 12345, call<int>("%FrontBuffer")}) {
        EXPECT_RUNTIME_ERROR(call<void>("SetFont%font", handle), "Font does not exist");
        EXPECT_RUNTIME_ERROR(call<void>("FreeFont%font", handle), "Font does not exist");
    }
}

TEST_F(FontTest, FontFilesAreAddedOnceAndNameTheirFace) {
    const std::string installed = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";
    if (!std::filesystem::exists(installed)) {
        GTEST_SKIP() << "Liberation Mono is not installed";
    }
    // The copy goes into the per-process directory that the fixture deletes in TearDown.
    std::filesystem::copy_file(installed, dir / "myfont.ttf");
    const int a = loadFont(path("myfont.ttf"), 16);
    // Loading the same file a second time must still give a usable handle.
    const int b = loadFont(path("myfont.ttf"), 16);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_TRUE(display()->hasFontFile(path("myfont.ttf")));
    call<void>("SetFont%font", a);
    const int fileWidth = stringWidth("iW");
    call<void>("SetFont%font", loadFont("courier", 16));
    EXPECT_EQ(fileWidth, stringWidth("iW"));  // the same face: fixed pitch
}

}  // namespace
