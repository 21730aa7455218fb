// The saved files byte for byte: profiles.dat, scores.dat and res.dat as written, read back with range
// checks from damaged or short files, and saves that fail half-way leaving the previous file readable.
#include "game/savefiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/flow.h"
#include "game/playscript.h"
#include "support/process.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

using bytes = std::vector<unsigned char>;

// Reads the whole file as bytes; a missing file yields an empty vector because the stream fails at
// once.
bytes readfile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writefile(const char* name, const bytes& b) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Appends v as four little-endian bytes, the integer layout the save files are checked against.
// The unsigned cast keeps a negative value's two's-complement bytes, so -7 is written as F9 FF FF
// FF.
void putint(bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    }
}

// A length-prefixed string with no terminator, as profile names and score names are stored.
void putstring(bytes& b, const std::string& s) {
    putint(b, static_cast<std::int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// Reads back a little-endian int at byte offset at, and the caller must make sure four bytes exist
// there. The top byte is shifted as unsigned, so a byte with bit 7 set does not overflow into the
// sign of an int shift.
int intat(const bytes& b, size_t at) {
    return static_cast<int>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Each test runs in a fresh folder with every profile and score empty.
class SaveFiles : public ::testing::Test {
protected:
    // The save routines use bare file names, so each test works inside its own temporary folder.
    // profiles and highscores are globals and are reset, so one test's data cannot leak into the
    // next.
    void SetUp() override {
        old_ = fs::current_path();
        fs::current_path(makeTempDir());
        for (profile& p : profiles) {
            p = profile{};
        }
        for (highscore& h : highscores) {
            h = highscore{};
        }
        currentprofile = 0;
    }
    // Returns to the previous folder first, then deletes the test's folder and everything the game
    // wrote there.
    void TearDown() override {
        const fs::path here = fs::current_path();
        fs::current_path(old_);
        fs::remove_all(here);
    }
    fs::path old_;
};

}  // namespace

TEST_F(SaveFiles, MissingProfilesAreWrittenEmptyAndRead) {
    loadprofiles();
    const bytes b = readfile("profiles.dat");
    // 684 bytes is a 4-byte current profile followed by ten empty profiles of 68 bytes each: a
    // zero name length and 16 ints.
    ASSERT_EQ(b.size(), 684u);
    EXPECT_EQ(intat(b, 0), 0);
    EXPECT_EQ(currentprofile, 0);
    EXPECT_EQ(soundon, 1);
    EXPECT_EQ(musicon, 1);
}

TEST_F(SaveFiles, ProfileBytesFollowTheFileOrder) {
    profile& p = profiles[2];
    // The initializer order differs from the file's. Here the name is followed by furthest, music,
    // sound, hints, skill and cash, while the file puts music, sound and hints before furthest.
    p = profile{"ABC", 7, 1, 0, 1, 3, 1234, 2, 3, 4, 5, 2, 1, 3, 2, 1, 4};
    currentprofile = 2;
    saveprofiles();
    const bytes b = readfile("profiles.dat");
    // Three bytes more than the empty file, for the name.
    ASSERT_EQ(b.size(), 684u + 3u);
    EXPECT_EQ(intat(b, 0), 2);
    const size_t at = 4 + 68;  // profile 1 is empty: length 0 and 16 ints
    EXPECT_EQ(intat(b, at), 3);
    EXPECT_EQ(std::string(b.begin() + at + 4, b.begin() + at + 7), "ABC");
    // music, sound, hints, furthest, skill, cash, primary, secondary, then the eight levels
    const int expected[16] = {1, 0, 1, 7, 3, 1234, 2, 3, 4, 5, 2, 1, 3, 2, 1, 4};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(intat(b, at + 7 + 4 * i), expected[i]) << "int " << i;
    }

    profiles[2] = profile{};
    loadprofiles();
    EXPECT_EQ(currentprofile, 2);
    EXPECT_EQ(profiles[2].name, "ABC");
    EXPECT_EQ(profiles[2].cash, 1234);
    EXPECT_EQ(profiles[2].starblaster, 4);
    // Loading also sets soundon and musicon from the current profile's fields.
    EXPECT_EQ(soundon, 0);
    EXPECT_EQ(musicon, 1);
}

TEST_F(SaveFiles, DamagedProfilesAreClampedAndNeverOverread) {
    struct damaged {
        const char* what;
        bytes file;
        int current;
        std::string name;
        int furthest;
        int shields;
    };
    std::vector<damaged> cases;
    {
        bytes b;
        putint(b, 3);
        putstring(b, "AB");  // cut off inside profile 1
        // The header names profile 3, but the file ends inside profile 1's name. The readable part
        // of the name is kept, and the current profile falls back to 0.
        cases.push_back({"short file", b, 0, "AB", 0, 0});
    }
    {
        bytes b;
        putint(b, 1);
        // A length far beyond the file: only the three bytes that remain are taken as the name.
        putint(b, 0x7fffffff);  // a name longer than the file
        b.insert(b.end(), {'Z', 'E', 'D'});
        cases.push_back({"huge name length", b, 1, "ZED", 0, 0});
    }
    {
        bytes b;
        putint(b, 99);
        // The name loses its lower-case letters and the '!' and is cut to eight characters.
        // furthest 500 is clamped to 41, shields end at 10 from 99, and the current profile 99
        // falls back to 0.
        putstring(b, "ab!CDEFGHIJKLM");
        for (const int v : {7, -3, 9, 500, 9, -50, 8, -1, 99, 99, 99, 99, 99, 99, 99, 99}) {
            putint(b, v);
        }
        cases.push_back({"values out of range", b, 0, "CDEFGHIJ", 41, 10});
    }
    {
        bytes b;
        putint(b, -7);
        cases.push_back({"negative current profile", b, 0, "", 0, 0});
    }
    for (const damaged& c : cases) {
        SCOPED_TRACE(c.what);
        writefile("profiles.dat", c.file);
        loadprofiles();
        EXPECT_EQ(currentprofile, c.current);
        EXPECT_EQ(profiles[1].name, c.name);
        EXPECT_EQ(profiles[1].furthest, c.furthest);
        EXPECT_EQ(profiles[1].shields, c.shields);
        // Profiles past the first must stay empty whatever the damage, so a bad file never spills
        // into them.
        for (int i = 2; i <= 10; ++i) {
            EXPECT_EQ(profiles[i].name, "");
        }
        // Negative cash and the other out-of-range fields must come back inside their ranges.
        EXPECT_GE(profiles[1].cash, 0);
        EXPECT_LE(profiles[1].skill, 4);
        EXPECT_LE(profiles[1].primary, 3);
    }
}

TEST_F(SaveFiles, FailedSaveKeepsTheOldProfiles) {
    profiles[1].name = "OLD";
    profiles[1].furthest = 5;
    currentprofile = 1;
    saveprofiles();
    const bytes before = readfile("profiles.dat");

    // The temporary file cannot be made: a folder stands in its way.
    fs::create_directory("profiles.dat.tmp");
    profiles[1].name = "NEW";
    saveprofiles();
    EXPECT_EQ(readfile("profiles.dat"), before);
    fs::remove("profiles.dat.tmp");

    // A save interrupted before its rename leaves a partial temporary file beside the old one.
    writefile("profiles.dat.tmp", bytes{1, 2, 3});
    // The leftover temporary file is not read in place of profiles.dat.
    profiles[1] = profile{};
    loadprofiles();
    EXPECT_EQ(profiles[1].name, "OLD");
    EXPECT_EQ(profiles[1].furthest, 5);
    EXPECT_EQ(currentprofile, 1);

    // The next save replaces both.
    profiles[1].furthest = 6;
    saveprofiles();
    // A successful save leaves no temporary file behind.
    EXPECT_FALSE(fs::exists("profiles.dat.tmp"));
    profiles[1] = profile{};
    loadprofiles();
    EXPECT_EQ(profiles[1].furthest, 6);
}

TEST_F(SaveFiles, MissingScoresAreTheDefaultTable) {
    loadscores();
    // With no scores.dat, the default table, highest first, is set and written out.
    const int expected[10] = {3100, 2750, 2340, 1700, 1450, 1010, 950, 600, 470, 210};
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(highscores[i].score, expected[i - 1]);
        EXPECT_FALSE(highscores[i].name.empty());
    }
    const bytes b = readfile("scores.dat");
    // scores.dat is ten pairs of a length-prefixed name and an int score with nothing after them,
    // so the walk must end exactly at the file's size.
    size_t at = 0;
    for (int i = 1; i <= 10; ++i) {
        const int length = intat(b, at);
        EXPECT_EQ(std::string(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 4 + length),
                  highscores[i].name);
        at += 4 + static_cast<size_t>(length);
        EXPECT_EQ(intat(b, at), expected[i - 1]);
        at += 4;
    }
    EXPECT_EQ(at, b.size());
}

