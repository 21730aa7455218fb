// The game's sound limiter over the real audio group: a sound's slot holds its base volume, copies
// started in one frame are recorded with their own volume and shared out by dosoundvolumes, positional
// sounds far from the camera are not started, and a cinematic camera quietens them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands/command_group.h"
#include "game/camera.h"
#include "game/flow.h"
#include "support/host_fixture.h"
#include "support/process.h"
#include "zk/audio.h"

using namespace game;

namespace {

// A short 16-bit mono WAV of silence.
void writewav(const std::string& path) {
    // 2205 samples at 22050 Hz make a tenth of a second, and each 16-bit mono sample takes two
    // bytes.
    const std::uint32_t samples = 2205;
    const std::uint32_t datasize = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts the 36 header bytes after this field plus the sample data.
    u32(36 + datasize);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    // A byte rate of 44100 is 22050 samples per second times two bytes; block align 2 and 16 bits
    // per sample follow.
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(datasize);
    for (std::uint32_t i = 0; i < samples; ++i) {
        u16(0);
    }
}

class SoundLimiter : public HostFixture {
protected:
    // Audio is created on top of the host, and a silent WAV is written and loaded. The limiter
    // slots, the camera and the global volume (0.5) are globals shared by every test, so they are
    // reset here.
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(audioCreate());
        folder_ = makeTempDir();
        writewav(folder_ + "/beep.wav");
        sound_ = zk::LoadSound(folder_ + "/beep.wav");
        ASSERT_NE(sound_, 0);
        for (soundvolumelimiting& g : gamesounds) {
            g = soundvolumelimiting{};
        }
        cameramain = typecamera{};
        globalsoundvolume = 0.5f;
    }
    void TearDown() override {
        // Audio is destroyed before the host it was created on.
        audioDestroy();
        HostFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }
    // Counts the copies recorded in the slot's channels 1 to 100.
    int startedcopies(const soundvolumelimiting& g) {
        int n = 0;
        for (int c = 1; c <= 100; ++c) {
            n += g.channels[c] != 0 ? 1 : 0;
        }
        return n;
    }
    std::string folder_;
    int sound_ = 0;
};

}  // namespace

TEST_F(SoundLimiter, CopiesOfOneFrameShareTheSlotAndAreSettledOnce) {
    soundvolumeoveride(sound_, 0.6f);
    const soundvolumelimiting& g = gamesounds[100];  // the highest free slot
    EXPECT_EQ(g.sound, sound_);
    // The base volume is the requested 0.6 scaled by the global 0.5.
    EXPECT_FLOAT_EQ(g.basevolume, 0.3f);

    for (int i = 0; i < 3; ++i) {
        playsoundoveride(sound_, 0, 0.0f, 0.0f);
    }
    // Copies started in one frame are recorded from channel 100 downwards, 100 to 98 for three,
    // and dosoundvolumes then settles and clears them all.
    EXPECT_EQ(startedcopies(g), 3);
    EXPECT_NE(g.channels[100], 0);
    EXPECT_NE(g.channels[98], 0);
    dosoundvolumes();
    EXPECT_EQ(startedcopies(g), 0);
}

TEST_F(SoundLimiter, PositionalSoundsFollowTheCameraDistance) {
    soundvolumeoveride(sound_, 1.0f);
    const soundvolumelimiting& g = gamesounds[100];
    struct place {
        float x, y;
        int cameramode;
        bool started;
        float volume;
    };
    // With volume 1.0, the copy's own volume falls from 1.0 near the camera to 0.5 at 300 units.
    // At about 461 units the sound is not started at all, and a camera in mode 1 gives 0.3 at 100
    // units.
    const place cases[] = {
        {100.0f, 0.0f, 0, true, 1.0f},     // near
        {0.0f, 300.0f, 0, true, 0.5f},     // beyond 200 units
        {350.0f, 300.0f, 0, false, 0.0f},  // beyond 400 units: not played
        {100.0f, 0.0f, 1, true, 0.3f},     // a cinematic camera
    };
    for (const place& c : cases) {
        SCOPED_TRACE(c.x);
        cameramain.mode = c.cameramode;
        playsoundoveride(sound_, 1, c.x, c.y);
        EXPECT_EQ(startedcopies(g), c.started ? 1 : 0);
        if (c.started) {
            EXPECT_FLOAT_EQ(g.channelvolume[100], c.volume);
        }
        // Settling after each case empties the channels, so the next case again counts from zero.
        dosoundvolumes();
    }
}

TEST_F(SoundLimiter, UnknownSoundWithoutAFreeSlotIsIgnored) {
    // Every slot belongs to another sound, so soundvolumeoveride finds no free slot, and the play
    // that follows must change nothing.
    for (int i = 1; i <= 100; ++i) {
        gamesounds[i].sound = 1000 + i;
    }
    soundvolumeoveride(sound_, 1.0f);
    playsoundoveride(sound_, 0, 0.0f, 0.0f);
    for (int i = 1; i <= 100; ++i) {
        EXPECT_EQ(gamesounds[i].sound, 1000 + i);
        EXPECT_EQ(startedcopies(gamesounds[i]), 0);
    }
}
