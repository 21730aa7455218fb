// Console output and line input on the front buffer. Each command prepares the front buffer (whole
// viewport, no origin or handle, the current font and colour, scrolled so that one line fits below
// the cursor), draws, restores the buffer's state and pumps the host's events.
#include "graphics/text_console.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_host.h"
#include "graphics/graphics_group.h"
#include "graphics/typeface.h"
#include "host/host.h"
#include "input/input_host.h"
#include "input/input_system.h"
#include "langrt/error.h"

namespace {

// Each 320 ms slice of time since the wait began is one blink phase: even phases draw the caret
// and odd ones erase it, so 700 ms in is phase 2 (on) and 400 ms in is phase 1 (off).
constexpr int BLINK_MILLIS = 320;
// A held key first repeats once more than 280 ms have passed since its press, then every time more
// than 40 ms pass; a press at 1000 repeats first at about 1300, then after 1340.
constexpr int REPEAT_DELAY_MILLIS = 280;
constexpr int REPEAT_RATE_MILLIS = 40;
constexpr int IDLE_MILLIS = 20;

// Input's backing canvas: row 0 keeps the line under the cursor as it was, row 1 composes the text.
gxCanvas* backing = nullptr;

// Steady clock, so only differences between readings matter and changes to the wall clock do not
// disturb blinking or repeat.
int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Without a font the height is 0, so scrolling never triggers and Print and Input move the cursor
// down by nothing.
int fontHeight() {
    const gxTypeface* f = graphicsState().font;
    return f ? f->height() : 0;
}

int textWidth(std::string_view text) {
    const gxTypeface* f = graphicsState().font;
    return f ? f->stringWidth(text) : 0;
}

// The cursor moved right by width; it stops at the largest int however much one line holds.
int advance(int x, int width) {
    // Widened to 64 bits before adding; with x two below the largest int and a width of 10, the
    // result is the largest int.
    return static_cast<int>(std::min<int64_t>(int64_t{x} + width, std::numeric_limits<int>::max()));
}

// The front buffer made ready for console output, and put back as it was.
class ConsoleFrame {
public:
    // Origin, handle and viewport are saved before being reset so restore can put them back. Font
    // and colour are set only when the front buffer is not the state's buffer, and then they stay
    // on it afterwards; scrolling happens before any drawing so the line at the cursor fits.
    ConsoleFrame() : display_(currentDisplay()), front_(display_->frontBuffer()) {
        gxGraphicsState& st = graphicsState();
        front_->lock();
        front_->unlock();
        front_->getOrigin(&ox_, &oy_);
        front_->getHandle(&hx_, &hy_);
        viewport_ = front_->viewport();
        front_->setOrigin(0, 0);
        front_->setHandle(0, 0);
        front_->setViewport(0, 0, front_->width(), front_->height());
        if (front_ != st.buffer) {
            front_->setFont(st.font);
            front_->setColor(st.color);
        }
        scroll();
    }
    ConsoleFrame(const ConsoleFrame&) = delete;
    ConsoleFrame& operator=(const ConsoleFrame&) = delete;

    // Restores the buffer and pumps; the program ends quietly when it must.
    void finish() {
        restore();
        // Pumping happens after the buffer is restored, so ending the program leaves the front
        // buffer with its own origin, handle and viewport.
        if (!display_->host()->pumpMessages()) {
            endSilently();
        }
    }
    // Restores when finish was never reached, as when the frame is left by an exception; restored_
    // keeps restore from running twice, and no events are pumped on this path.
    ~ConsoleFrame() {
        if (!restored_) {
            restore();
        }
    }

    gxDisplay* display() const { return display_; }
    gxCanvas* front() const { return front_; }

private:
    // When the line at the cursor would pass the bottom, moves the picture up by the excess and
    // clears the rows uncovered at the bottom.
    void scroll() {
        gxGraphicsState& st = graphicsState();
        const int w = front_->width();
        const int h = front_->height();
        const int fh = fontHeight();
        // Example: height 480, font 16, cursor at 470: 486 passes 480, so d is 6, the cursor moves
        // to 464, rows 6 to 479 move up to 0 to 473 and rows 474 to 479 are cleared.
        if (st.textY + fh <= h) {
            return;
        }
        const int d = st.textY + fh - h;
        st.textY = h - fh;
        front_->blit(0, 0, front_, 0, d, w, h - d, true);
        // Clearing uses the clear colour, and the state's colour is set back so later text draws
        // in it.
        front_->setColor(front_->getClsColor());
        front_->rect(0, std::max(0, h - d), w, std::min(d, h), true);
        front_->setColor(st.color);
    }