TEST_F(SaveFiles, AddScoreInsertsBelowEqualScores) {
    loadscores();
    profiles[1].name = "ACE";
    currentprofile = 1;
    struct insertion {
        int score;
        int rank;
    };
    // addscore returns the rank taken, or 0 when the score is too low. 2340 equals the third score
    // and goes below it to rank 4, 211 beats the last 210 for rank 10, and 100 makes no rank.
    const insertion cases[] = {{2340, 4}, {5000, 1}, {100, 0}, {211, 10}};
    for (const insertion& c : cases) {
        SCOPED_TRACE(c.score);
        defaultscores();
        fs::remove("scores.dat");
        EXPECT_EQ(addscore(c.score), c.rank);
        EXPECT_TRUE(fs::exists("scores.dat"));  // rewritten in every case
        if (c.rank > 0) {
            EXPECT_EQ(highscores[c.rank].name, "ACE");
            EXPECT_EQ(highscores[c.rank].score, c.score);
        }
        // Inserting at ranks 1 to 9 pushes the old ninth score, 470, down to tenth. Rank 10
        // replaces 210, and no rank leaves 210 in place.
        EXPECT_EQ(highscores[10].score, c.rank == 0 ? 210 : (c.rank == 10 ? 211 : 470));
    }
}

TEST_F(SaveFiles, DamagedScoresAreReadSafely) {
    bytes b;
    // A negative score followed by an impossible name length: the table is expected to read back
    // empty, not partly filled or defaulted.
    putstring(b, "lower");
    putint(b, -40);
    putint(b, 1 << 30);  // a name length beyond the file
    writefile("scores.dat", b);
    loadscores();
    EXPECT_EQ(highscores[1].name, "");
    EXPECT_EQ(highscores[1].score, 0);
    EXPECT_EQ(highscores[2].name, "");
    EXPECT_EQ(highscores[10].score, 0);
}

