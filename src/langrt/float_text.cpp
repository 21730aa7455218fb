// Number text: the one float-to-text rule used wherever a float becomes text (six significant
// digits rounded half up on the exact value, fixed form from 0.001 to below 1e8, otherwise an
// exponent of three digits), and the C-library conversions from text to numbers.
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "langrt/string.h"

namespace {

// Text to number conversions follow the C locale whatever locale the process has set.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The six significant digits of a > 0 rounded to nearest with ties up, and the scientific exponent
// of the rounded value (a = 0.dddddd × 10^(exp + 1)).
void sixDigits(double a, char digits[6], int* exp) {
    // 17 significant digits, correctly rounded, decide the rounding of the sixth digit unless
    // they show an exact tie "5000000000", which may stand for a value just below or just above
    // the tie: then the exact decimal expansion decides.
    char buf[200];
    char* end = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, 16).ptr;
    *end = '\0';
    const char* e = std::strchr(buf, 'e');
    *exp = std::atoi(e + 1);
    char d17[17];
    d17[0] = buf[0];
    std::memcpy(d17 + 1, buf + 2, 16);
    bool roundUp = d17[6] >= '5';
    if (d17[6] == '5' && std::all_of(d17 + 7, d17 + 17, [](char c) { return c == '0'; })) {
        // A float widened to double has at most 150 decimal places; this expansion is exact.
        std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 160);
        roundUp = buf[7] >= '5';
    }
    std::memcpy(digits, d17, 6);
    if (roundUp) {
        int i = 5;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';  // 999999.5 became 1000000
            ++*exp;
        }
    }
}

}  // namespace

std::size_t zkFloatToChars(float value, char* out) {
    char* o = out;
    if (std::isnan(value)) {
        std::memcpy(out, "NaN", 4);
        return 3;
    }
    if (std::isinf(value)) {
        const char* t = value > 0 ? "Infinity" : "-Infinity";
        std::memcpy(out, t, std::strlen(t) + 1);
        return std::strlen(t);
    }
    const double v = value;
    char d[6];
    int p = 0;  // digits before the point when written as 0.dddddd × 10^p
    if (v == 0.0) {
        std::memset(d, '0', 6);
        p = 0;
    } else {
        int exp = 0;
        sixDigits(std::fabs(v), d, &exp);
        p = exp + 1;
    }
    if (v < 0.0) {
        *o++ = '-';
    }
    if (p < -2 || p > 8) {
        int last = 5;
        while (last > 0 && d[last] == '0') {
            --last;
        }
        *o++ = d[0];
        *o++ = '.';
        for (int i = 1; i <= last; ++i) {
            *o++ = d[i];
        }
        const int e = p - 1;
        o += std::snprintf(o, 8, "e%c%03d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        return static_cast<std::size_t>(o - out);
    }
    char* t = o;  // the fixed text, before the trailing zeros go
    int q = 0;
    if (p <= 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = 0; i < -p; ++i) {
            *o++ = '0';
        }
        std::memcpy(o, d, 6);
        o += 6;
        q = 1;
    } else if (p <= 5) {
        std::memcpy(o, d, static_cast<std::size_t>(p));
        o += p;
        *o++ = '.';
        std::memcpy(o, d + p, static_cast<std::size_t>(6 - p));
        o += 6 - p;
        q = p;
    } else {
        std::memcpy(o, d, 6);
        o += 6;
        for (int i = 6; i < p; ++i) {
            *o++ = '0';
        }
        *o++ = '.';
        *o++ = '0';
        *o = '\0';
        return static_cast<std::size_t>(o - out);
    }
    // At least one digit stays after the point.
    while (o - t > q + 2 && o[-1] == '0') {
        --o;
    }
    *o = '\0';
    return static_cast<std::size_t>(o - out);
}

std::string zkFloatToText(float value) {
    char buf[ZK_FLOAT_TEXT_MAX];
    const std::size_t n = zkFloatToChars(value, buf);
    return std::string(buf, n);
}

int zkTextToInt(const char* text) {
    if (!text) {
        return 0;
    }
    const long long v = strtoll_l(text, nullptr, 10, cLocale());
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

float zkTextToFloat(const char* text) {
    if (!text) {
        return 0.0f;
    }
    return static_cast<float>(strtod_l(text, nullptr, cLocale()));
}