    void restore() {
        restored_ = true;
        front_->setViewport(viewport_.left, viewport_.top, viewport_.width(), viewport_.height());
        front_->setHandle(hx_, hy_);
        front_->setOrigin(ox_, oy_);
        if (front_ == graphicsState().buffer) {
            front_->setColor(graphicsState().color);
        }
    }

    gxDisplay* display_;
    gxCanvas* front_;
    int ox_ = 0, oy_ = 0, hx_ = 0, hy_ = 0;
    gxRect viewport_;
    bool restored_ = false;
};

// The caret of Input: a cell that blinks by inverting the clear colour.
void drawCaret(gxCanvas* front, bool on, int x, int y, int width, int height, std::string_view ch) {
    const gxGraphicsState& st = graphicsState();
    // The alpha byte is dropped and the colour inverted, so a black clear colour gives a white
    // cell with the character drawn over it in black.
    const uint32_t cls = front->getClsColor() & 0xFFFFFF;
    if (on) {
        front->setColor(cls ^ 0xFFFFFF);
        front->rect(x, y, width, height, true);
        front->setColor(cls);
    } else {
        // Off: the cell is copied back from row 0 of the backing canvas, which holds the line as
        // it was captured (prompt included), and the character is drawn again in the text colour.
        front->blit(x, y, backing, x, 0, width, height, true);
        front->setColor(st.color);
    }
    // At the end of the line ch is empty, so only the cell is drawn.
    front->text(x, y, ch);
    front->setColor(st.color);
}

// Waits for the next character of the keyboard, blinking the caret; key repeat comes from the held
// key's down flag. 0 when the program must end.
class KeyReader {
public:
    KeyReader(gxHost* host, gxInputSystem* input) : host_(host), input_(input) {}

    template <typename Blink>
    int next(Blink&& blink) {
        const int64_t start = nowMillis();
        // Starting at -1 makes the first pass differ from phase 0, so the caret is drawn at once
        // in its on state.
        int64_t phase = -1;
        for (;;) {
            const int64_t now = nowMillis();
            const int64_t p = (now - start) / BLINK_MILLIS;
            if (p != phase) {
                phase = p;
                blink(p % 2 == 0);
            }
            if (const int ch = poll(now)) {
                return ch;
            }
            // 0 tells the caller the program must end; it is also what the loop returns when the
            // delay or the event pump fails.
            if (!host_->delayMillis(IDLE_MILLIS) || !host_->pumpMessages()) {
                return 0;
            }
        }
    }

private:
    int poll(int64_t now) {
        // Without an input system no character ever arrives, so next waits until the host stops.
        if (!input_) {
            return 0;
        }
        gxInputDevice* keyboard = input_->keyboard();
        // Drains queued key codes, skipping any with no ASCII value; the first with one becomes
        // the held key and restarts the longer first-repeat delay.
        while (const int code = keyboard->getKey()) {
            if (const int ch = input_->toAscii(code)) {
                held_ = code;
                lastRepeat_ = now;
                repeatDelay_ = REPEAT_DELAY_MILLIS;
                return ch;
            }
        }
        if (held_ == 0) {
            return 0;
        }
        // Once the key is released repeat stops until a new press.
        if (!keyboard->isDown(held_)) {
            held_ = 0;
            return 0;
        }
        if (now - lastRepeat_ > repeatDelay_) {
            lastRepeat_ = now;
            repeatDelay_ = REPEAT_RATE_MILLIS;
            return input_->toAscii(held_);
        }
        return 0;
    }

    gxHost* host_;
    gxInputSystem* input_;
    // 0 means no key is held.
    int held_ = 0;
    int64_t lastRepeat_ = 0;
    int64_t repeatDelay_ = 0;
};

}  // namespace

// The cursor stays on the same line, so repeated writes can run past the right edge, where canvas
// text cuts the run to what is visible.
void consoleWrite(std::string_view text) {
    ConsoleFrame frame;
    gxGraphicsState& st = graphicsState();
    frame.front()->text(st.textX, st.textY, text);
    st.textX = advance(st.textX, textWidth(text));
    frame.finish();
}

