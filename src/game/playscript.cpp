// Scripted play: parses a play script (one step per line, `#` comments, quoted texts as one word), then
// acts it out from the engine's frame hook: input goes in as real window events, waits poll the game's
// state, checks compare its fields. A failed step prints "playscript:LINE: expected ..., got ...", saves
// the frame as "playscript-fail.bmp" and ends the game with exit code 3.
#include "game/playscript.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "game/actors.h"
#include "game/flow.h"
#include "game/gui.h"
#include "game/hud.h"
#include "game/menus.h"
#include "game/savefiles.h"
#include "zk/app.h"
#include "zk/audio.h"
#include "zk/basic.h"
#include "zk/graphics.h"

namespace game {

namespace {

constexpr int defaultbudget = 600;  // frames a wait may take before it fails
constexpr const char* failshot = "playscript-fail.bmp";

// [SECTION] Words, numbers and keys

bool parseint(const std::string& s, int& v) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || n < -1000000000L || n > 1000000000L) {
        return false;
    }
    v = static_cast<int>(n);
    return true;
}

bool parsefloat(const std::string& s, double& v) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return *end == '\0';
}

// Scan code of a key name or number; 0 when unknown.
int keycode(const std::string& name) {
    int n = 0;
    if (parseint(name, n)) {
        return n >= 1 && n <= 255 ? n : 0;
    }
    static const std::map<std::string, int> names = {
        {"Space", 57}, {"Enter", 28},  {"Escape", 1}, {"Backspace", 14},
        {"Left", 203}, {"Right", 205}, {"Up", 200},   {"Down", 208},
    };
    if (const auto it = names.find(name); it != names.end()) {
        return it->second;
    }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        static const int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
        return letters[name[0] - 'A'];
    }
    return 0;
}

// Scan code that types a character (letters unshifted); 0 when the character has no key.
int charcode(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (c >= 'A' && c <= 'Z') {
        return keycode(std::string(1, c));
    }
    if (c >= '1' && c <= '9') {
        return 2 + (c - '1');
    }
    switch (c) {
        case '0':
            return 11;
        case ' ':
            return 57;
        case '-':
            return 12;
        case '.':
            return 52;
        case ',':
            return 51;
        default:
            return 0;
    }
}

bool isop(const std::string& op) {
    return op == "=" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// Splits a line into words; a double-quoted text is one word. A `#` outside quotes starts a comment.
bool splitwords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unterminated quoted text";
                return false;
            }
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') {
                ++j;
            }
            words.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return true;
}