TEST_F(SaveFiles, DisplayModeIsOneInt) {
    // res.dat holds nothing but the display mode, as one little-endian int.
    loadresmode = 4;
    saveres();
    const bytes b = readfile("res.dat");
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(intat(b, 0), 4);
    loadresmode = 0;
    loadres();
    EXPECT_EQ(loadresmode, 4);
}

// Scripted play checks what reached the disk: the saved.* fields read profiles.dat afresh, not the
// profiles in memory, and checksum.NAME changes with the file's bytes.
TEST_F(SaveFiles, ScriptFieldsReadTheFilesOnDisk) {
    // playfield reports through known whether the name is a field at all, and every name asked
    // here must be known.
    auto field = [](const char* name) {
        bool known = false;
        std::string value = playfield(name, known);
        EXPECT_TRUE(known) << name;
        return value;
    };
    // With no files written yet, both fields read "none".
    EXPECT_EQ(field("saved.cash"), "none");
    EXPECT_EQ(field("checksum.scores.dat"), "none");

    profiles[3] = profile{"ACE", 12, 1, 1, 1, 2, 4750, 1, 2, 3, 2, 1, 1, 2, 0, 0, 1};
    currentprofile = 3;
    saveprofiles();
    // This change is made only in memory, so saved.cash must still read 4750 from the file.
    profiles[3].cash = 1;  // memory only
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"saved.profile", "3"},   {"saved.name", "ACE"}, {"saved.furthest", "12"}, {"saved.cash", "4750"},
        {"saved.secondary", "2"}, {"saved.level4", "1"}, {"saved.level7", "1"},    {"saved.levels", "3,2,1,1,0,2,1,0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(field(c.name), c.value) << c.name;
    }

    loadscores();
    const std::string before = field("checksum.scores.dat");
    // The checksum stays the same across reads of an unchanged file and changes once addscore
    // rewrites the file.
    EXPECT_NE(before, "none");
    EXPECT_EQ(field("checksum.scores.dat"), before);
    addscore(5000);
    EXPECT_NE(field("checksum.scores.dat"), before);

    // A file cut short selects nothing rather than reading past its end.
    bytes b = readfile("profiles.dat");
    // Cut to 100 bytes, the file ends before profile 3, which starts at byte 4 + 2 × 68 = 140.
    b.resize(100);
    writefile("profiles.dat", b);
    EXPECT_EQ(field("saved.furthest"), "none");
    bool known = true;
    // An unknown field name clears known.
    playfield("saved.nothing", known);
    EXPECT_FALSE(known);
}