void consolePrint(std::string_view text) {
    ConsoleFrame frame;
    gxGraphicsState& st = graphicsState();
    frame.front()->text(st.textX, st.textY, text);
    st.textX = 0;
    // The cursor may now sit below the last full line; the scroll of the next console command
    // brings it back into view.
    st.textY += fontHeight();
    frame.finish();
}

void consoleLocate(int x, int y) {
    gxCanvas* front = currentDisplay()->frontBuffer();
    // The cursor may be placed at the very bottom; no frame is made and no events are pumped here.
    graphicsState().textX = std::clamp(x, 0, front->width());
    graphicsState().textY = std::clamp(y, 0, front->height());
}

void freeTextInput() {
    if (!backing) {
        return;
    }
    // The canvas is freed through the current host's display only when both exist; the pointer is
    // cleared either way.
    if (gxHost* host = gxHost::current(); host && gxDisplayOf(*host)) {
        gxDisplayOf(*host)->freeCanvas(backing);
    }
    backing = nullptr;
}

std::string consoleInput(std::string_view prompt) {
    ConsoleFrame frame;
    gxGraphicsState& st = graphicsState();
    gxCanvas* front = frame.front();
    gxDisplay* display = frame.display();
    const int w = front->width();
    const int fh = fontHeight();
    // A canvas the display no longer knows is dropped without being freed.
    if (backing && !display->verifyCanvas(backing)) {
        backing = nullptr;
    }
    // The backing must be at least as wide as the front buffer and two lines tall, e.g. 640 by 32
    // for a 16-pixel font; the max keeps the height at least 1 with no font.
    if (!backing || backing->width() < w || backing->height() < 2 * fh) {
        freeTextInput();
        backing = display->createCanvas(w, std::max(1, 2 * fh), 0);
        // The prompt is not printed in this case and the result is empty.
        if (!backing) {
            frame.finish();
            return {};
        }
    }
    front->text(st.textX, st.textY, prompt);
    st.textX = advance(st.textX, textWidth(prompt));
    backing->setFont(st.font);
    backing->setColor(st.color);
    // Captured after the prompt is drawn, so row 0 holds the prompt and the background behind the
    // text.
    backing->blit(0, 0, front, 0, st.textY, w, fh, true);

    const gxTypeface* font = st.font;
    std::string t;
    size_t k = 0;
    KeyReader keys(display->host(), gxInputOf(*display->host()));
    for (;;) {
        // The caret sits after the prompt plus the width of the first k characters.
        const int caretX = advance(st.textX, textWidth(std::string_view(t).substr(0, k)));
        const std::string under = k < t.size() ? t.substr(k, 1) : std::string();
        // Past the last character the caret is as wide as an "X".
        const int caretWidth = textWidth(k < t.size() ? std::string_view(under) : std::string_view("X"));
        const int ch = keys.next([&](bool on) { drawCaret(front, on, caretX, st.textY, caretWidth, fh, under); });
        bool done = false;
        switch (ch) {
            case 0:
                // The program must end: the text read so far is dropped, so the result is empty.
                t.clear();
                done = true;
                break;
            case 1:
                k = 0;
                break;
            case 2:
                k = t.size();
                break;
            case 4:
                if (k < t.size()) {
                    t.erase(k, 1);
                }
                break;
            case 8:
                if (k > 0) {
                    t.erase(--k, 1);
                }
                break;
            case 13:
                done = true;
                break;
            case 27:
                t.clear();
                k = 0;
                break;
            case 30:
                // Moves right by one, but never beyond the end of the text.
                k = std::min(k + 1, t.size());
                break;
            case 31:
                k = k > 0 ? k - 1 : 0;
                break;
            default:
                // Codes outside the font's character range are ignored; with no font nothing can
                // be typed.
                if (font && font->hasGlyph(ch)) {
                    t.insert(k++, 1, static_cast<char>(ch));
                }
                break;
        }
        // Each key redraws the line from the saved row 0, so characters removed by deletion and
        // the caret itself vanish; the backing has no origin, so textX places the text as on the
        // front buffer.
        backing->blit(0, fh, backing, 0, 0, w, fh, true);
        backing->text(st.textX, fh, t);
        front->blit(0, st.textY, backing, 0, fh, w, fh, true);
        // The final redraw happens before leaving, so the finished line shows no caret.
        if (done) {
            break;
        }
    }
    // Like Print, the cursor moves to the start of the next line.
    st.textX = 0;
    st.textY += fh;
    frame.finish();
    return t;
}