// Checks one step's words; returns "" when valid, else the reason.
std::string checkstep(const playstep& s) {
    const auto& a = s.args;
    const size_t n = a.size();
    int i = 0;
    double f = 0.0;
    auto isint = [&](size_t k) { return k < n && parseint(a[k], i); };
    auto isnum = [&](size_t k) { return k < n && parsefloat(a[k], f); };
    auto budgetok = [&](size_t k) { return n <= k || (isint(k) && i > 0); };
    const std::string& v = s.verb;
    if (v == "frames") {
        return n == 1 && isint(0) && i >= 0 ? "" : "frames needs a count";
    }
    if (v == "menu" || v == "mission") {
        return (n == 1 || n == 2) && isint(0) && budgetok(1) ? "" : v + " needs a number and an optional budget";
    }
    if (v == "until") {
        return (n == 3 || n == 4) && isop(a[1]) && budgetok(3) ? "" : "until needs FIELD OP VALUE [BUDGET]";
    }
    if (v == "expect") {
        if (n >= 1 && a[0] == "item") {
            return n == 4 && isint(1) && isint(2) ? "" : "expect item needs MENU ITEM \"TEXT\"";
        }
        if (n >= 1 && a[0] == "itemstate") {
            return n == 4 && isint(1) && isint(2) && (a[3] == "enabled" || a[3] == "disabled" || a[3] == "hidden")
                       ? ""
                       : "expect itemstate needs MENU ITEM enabled|disabled|hidden";
        }
        if (n >= 1 && a[0] == "file") {
            return n == 3 && isint(2) && i >= 0 ? "" : "expect file needs NAME SIZE";
        }
        return n == 3 && isop(a[1]) ? "" : "expect needs FIELD OP VALUE";
    }
    if (v == "move") {
        return n == 2 && isnum(0) && isnum(1) ? "" : "move needs X Y";
    }
    if (v == "click") {
        return n == 3 && isnum(0) && isnum(1) && isint(2) ? "" : "click needs X Y ITEM";
    }
    if (v == "press" || v == "release") {
        return n == 1 && isint(0) && (i == 1 || i == 2) ? "" : v + " needs mouse button 1 or 2";
    }
    if (v == "key") {
        return n == 1 && keycode(a[0]) != 0 ? "" : "key needs a key name or scan code";
    }
    if (v == "hold") {
        if (n < 2 || !isint(n - 1) || i < 1) {
            return "hold needs keys and a frame count";
        }
        for (size_t k = 0; k + 1 < n; ++k) {
            if (keycode(a[k]) == 0) {
                return "unknown key " + a[k];
            }
        }
        return "";
    }
    if (v == "type") {
        if (n != 1) {
            return "type needs one text";
        }
        for (const char c : a[0]) {
            if (charcode(c) == 0) {
                return std::string("no key types '") + c + "'";
            }
        }
        return "";
    }
    if (v == "joy") {
        double x = 0.0;
        return n == 2 && parsefloat(a[0], x) && isnum(1) && x >= -1.0 && x <= 1.0 && f >= -1.0 && f <= 1.0
                   ? ""
                   : "joy needs X Y in -1 ... 1";
    }
    if (v == "joybutton") {
        return n == 1 && isint(0) && i >= 1 && i <= 16 ? "" : "joybutton needs a button 1 ... 16";
    }
    if (v == "win" || v == "close" || v == "state") {
        return n == 0 ? "" : v + " takes no arguments";
    }
    if (v == "autopilot" || v == "invulnerable") {
        return n == 1 && (a[0] == "on" || a[0] == "off") ? "" : v + " needs on or off";
    }
    if (v == "skip") {
        return n <= 1 && budgetok(0) ? "" : "skip takes an optional budget";
    }
    if (v == "focus") {
        return n == 1 && (a[0] == "lost" || a[0] == "gained") ? "" : "focus needs lost or gained";
    }
    if (v == "autopilot" || v == "invulnerable") {
        return n == 1 && (a[0] == "on" || a[0] == "off") ? "" : v + " needs on or off";
    }
    if (v == "shot") {
        return n == 1 ? "" : "shot needs a file name";
    }
    return "unknown verb " + v;
}

// [SECTION] Interpreter state

struct interpreter {
    std::vector<playstep> steps;
    size_t current = 0;      // index of the step running
    int phase = 0;           // progress inside the step
    int waited = 0;          // hook calls spent in the step's current wait
    int ticks = 0;           // hook calls since the script started
    int lastframe = -1;      // FrameCount at the previous hook call
    bool realframe = false;  // this hook call follows a Flip (not a wait step inside Delay)
    int downframe = 0;       // FrameCount when the step's keys went down
    int skippedmission = 0;
    bool active = false;
    bool failed = false;
    bool stepstarted = false;
};

interpreter script;

