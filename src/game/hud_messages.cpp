// Speech and narration lines: a speech shows the speaker's name and the line in a box, a narration
// the line alone; each stays for 5 ticks a letter plus two seconds, is typed out one letter every
// 1.5 ticks, and fades in and out through the timed fades of the GUI effects.
#include "game/hud_messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "game/flow.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/ngui.h"
#include "zk/zk.h"

namespace game {

namespace {

constexpr float letterticks = 1.5f;  // the typewriter writes one letter every 1.5 ticks
constexpr float boxalpha = 0.5f;     // the speech box is half transparent when fully in
constexpr float boxfade = 0.005f;    // per tick
constexpr float textfade = 0.01f;    // per tick, for the name and both texts

// Stay time in ticks. A 20-letter line gets 20 × 5 + 120 = 220 ticks, and typing it out at one
// letter per 1.5 ticks takes 30 of them.
float showtime(std::string_view text) { return static_cast<float>(text.size()) * 5 + 120; }

// Stops every timed fade of an entity, so that a hidden text is not shown again by its fade.
void stopfades(int entity) {
    // Every quad slot is checked, so all running fades of the entity stop, not just the first one
    // found.
    for (nguitype& slot : nguiquads) {
        if (slot.entity == entity) {
            slot.running = 0;
        }
    }
}

// Each helper looks up the object's entity and does nothing when the lookup gives 0.
void hidetext(int object) {
    if (const int entity = gui_getobjectentity(object)) {
        stopfades(entity);
        zk::HideEntity(entity);
    }
}

void showentity(int object) {
    if (const int entity = gui_getobjectentity(object)) {
        zk::ShowEntity(entity);
    }
}

void fadeobject(int object, float from, float to, float change) {
    if (const int entity = gui_getobjectentity(object)) {
        fadengui(entity, from, to, change);
    }
}

}  // namespace

void loadhudmessages() {
    // The brush and font height are GUI state that the create calls read, so they must be set
    // before the speech text and name are made. The narration text gets height 16 only because
    // that height is set after them.
    gui_current_brush = brushmain;
    gui_setfontheight(8);
    // Only the speech text gets a wrap width; the name is created with centring flag 1 and no
    // wrap.
    gui_speechtext = gui_createtext(160, 400, "", 0, 0, 300);
    gui_speechname = gui_createtext(100, 400, "", 1, 0, 0);
    if (const int entity = gui_getobjectentity(gui_speechname)) {
        zk::EntityColor(entity, 50, 255, 50);
    }

    gui_speechbox = gui_createsprite(50, 235, 420, 420, 0, 0, 1, 1, 0);
    // The box is painted with a brush of its own, carrying the message box texture when it loads.
    // The FX is applied either way.
    if (const int entity = gui_getobjectentity(gui_speechbox)) {
        const int brush = zk::CreateBrush(255, 255, 255);
        if (const int texture = zk::LoadTexture("gfx/messagebox.png", 51)) {
            zk::BrushTexture(brush, texture);
        }
        zk::BrushFX(brush, 51);
        zk::PaintEntity(entity, brush);
        zk::FreeBrush(brush);
    }
    gui_objectorder(gui_speechbox, 1);

    gui_setfontheight(16);
    gui_narrationtext = gui_createtext(120, 100, "", 0, 0, 450);
}

void speechmessage(std::string_view speaker, std::string_view text) {
    // The shared typewriter restarts so the new line types from its first letter. The text is
    // emptied so no letters of the previous line show before the first scroll.
    resettextscroll();
    if (soundon == 1 && sndmessage != 0) {
        zk::PlaySound(sndmessage);
    }
    gui_setstring(gui_speechtext, "");
    gui_setstring(gui_speechname, std::string(speaker) + ":");
    messagespeechtime = showtime(text);
    // All three fades start from 0, and the box stops at half alpha.
    fadeobject(gui_speechbox, 0, boxalpha, boxfade);
    fadeobject(gui_speechname, 0, 1, textfade);
    fadeobject(gui_speechtext, 0, 1, textfade);
    speechmessagetext = text;
    // Taking the text area hides the narration text and stops its fades, so a narration fade still
    // running cannot show it again over the speech.
    hidetext(gui_narrationtext);
    showentity(gui_speechtext);
    hudmessageowner = hudmessagespeech;
}

void narrationmessage(std::string_view text) {
    resettextscroll();
    gui_setstring(gui_narrationtext, "");
    messagenarrationtime = showtime(text);
    fadeobject(gui_narrationtext, 0, 1, textfade);
    narrationmessagetext = text;
    hidetext(gui_speechtext);
    showentity(gui_narrationtext);
    hudmessageowner = hudmessagenarration;
}

void dohudmessages() {
    const float speed = fl.speedfactor;
    // The box and name show for the whole speech time, even when a later narration owns the text
    // area.
    if (messagespeechtime > 0) {
        const bool owner = hudmessageowner == hudmessagespeech;
        showentity(gui_speechbox);
        showentity(gui_speechname);
        messagespeechtime -= speed;
        // Only the owner advances the typewriter. Since there is one owner, scrolltext runs at
        // most once a frame even while both timers count down.
        if (owner) {
            showentity(gui_speechtext);
            gui_setstring(gui_speechtext, scrolltext(speechmessagetext));
        }
        if (messagespeechtime <= 0) {
            // Clamping to 0 makes this end branch run once; after that the fade-outs run on their
            // own.
            messagespeechtime = 0;
            fadeobject(gui_speechbox, boxalpha, 0, -boxfade);
            fadeobject(gui_speechname, 1, 0, -textfade);
            // A speech that lost the text area already had its text hidden, and a fade on it would
            // show it again.
            if (owner) {
                fadeobject(gui_speechtext, 1, 0, -textfade);
            }
        }
    }
    if (messagenarrationtime > 0) {
        const bool owner = hudmessageowner == hudmessagenarration;
        messagenarrationtime -= speed;
        if (owner) {
            showentity(gui_narrationtext);
            gui_setstring(gui_narrationtext, scrolltext(narrationmessagetext));
        }
        if (messagenarrationtime <= 0) {
            messagenarrationtime = 0;
            if (owner) {
                fadeobject(gui_narrationtext, 1, 0, -textfade);
            }
        }
    }
}

void stophudmessages() {
    // With zero timers and no owner, dohudmessages does nothing until the next message.
    messagespeechtime = 0;
    messagenarrationtime = 0;
    hudmessageowner = 0;
    for (const int object : {gui_speechtext, gui_speechname, gui_speechbox, gui_narrationtext}) {
        hidetext(object);
    }
}

std::string scrolltext(std::string_view text) {
    // The remainder carries over. At a speed factor of 2 the timer goes 0 → 2, giving one letter
    // with 0.5 left, then 2.5, giving one letter with 1.0 left. Letters therefore come every 1.5
    // ticks on average, whatever the frame rate.
    scrolltexttimer += fl.speedfactor;
    while (scrolltexttimer >= letterticks) {
        scrolltexttimer -= letterticks;
        ++lettersup;
    }
    // Holding the count to the text's length keeps substr inside the text; a negative count shows
    // nothing.
    lettersup = std::clamp(lettersup, 0, static_cast<int>(text.size()));
    return std::string(text.substr(0, static_cast<std::size_t>(lettersup)));
}

std::string floattext(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    const double v = std::fabs(static_cast<double>(value));
    // Six significant digits of the exact value, rounded half up, and the point's position p (the
    // value written as 0.d x 10^p).
    std::string d = "000000";
    int p = 0;
    if (v != 0) {
        char buffer[96];
        // Sixty decimals of the double give digits well past the seven needed, and the output
        // stays within the buffer.
        std::snprintf(buffer, sizeof buffer, "%.60e", v);
        const std::string text(buffer);
        const std::string digits = text.substr(0, 1) + text.substr(2, 6);  // seven digits
        int exponent = std::atoi(text.c_str() + text.find('e') + 1);
        // 1234.5678 prints as "1.2345678…e+03": digits "1234567", n = 123456, and the seventh
        // digit 7 rounds it to 123457; the exponent is 3, so p = 4.
        long n = std::stol(digits.substr(0, 6));
        if (digits[6] >= '5') {
            ++n;
        }
        // Rounding 999999 up carries into a seventh digit. The result becomes 100000 with the
        // exponent one higher, which is the same value.
        if (n == 1000000) {
            n = 100000;
            ++exponent;
        }
        d = std::to_string(n);
        p = exponent + 1;
    }
    std::string t;
    // Exponential form, for example 0.000123: d = "123000" and p = -3, so rest trims to "23" and
    // the exponent p - 1 = -4 prints as "1.23e-004".
    if (p < -2 || p > 8) {
        std::string rest = d.substr(1);
        while (!rest.empty() && rest.back() == '0') {
            rest.pop_back();
        }
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "e%c%03d", p - 1 < 0 ? '-' : '+', std::abs(p - 1));
        t = d.substr(0, 1) + "." + rest + exponent;
    } else if (p >= 6) {
        // For p from 6 to 8 every digit lies before the point: 12345678 rounds to 123457 with p =
        // 8 and prints as "12345700.0".
        t = d + std::string(static_cast<std::size_t>(p - 6), '0') + ".0";
    } else {
        // q counts the characters before the point, and trimming stops one digit after it. So 60
        // goes "60.0000" → "60.0", 0.05 goes "0.0500000" → "0.05", and zero goes "0.000000" →
        // "0.0".
        std::size_t q = 1;
        if (p <= 0) {
            t = "0." + std::string(static_cast<std::size_t>(-p), '0') + d;
        } else {
            t = d.substr(0, static_cast<std::size_t>(p)) + "." + d.substr(static_cast<std::size_t>(p));
            q = static_cast<std::size_t>(p);
        }
        while (t.size() > q + 2 && t.back() == '0') {
            t.pop_back();
        }
    }
    // The sign is added only for values below zero, so a negative zero also prints as "0.0".
    return value < 0 ? "-" + t : t;
}

}  // namespace game
