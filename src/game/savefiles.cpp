// Saved files: "profiles.dat", "scores.dat" and "res.dat" in the working folder. Integers are 4 bytes
// little-endian, strings a 4-byte length and the bytes. A file is written whole into a temporary file
// beside it, checked for its full size and only then renamed over the old one, so that a crash or a full
// disk never loses the previous file. Values read back are checked against their ranges; a short or
// damaged file never reads past its end or allocates more than it holds.
#include "game/savefiles.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "game/flow.h"
#include "game/menus.h"
#include "zk/audio.h"
#include "zk/basic.h"

namespace game {

namespace {

constexpr const char* profilesfile = "profiles.dat";
constexpr const char* scoresfile = "scores.dat";
constexpr const char* resfile = "res.dat";
constexpr int maxnamelength = 8;
constexpr std::uintmax_t maxsavefilesize = 1 << 20;  // far above any file the game writes

// [SECTION] Byte streams

struct bytewriter {
    std::vector<char> bytes;

    void writeint(int v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        }
    }
    void writestring(const std::string& s) {
        writeint(static_cast<int>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// Reads what a file holds; past its end integers read 0 and strings read empty.
struct bytereader {
    std::vector<char> bytes;
    size_t pos = 0;

    int readint() {
        if (bytes.size() - pos < 4) {
            pos = bytes.size();
            return 0;
        }
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) {
            u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
        }
        pos += 4;
        return static_cast<int>(u);
    }
    std::string readstring() {
        const int length = readint();
        if (length <= 0) {
            return "";
        }
        const size_t n = std::min(static_cast<size_t>(length), bytes.size() - pos);
        std::string s(bytes.data() + pos, n);
        pos += n;
        return s;
    }
};

bool fileexists(const char* name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

bytereader readwhole(const char* name) {
    bytereader r;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(name, ec);
    if (ec || size > maxsavefilesize) {
        return r;
    }
    std::ifstream in(name, std::ios::binary);
    r.bytes.resize(static_cast<size_t>(size));
    if (!in.read(r.bytes.data(), static_cast<std::streamsize>(r.bytes.size()))) {
        r.bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    return r;
}

// Writes the bytes into name + ".tmp", checks the size that reached the disk and renames it over name.
// On any failure the old file stays as it was and the temporary file is removed.
bool writesafely(const char* name, const std::vector<char>& bytes) {
    const std::string temp = std::string(name) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    const std::uintmax_t written = std::filesystem::file_size(temp, ec);
    if (ec || written != bytes.size()) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, name, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// [SECTION] Range checks

int clampint(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// A stored name keeps at most eight characters of A to Z and space.
std::string cleanname(const std::string& raw) {
    std::string name;
    for (const char c : raw) {
        if ((c >= 'A' && c <= 'Z') || c == ' ') {
            name += c;
            if (static_cast<int>(name.size()) == maxnamelength) {
                break;
            }
        }
    }
    return name;
}

void clampprofile(profile& p) {
    p.name = cleanname(p.name);
    p.furthest = clampint(p.furthest, 0, 41);
    p.hints = clampint(p.hints, 0, 1);
    p.sound = clampint(p.sound, 0, 1);
    p.music = clampint(p.music, 0, 1);
    p.skill = clampint(p.skill, 0, 4);
    p.cash = std::max(p.cash, 0);
    p.primary = clampint(p.primary, 0, 3);
    p.secondary = clampint(p.secondary, 0, 3);
    p.shields = clampint(p.shields, 0, 10);
    p.autorockets = clampint(p.autorockets, 0, 10);
    p.beamlaser = clampint(p.beamlaser, 0, 5);
    p.rocketburst = clampint(p.rocketburst, 0, 5);
    p.pulsecannon = clampint(p.pulsecannon, 0, 5);
    p.plasmacannon = clampint(p.plasmacannon, 0, 5);
    p.heavytorpedo = clampint(p.heavytorpedo, 0, 5);
    p.starblaster = clampint(p.starblaster, 0, 5);
}

// Music and sound follow the selected profile, or are both on without one.
void followprofileswitches() {
    if (currentprofile == 0) {
        soundon = 1;
        musicon = 1;
    } else {
        soundon = profiles[currentprofile].sound;
        musicon = profiles[currentprofile].music;
    }
}

// Resumes the music channel, and starts the menu music when nothing is playing.
void resumemusic() {
    if (musicchannel != 0) {
        zk::ResumeChannel(musicchannel);
    }
    if (musicchannel == 0 || zk::ChannelPlaying(musicchannel) == 0) {
        startmusic(2);
    }
}

}  // namespace

int& profilelevel(profile& p, int k) {
    static int dummy;
    switch (k) {
        case 1:
            return p.shields;
        case 2:
            return p.autorockets;
        case 3:
            return p.beamlaser;
        case 4:
            return p.rocketburst;
        case 5:
            return p.heavytorpedo;
        case 6:
            return p.pulsecannon;
        case 7:
            return p.starblaster;
        case 8:
            return p.plasmacannon;
        default:
            dummy = 0;
            return dummy;
    }
}

// [SECTION] Profiles

void loadprofiles() {
    if (!fileexists(profilesfile)) {
        saveprofiles();
    }
    bytereader r = readwhole(profilesfile);
    currentprofile = r.readint();
    for (int i = 1; i <= 10; ++i) {
        profile& p = profiles[i];
        p.name = r.readstring();
        p.music = r.readint();
        p.sound = r.readint();
        p.hints = r.readint();
        p.furthest = r.readint();
        p.skill = r.readint();
        p.cash = r.readint();
        p.primary = r.readint();
        p.secondary = r.readint();
        p.shields = r.readint();
        p.autorockets = r.readint();
        p.beamlaser = r.readint();
        p.rocketburst = r.readint();
        p.pulsecannon = r.readint();
        p.plasmacannon = r.readint();
        p.heavytorpedo = r.readint();
        p.starblaster = r.readint();
        clampprofile(p);
    }
    if (currentprofile < 0 || currentprofile > 10 || profiles[currentprofile].name.empty()) {
        currentprofile = 0;
    }
    followprofileswitches();
}

void saveprofiles() {
    bytewriter w;
    w.writeint(currentprofile);
    for (int i = 1; i <= 10; ++i) {
        const profile& p = profiles[i];
        w.writestring(p.name);
        for (const int v :
             {p.music, p.sound, p.hints, p.furthest, p.skill, p.cash, p.primary, p.secondary, p.shields, p.autorockets,
              p.beamlaser, p.rocketburst, p.pulsecannon, p.plasmacannon, p.heavytorpedo, p.starblaster}) {
            w.writeint(v);
        }
    }
    writesafely(profilesfile, w.bytes);
}

void newprofile() {
    profile& p = profiles[currentprofile];
    p.furthest = 1;
    p.hints = 1;
    p.sound = 1;
    p.music = 1;
    p.skill = tempskill;
    p.cash = 0;
    p.primary = 1;
    p.secondary = 1;
    p.shields = 1;
    p.autorockets = 1;
    p.beamlaser = 1;
    p.rocketburst = 0;
    p.pulsecannon = 1;
    p.plasmacannon = 0;
    p.heavytorpedo = 0;
    p.starblaster = 0;
    musicon = 1;
    soundon = 1;
    resumemusic();
    saveprofiles();
}

void deleteprofile() {
    if (profiletodelete < 1 || profiletodelete > 10) {
        return;
    }
    profiles[profiletodelete] = profile{};
    saveprofiles();
}

void changeprofile(int n) {
    currentprofile = clampint(n, 0, 10);
    followprofileswitches();
    if (musicon == 0) {
        if (musicchannel != 0) {
            zk::PauseChannel(musicchannel);
        }
    } else {
        resumemusic();
    }
    saveprofiles();
}

// [SECTION] High scores

void loadscores() {
    if (!fileexists(scoresfile)) {
        defaultscores();
        savescores();
    }
    bytereader r = readwhole(scoresfile);
    for (int i = 1; i <= 10; ++i) {
        highscores[i].name = cleanname(r.readstring());
        highscores[i].score = std::max(r.readint(), 0);
    }
}

void defaultscores() {
    static const char* const names[10] = {"ORLA",  "KESTREL", "VANCE", "MIRO", "TAVIN",
                                          "SELKA", "BRANN",   "ODELL", "PIKE", "RUNA"};
    static const int scores[10] = {3100, 2750, 2340, 1700, 1450, 1010, 950, 600, 470, 210};
    for (int i = 1; i <= 10; ++i) {
        highscores[i].name = names[i - 1];
        highscores[i].score = scores[i - 1];
    }
}

void savescores() {
    bytewriter w;
    for (int i = 1; i <= 10; ++i) {
        w.writestring(highscores[i].name);
        w.writeint(highscores[i].score);
    }
    writesafely(scoresfile, w.bytes);
}

int addscore(int score) {
    int rank = 0;
    for (int i = 1; i <= 10; ++i) {
        if (highscores[i].score < score) {
            rank = i;
            break;
        }
    }
    if (rank > 0) {
        for (int i = 10; i > rank; --i) {
            highscores[i] = highscores[i - 1];
        }
        highscores[rank] = highscore{profiles[clampint(currentprofile, 0, 10)].name, score};
    }
    savescores();
    return rank;
}

// [SECTION] Display mode

void loadres() {
    if (!fileexists(resfile)) {
        guessres();
        saveres();
    }
    bytereader r = readwhole(resfile);
    loadresmode = r.readint();
    if (loadresmode < 1 || loadresmode > 8) {
        guessres();
        saveres();
    }
}

void saveres() {
    bytewriter w;
    w.writeint(loadresmode);
    writesafely(resfile, w.bytes);
}

}  // namespace game