void printline(const std::string& text, FILE* to) {
    std::fputs(text.c_str(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

// Ends the game after a failed step: message, picture of the frame, exit code 3.
[[noreturn]] void fail(const playstep& s, const std::string& expected, const std::string& got) {
    script.failed = true;
    printline("playscript:" + std::to_string(s.line) + ": expected " + expected + ", got " + got, stderr);
    zk::SaveFrame(failshot);
    zk::End();
    std::abort();  // End never returns
}

// Compares a field's text with a value: numerically when both are numbers.
bool compare(const std::string& left, const std::string& op, const std::string& right) {
    double a = 0.0;
    double b = 0.0;
    int c = 0;
    if (parsefloat(left, a) && parsefloat(right, b)) {
        c = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        c = left.compare(right);
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (op == "=") {
        return c == 0;
    }
    if (op == "!=") {
        return c != 0;
    }
    if (op == "<") {
        return c < 0;
    }
    if (op == "<=") {
        return c <= 0;
    }
    if (op == ">") {
        return c > 0;
    }
    return c >= 0;
}

std::string fieldof(const playstep& s, const std::string& name) {
    bool known = false;
    std::string value = playfield(name, known);
    if (!known) {
        fail(s, "a field name", "\"" + name + "\"");
    }
    return value;
}

int budgetof(const playstep& s, size_t k) {
    int b = defaultbudget;
    if (k < s.args.size()) {
        parseint(s.args[k], b);
    }
    return b;
}

// Waits for a condition within a budget; true once it holds.
bool waitfor(const playstep& s, bool holds, int budget, const std::string& expected, const std::string& got) {
    if (holds) {
        return true;
    }
    if (++script.waited > budget) {
        fail(s, expected + " within " + std::to_string(budget) + " frames", got);
    }
    return false;
}

int virtualx(const std::string& x) { return static_cast<int>(gui_reprojectedx(std::strtof(x.c_str(), nullptr))); }
int virtualy(const std::string& y) { return static_cast<int>(gui_reprojectedy(std::strtof(y.c_str(), nullptr))); }

bool menuready(int m) {
    if (fadingout != 0 || fadeloop != 0 || menubuttonheld() || currentmenu != m) {
        return false;
    }
    return m == 0 || menuisready();
}

bool missionready(int m) {
    return currentmission == m && fadingout == 0 && fadeloop == 0 && blackoutalpha <= 0.0f && endmissiontime == 0.0f;
}

std::string menustate() {
    return "menu " + std::to_string(currentmenu) + (menuisready() ? " ready" : " not ready") +
           (fadingout ? ", fading" : "") + (menubuttonheld() ? ", button held" : "");
}

// Holds keys for `frames` frames the game has run: down at a hook that follows a Flip, so the game's
// next frame pumps it, and up once that many Flips have passed. Wait steps inside Delay between them
// neither press nor release, so a tap is never pumped down and up together before the game looks.
// Returns true once the keys are up again.
template <typename pushkeys>
bool tap(const pushkeys& push, int frames) {
    if (script.phase == 0) {
        if (script.realframe) {
            push(true);
            script.downframe = zk::FrameCount();
            script.phase = 1;
        }
        return false;
    }
    if (zk::FrameCount() - script.downframe < frames) {
        return false;
    }
    push(false);
    return true;
}

// Runs the current step for this hook call; true when it is done and the next may start at once.
bool runstep(const playstep& s) {
    const auto& a = s.args;
    const std::string& v = s.verb;
    int n = 0;
    if (v == "frames") {
        parseint(a[0], n);
        return script.phase++ >= n;
    }
    if (v == "menu") {
        parseint(a[0], n);
        return waitfor(s, menuready(n), budgetof(s, 1), "menu " + a[0] + " ready", menustate());
    }
    if (v == "mission") {
        parseint(a[0], n);
        return waitfor(s, missionready(n), budgetof(s, 1), "mission " + a[0] + " running",
                       "mission " + std::to_string(currentmission) + (fadingout ? " fading" : ""));
    }
    if (v == "until") {
        const std::string value = fieldof(s, a[0]);
        return waitfor(s, compare(value, a[1], a[2]), budgetof(s, 3), a[0] + " " + a[1] + " " + a[2], value);
    }
    if (v == "expect") {
        if (a[0] == "item") {
            int m = 0;
            parseint(a[1], m);
            parseint(a[2], n);
            const std::string text = menuitemtext(m, n);
            if (text != a[3]) {
                fail(s, "item " + a[1] + " " + a[2] + " \"" + a[3] + "\"", "\"" + text + "\"");
            }
        } else if (a[0] == "itemstate") {
            int m = 0;
            parseint(a[1], m);
            parseint(a[2], n);
            const std::string state = menuitemstatename(menuitemstate(m, n));
            if (state != a[3]) {
                fail(s, "item " + a[1] + " " + a[2] + " " + a[3], state);
            }
        } else if (a[0] == "file") {
            std::error_code ec;
            const auto size = std::filesystem::file_size(a[1], ec);
            const std::string got = ec ? "no file" : std::to_string(size) + " bytes";
            if (got != a[2] + " bytes") {
                fail(s, a[1] + " of " + a[2] + " bytes", got);
            }
        } else {
            const std::string value = fieldof(s, a[0]);
            if (!compare(value, a[1], a[2])) {
                fail(s, a[0] + " " + a[1] + " " + a[2], value);
            }
        }
        return true;
    }
    if (v == "move") {
        zk::PushMouseMove(virtualx(a[0]), virtualy(a[1]));
        return true;
    }
    if (v == "click") {
        parseint(a[2], n);
        switch (script.phase) {
            case 0:
                zk::PushMouseMove(virtualx(a[0]), virtualy(a[1]));
                script.phase = 1;
                return false;
            case 1:
                if (!waitfor(s, menuitemunderpointer() == n, defaultbudget, "item " + a[2] + " under the pointer",
                             "item " + std::to_string(menuitemunderpointer())) ||
                    !script.realframe) {
                    return false;
                }
                zk::PushMouseButton(1, true);
                script.phase = 2;
                script.waited = 0;
                return false;
            default:
                // Up once the menu has seen the press (a press and a release pumped together would
                // never be down in a frame), or after a few frames when nothing takes the click.
                if (!menubuttonheld() && ++script.waited < 4) {
                    return false;
                }
                zk::PushMouseButton(1, false);
                return true;
        }
    }
    if (v == "press" || v == "release") {
        parseint(a[0], n);
        zk::PushMouseButton(n, v == "press");
        return true;
    }
    if (v == "key" || v == "joybutton") {
        parseint(a[0], n);
        const int code = v == "key" ? keycode(a[0]) : n;
        const auto push = [&](bool down) {
            if (v == "key") {
                zk::PushKey(code, down);
            } else {
                zk::PushJoyButton(code, down);
            }
        };
        return tap(push, 1);
    }
    if (v == "hold") {
        parseint(a.back(), n);
        return tap(
            [&](bool down) {
                for (size_t k = 0; k + 1 < a.size(); ++k) {
                    zk::PushKey(keycode(a[k]), down);
                }
            },
            n);
    }
    if (v == "type") {
        // One character per two frames: down, then up.
        const size_t index = static_cast<size_t>(script.phase / 2);
        if (index >= a[0].size()) {
            return true;
        }
        const int code = charcode(a[0][index]);
        if (script.phase % 2 == 0) {
            if (!script.realframe) {
                return false;
            }
            zk::PushKey(code, true);
            script.downframe = zk::FrameCount();
            ++script.phase;
        } else if (zk::FrameCount() > script.downframe) {
            zk::PushKey(code, false);
            ++script.phase;
        }
        return false;
    }
    if (v == "autopilot") {
        scriptautopilot = a[0] == "on" ? 1 : 0;
        if (scriptautopilot == 0) {
            resetplayercontrols();  // the autopilot's held buttons and the engine sound go with it
        }
        return true;
    }
    if (v == "invulnerable") {
        scriptinvulnerable = a[0] == "on" ? 1 : 0;
        return true;
    }
    if (v == "joy") {
        zk::SetVirtualJoystick(std::strtof(a[0].c_str(), nullptr), std::strtof(a[1].c_str(), nullptr));
        return true;
    }
    if (v == "win") {
        // Space, Enter and A held together for two frames.
        return tap(
            [](bool down) {
                for (const int k : {57, 28, 30}) {
                    zk::PushKey(k, down);
                }
            },
            2);
    }
    if (v == "skip") {
        const int budget = budgetof(s, 0);
        switch (script.phase) {
            case 0:
                if (!waitfor(s, skiptext > 0, budget, "the skip hint", "skiptext " + std::to_string(skiptext)) ||
                    !script.realframe) {
                    return false;
                }
                script.skippedmission = missioncutscene == 1 ? currentmission : 0;
                zk::PushKey(57, true);
                script.downframe = zk::FrameCount();
                script.phase = 1;
                script.waited = 0;
                return false;
            case 1:
                if (zk::FrameCount() > script.downframe) {
                    zk::PushKey(57, false);
                    script.phase = 2;
                }
                return false;
            default: {
                // A skipped cut-scene is over once another mission runs; a skipped intro once the
                // mission's script has released the player and the screen is back.
                const bool finished = fadingout == 0 && fadeloop == 0 &&
                                      (script.skippedmission != 0 ? currentmission != script.skippedmission
                                                                  : skippingintro == 0 && skiptext == 0);
                return waitfor(
                    s, finished, budget, "the skip to finish",
                    "mission " + std::to_string(currentmission) + " skipping " + std::to_string(skippingintro));
            }
        }
    }
    if (v == "focus") {
        zk::PushFocus(a[0] == "gained");
        return true;
    }
    if (v == "close") {
        zk::PushClose();
        return true;
    }
    if (v == "state") {
        printline(playstate(), stdout);
        return true;
    }
    if (v == "shot") {
        if (!zk::SaveFrame(a[0])) {
            fail(s, "the frame saved as " + a[0], "no file");
        }
        return true;
    }
    return true;
}

void framehook() { playscriptframe(); }

// The display mode stored in res.dat (0 when the file is missing or short).
int resfilemode() {
    std::ifstream in("res.dat", std::ios::binary);
    unsigned char b[4] = {};
    if (!in.read(reinterpret_cast<char*>(b), 4)) {
        return 0;
    }
    return static_cast<int>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned>(b[3]) << 24);
}

}  // namespace

// [SECTION] Parsing

bool parseplayscript(std::string_view text, std::vector<playstep>& steps, std::string& error) {
    steps.clear();
    error.clear();
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    std::vector<std::string> words;
    while (std::getline(in, line)) {
        ++number;
        std::string reason;
        if (!splitwords(line, words, reason)) {
            error = "playscript:" + std::to_string(number) + ": " + reason;
            return false;
        }
        if (words.empty()) {
            continue;
        }
        playstep s{number, words[0], std::vector<std::string>(words.begin() + 1, words.end())};
        reason = checkstep(s);
        if (!reason.empty()) {
            error = "playscript:" + std::to_string(number) + ": " + reason;
            return false;
        }
        steps.push_back(std::move(s));
    }
    return true;
}

// [SECTION] Running

void startplayscript() {
    const char* path = std::getenv("ZK_PLAYSCRIPT");
    if (path == nullptr || *path == '\0') {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        printline(std::string("playscript: cannot read ") + path, stderr);
        std::fflush(stdout);
        std::_Exit(playexitmalformed);
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<playstep> steps;
    std::string error;
    if (!parseplayscript(text.str(), steps, error)) {
        printline(error, stderr);
        std::fflush(stdout);
        std::_Exit(playexitmalformed);
    }
    beginplayscript(std::move(steps));
}

void beginplayscript(std::vector<playstep> steps) {
    script = interpreter{};
    script.steps = std::move(steps);
    script.active = true;
    zk::SetFrameHook(&framehook);
}

bool playscriptactive() { return script.active; }

void playscriptframe() {
    if (!script.active || script.failed) {
        return;
    }
    if (playscriptobserver != nullptr) {
        playscriptobserver();
    }
    const int frame = zk::FrameCount();
    script.realframe = frame != script.lastframe;
    script.lastframe = frame;
    if (++script.ticks > playmaxframes) {
        const playstep last{script.current < script.steps.size() ? script.steps[script.current].line : 0, "", {}};
        fail(last, "the script to end within " + std::to_string(playmaxframes) + " frames", "more");
    }
    while (script.current < script.steps.size()) {
        script.stepstarted = true;
        if (!runstep(script.steps[script.current])) {
            return;
        }
        ++script.current;
        script.phase = 0;
        script.waited = 0;
        script.stepstarted = false;
    }
    // Every step done: the game ends as after EXIT GAME.
    zk::End();
}

int playscriptend(bool runtimeerror) {
    if (!script.active) {
        return 0;
    }
    script.active = false;
    zk::SetFrameHook(nullptr);
    if (script.failed) {
        return playexitfailed;
    }
    if (runtimeerror) {
        return playexitruntimeerror;
    }
    // The game ended: fine when the script was done or its last step (close, EXIT GAME) ended it.
    const size_t left = script.steps.size() - std::min(script.current, script.steps.size());
    if (left == 0 || (left == 1 && script.stepstarted)) {
        return playexitok;
    }
    return playexitstepsleft;
}

// [SECTION] State fields

namespace {

std::string fieldint(int v) { return std::to_string(v); }

std::string fieldfloat(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

const profile& fieldprofile() { return profiles[currentprofile >= 0 && currentprofile <= 10 ? currentprofile : 0]; }

bool hasplayer() { return player.actor >= 1 && player.actor <= maxactors; }

int liveactors() {
    int live = 0;
    for (int k = 1; k <= maxactors; ++k) {
        live += actors[k].inuse != 0 ? 1 : 0;
    }
    return live;
}

struct field {
    const char* name;
    std::string (*value)();
};

// Every state field in the order `state` prints them.
const field fields[] = {
    {"frame", [] { return fieldint(zk::FrameCount()); }},
    {"ms", [] { return fieldint(zk::MilliSecs()); }},
    {"speedfactor", [] { return fieldfloat(fl.speedfactor); }},
    {"fps", [] { return fieldfloat(fl.fps); }},
    {"menu", [] { return fieldint(currentmenu); }},
    {"over", [] { return fieldint(menuitemunderpointer()); }},
    {"fading", [] { return fieldint(fadingout); }},
    {"blackout", [] { return fieldfloat(blackoutalpha); }},
    {"mission", [] { return fieldint(currentmission); }},
    {"missionpart", [] { return fieldint(missionpart); }},
    {"missiontime", [] { return fieldfloat(missiontime); }},
    {"endmissiontime", [] { return fieldfloat(endmissiontime); }},
    {"missionwin", [] { return fieldint(missionwin); }},
    {"cutscene", [] { return fieldint(missioncutscene); }},
    {"skiptext", [] { return fieldint(skiptext); }},
    {"skipping", [] { return fieldint(skippingintro); }},
    {"resfile", [] { return fieldint(resfilemode()); }},
    {"held", [] { return fieldint(menubuttonheld() ? 1 : 0); }},
    {"focus", [] { return fieldint(zk::HasFocus() ? 1 : 0); }},
    {"music", [] { return fieldint(musicchannel != 0 && zk::ChannelPlaying(musicchannel) ? currentmusic : 0); }},
    {"musicpaused", [] { return fieldint(musicchannel != 0 && (musicon == 0 || focuspaused == 1) ? 1 : 0); }},
    {"soundon", [] { return fieldint(soundon); }},
    {"ending", [] { return fieldint(endingplayed); }},
    {"title", [] { return gui_getstring(gui_mission); }},
    {"status", [] { return gui_getstring(gui_gamestatustext); }},
    {"profile", [] { return fieldint(currentprofile); }},
    {"profile.name", [] { return fieldprofile().name; }},
    {"profile.furthest", [] { return fieldint(fieldprofile().furthest); }},
    {"profile.cash", [] { return fieldint(fieldprofile().cash); }},
    {"profile.skill", [] { return fieldint(fieldprofile().skill); }},
    {"profile.music", [] { return fieldint(fieldprofile().music); }},
    {"profile.sound", [] { return fieldint(fieldprofile().sound); }},
    {"profile.primary", [] { return fieldint(fieldprofile().primary); }},
    {"profile.secondary", [] { return fieldint(fieldprofile().secondary); }},
    {"player.cash", [] { return fieldint(player.cash); }},
    {"player.score", [] { return fieldint(player.score); }},
    {"player.kills", [] { return fieldint(kills); }},
    {"player.hitstaken", [] { return fieldint(hitstaken); }},
    {"player.kind", [] { return fieldint(player.kind); }},
    {"player.tows", [] { return fieldint(player.tows); }},
    {"player.hull", [] { return fieldfloat(hasplayer() ? ships[player.actor].hull : 0.0f); }},
    {"player.shield", [] { return fieldfloat(hasplayer() ? ships[player.actor].shield : 0.0f); }},
    {"actors", [] { return fieldint(liveactors()); }},
};

// [SECTION] Saved files as they are on disk

// The selected profile as stored in "profiles.dat" (the first int picks it), read afresh so that a script
// checks what reached the disk, not the copy in memory. Returns false when the file is missing, short or
// selects no stored profile.
bool savedprofile(int& selected, profile& p) {
    std::ifstream in("profiles.dat", std::ios::binary);
    auto readint = [&in](int& v) {
        unsigned char b[4] = {};
        if (!in.read(reinterpret_cast<char*>(b), 4)) {
            return false;
        }
        v = static_cast<int>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned>(b[3]) << 24);
        return true;
    };
    if (!readint(selected) || selected < 1 || selected > 10) {
        return false;
    }
    for (int k = 1; k <= selected; ++k) {
        int length = 0;
        if (!readint(length) || length < 0 || length > 64) {
            return false;
        }
        p.name.assign(static_cast<size_t>(length), ' ');
        if (!in.read(p.name.data(), length)) {
            return false;
        }
        // Stored order: music, sound, hints, furthest, skill, cash, primary, secondary, then the levels.
        int* const stored[16] = {&p.music,       &p.sound,        &p.hints,        &p.furthest,
                                 &p.skill,       &p.cash,         &p.primary,      &p.secondary,
                                 &p.shields,     &p.autorockets,  &p.beamlaser,    &p.rocketburst,
                                 &p.pulsecannon, &p.plasmacannon, &p.heavytorpedo, &p.starblaster};
        for (int* v : stored) {
            if (!readint(*v)) {
                return false;
            }
        }
    }
    return true;
}

// A saved-profile field: "saved.profile", "saved.name", "saved.furthest", "saved.cash", "saved.skill",
// "saved.primary", "saved.secondary", "saved.level1" ... "saved.level8" or "saved.levels" (the eight shop
// levels joined by commas, e.g. "1,1,1,0,0,1,0,0"); "none" when nothing is stored.
bool savedfield(std::string_view name, std::string& value) {
    if (name.substr(0, 6) != "saved.") {
        return false;
    }
    const std::string_view key = name.substr(6);
    int selected = 0;
    profile p;
    const bool ok = savedprofile(selected, p);
    static const std::pair<const char*, int profile::*> ints[] = {
        {"furthest", &profile::furthest}, {"cash", &profile::cash},           {"skill", &profile::skill},
        {"primary", &profile::primary},   {"secondary", &profile::secondary},
    };
    if (key == "profile") {
        value = ok ? fieldint(selected) : "none";
        return true;
    }
    if (key == "name") {
        value = ok ? p.name : "none";
        return true;
    }
    for (const auto& [word, member] : ints) {
        if (key == word) {
            value = ok ? fieldint(p.*member) : "none";
            return true;
        }
    }
    if (key == "levels") {
        value = ok ? "" : "none";
        for (int k = 1; ok && k <= 8; ++k) {
            value += (k > 1 ? "," : "") + fieldint(profilelevel(p, k));
        }
        return true;
    }
    if (key.size() == 6 && key.substr(0, 5) == "level" && key[5] >= '1' && key[5] <= '8') {
        value = ok ? fieldint(profilelevel(p, key[5] - '0')) : "none";
        return true;
    }
    return false;
}

// "checksum.NAME": the 32-bit FNV-1a hash of the file NAME in the working folder, "none" when it cannot be
// read; lets a script prove that a file kept its exact contents.
bool checksumfield(std::string_view name, std::string& value) {
    if (name.substr(0, 9) != "checksum." || name.size() == 9) {
        return false;
    }
    std::ifstream in(std::string(name.substr(9)), std::ios::binary);
    if (!in) {
        value = "none";
        return true;
    }
    std::uint32_t hash = 2166136261u;
    char c = 0;
    while (in.get(c)) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    value = std::to_string(hash);
    return true;
}

}  // namespace

std::string playfield(std::string_view name, bool& known) {
    std::string value;
    if (savedfield(name, value) || checksumfield(name, value)) {
        known = true;
        return value;
    }
    for (const field& f : fields) {
        if (name == f.name) {
            known = true;
            return f.value();
        }
    }
    if (name.size() == 14 && name.substr(0, 13) == "profile.level" && name[13] >= '1' && name[13] <= '8') {
        known = true;
        profile copy = fieldprofile();
        return fieldint(profilelevel(copy, name[13] - '0'));
    }
    known = false;
    return "";
}

std::string playstate() {
    std::string line;
    auto add = [&line](const std::string& name, std::string value) {
        if (value.empty() || value.find(' ') != std::string::npos) {
            value = "\"" + value + "\"";
        }
        line += (line.empty() ? "" : " ") + name + "=" + value;
    };
    for (const field& f : fields) {
        add(f.name, f.value());
    }
    for (int k = 1; k <= 8; ++k) {
        const std::string name = "profile.level" + std::to_string(k);
        bool known = false;
        add(name, playfield(name, known));
    }
    return line;
}

}  // namespace game
