// Pixel-exact collision tests on the canvases' collision bit masks (32 pixels per word, the first
// pixel in bit 31), and the bounding-rectangle tests that never touch pixels.
#include <algorithm>
#include <cstdint>

#include "graphics/canvas.h"
#include "host/host.h"

namespace {

// A word whose top n bits (1..32) are set.
uint32_t topBits(int n) {
    // Shifting a 32-bit value by 32 is undefined, so n of 32 or more takes the full word; for n =
    // 3, 0xFFFFFFFF >> 3 is 0x1FFFFFFF, and inverting it gives 0xE0000000.
    return n >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> n);
}

// One row of a canvas's mask, read word by word with every access checked against the whole mask:
// a word outside it is reported and reads as 0.
class MaskRow {
public:
    // The size is the word count of the whole mask and the start is the index of word firstWord of
    // the row, both in 64 bits so that rows times words cannot overflow int.
    MaskRow(const gxCanvas& canvas, int row, int firstWord)
        : mask_(canvas.bitMask()),
          size_(static_cast<int64_t>(canvas.bitMaskRowWords()) * canvas.height()),
          start_(static_cast<int64_t>(row) * canvas.bitMaskRowWords() + firstWord) {}

    uint32_t operator[](int j) const {
        const int64_t i = start_ + j;
        if (i < 0) {
            report("gxCanvas::collide row underflow");
            return 0;
        }
        if (i >= size_) {
            report("gxCanvas::collide row overflow");
            return 0;
        }
        return mask_[i];
    }

private:
    static void report(const char* text) {
        if (gxHost* host = gxHost::current()) {
            host->reportError(text);
        }
    }
    const uint32_t* mask_;
    int64_t size_;
    int64_t start_;
};

}  // namespace

// The handle-adjusted bounding boxes are compared first on x and then on y, in 64 bits; touching
// edges do not overlap, because the right and bottom edges are exclusive.
bool gxCanvas::collide(int x, int y, gxCanvas* other, int ox, int oy, bool solid) {
    int64_t ax = int64_t(x) - handleX_;
    int64_t bx = int64_t(ox) - other->handleX_;
    if (bx >= ax + width() || ax >= bx + other->width()) {
        return false;
    }
    int64_t ay = int64_t(y) - handleY_;
    int64_t by = int64_t(oy) - other->handleY_;
    if (by >= ay + height() || ay >= by + other->height()) {
        return false;
    }
    if (solid) {
        return true;
    }
    // The masks are only built when the pixel test is needed.
    createBitMask();
    other->createBitMask();
    const gxCanvas* a = this;
    const gxCanvas* b = other;
    // After the swap, a is the canvas further left, so b's column 0 falls d columns into a, where
    // d is never negative.
    if (bx < ax) {
        std::swap(a, b);
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    // For d = 40, shift is 8 and firstWord is 1: b's column 0 sits at bit 23 of a's word 1.
    const int64_t d = bx - ax;
    const int shift = static_cast<int>(d % 32);
    const int firstWord = static_cast<int>(d / 32);
    const int64_t right = std::min(ax + a->width(), bx + b->width());
    // right - ax - 1 is the last shared column in a's coordinates; if it is 69, lastWord is 2 and
    // lastMask keeps the top 6 bits.
    const int lastWord = static_cast<int>((right - ax - 1) / 32);
    const uint32_t lastMask = topBits(static_cast<int>((right - ax - 1) % 32) + 1);
    const int64_t top = std::max(ay, by);
    const int64_t bottom = std::min(ay + a->height(), by + b->height());
    const int words = lastWord - firstWord;
    for (int64_t row = top; row < bottom; ++row) {
        const MaskRow ra(*a, static_cast<int>(row - ay), firstWord);
        const MaskRow rb(*b, static_cast<int>(row - by), 0);
        uint32_t carry = 0;
        // Word j of b, shifted right by shift, lines up with a's word firstWord + j, and the low
        // shift bits of the previous b word carry into its top; with no shift, nothing carries.
        for (int j = 0; j < words; ++j) {
            const uint32_t word = rb[j];
            if (ra[j] & (carry | (word >> shift))) {
                return true;
            }
            carry = shift != 0 ? word << (32 - shift) : 0;
        }
        // The last word is masked so that columns past the overlap never count.
        if (ra[words] & (carry | (rb[words] >> shift)) & lastMask) {
            return true;
        }
    }
    return false;
}

// This is the same handle-adjusted box test as collide, against a plain rectangle, so only this
// canvas's mask is read.
bool gxCanvas::rectCollide(int x, int y, int rx, int ry, int rw, int rh, bool solid) {
    const int64_t cx = int64_t(x) - handleX_;
    if (rx >= cx + width() || cx >= int64_t(rx) + rw) {
        return false;
    }
    const int64_t cy = int64_t(y) - handleY_;
    if (ry >= cy + height() || cy >= int64_t(ry) + rh) {
        return false;
    }
    if (solid) {
        return true;
    }
    const int64_t left = std::max<int64_t>(rx, cx);
    const int64_t right = std::min<int64_t>(int64_t(rx) + rw, cx + width());
    const int64_t top = std::max<int64_t>(ry, cy);
    const int64_t bottom = std::min<int64_t>(int64_t(ry) + rh, cy + height());
    createBitMask();
    const int firstWord = static_cast<int>((left - cx) / 32);
    // This clears the columns left of the overlap; at an offset of 5 it gives 0x07FFFFFF.
    uint32_t firstMask = 0xFFFFFFFFu >> ((left - cx) % 32);
    const int lastWord = static_cast<int>((right - cx - 1) / 32);
    const uint32_t lastMask = topBits(static_cast<int>((right - cx - 1) % 32) + 1);
    // When the overlap lies within one word, both edge masks apply to that word.
    if (firstWord == lastWord) {
        firstMask &= lastMask;
    }
    for (int64_t row = top; row < bottom; ++row) {
        const MaskRow r(*this, static_cast<int>(row - cy), 0);
        if (r[firstWord] & firstMask) {
            return true;
        }
        for (int j = firstWord + 1; j < lastWord; ++j) {
            if (r[j] != 0) {
                return true;
            }
        }
        // The last word is only tested separately when it differs from the first, which already
        // took lastMask.
        if (lastWord != firstWord && (r[lastWord] & lastMask)) {
            return true;
        }
    }
    return false;
}
