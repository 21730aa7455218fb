// Music: streams and songs played once, the name cache with replay, the choice between stream and
// song by name, and the CD channel.
#include "audio_test_support.h"
#include "support/media_writer.h"

using namespace audiotest;

class MusicTest : public LoopbackAudio {
protected:
    // Renders until the channel stops or limit seconds passed; returns the seconds rendered.
    double playToEnd(gxSoundChannel* ch, double limit, Mix* all = nullptr) {
        constexpr int STEP = 441;
        std::vector<float> chunk(STEP * 2);
        int frames = 0;
        while (ch->playing() && frames < limit * RATE) {
            system->renderLoopback(chunk.data(), STEP);
            if (all) {
                all->data.insert(all->data.end(), chunk.begin(), chunk.end());
            }
            frames += STEP;
        }
        return static_cast<double>(frames) / RATE;
    }
};

TEST_F(MusicTest, StreamPlaysOnceAndStops) {
    writeTone(dir.file("theme.ogg"), 441.0, 1.5, 0.5, 2, RATE, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    gxSoundChannel* ch = system->playMusic(dir.file("theme.ogg").c_str());
    ASSERT_NE(ch, nullptr);
    Mix mix;
    const double seconds = playToEnd(ch, 5.0, &mix);
    EXPECT_NEAR(seconds, 1.5, 0.05);
    EXPECT_NEAR(mix.frequency(1, SETTLE), 441.0, 1.0);
    EXPECT_GT(mix.rms(1, SETTLE, RATE), 0.1);
    EXPECT_FALSE(ch->playing());
}

TEST_F(MusicTest, SameNameInAnyCaseRestartsTheCachedChannel) {
    writeTone(dir.file("Theme.WAV"), 441.0, 0.5);
    gxSoundChannel* first = system->playMusic(dir.file("Theme.WAV").c_str());
    ASSERT_NE(first, nullptr);
    render(0.3);
    ASSERT_TRUE(first->playing());
    const int objects = system->channelObjectCount();

    gxSoundChannel* again = system->playMusic(dir.file("theme.wav").c_str());
    EXPECT_EQ(again, first);
    EXPECT_EQ(system->channelObjectCount(), objects);
    EXPECT_NEAR(playToEnd(again, 2.0), 0.5, 0.05);  // from the start, not the 0.2 s left

    // A stopped or ended stream restarts the same way, at its own rate and full volume.
    again->setPitch(2 * RATE);
    again->setVolume(0.1f);
    EXPECT_EQ(system->playMusic(dir.file("THEME.wav").c_str()), first);
    const Mix mix = render(0.2);
    EXPECT_NEAR(mix.frequency(0, SETTLE), 441.0, 1.0);
    EXPECT_GT(mix.rms(0, SETTLE), 0.2);
}

TEST_F(MusicTest, StreamTakesPitchVolumePanAndPause) {
    writeTone(dir.file("m.wav"), 441.0, 2.0);
    gxSoundChannel* ch = system->playMusic(dir.file("m.wav").c_str());
    ASSERT_NE(ch, nullptr);
    const double full = render(0.2).rms(0, SETTLE);
    ch->setPitch(2 * RATE);
    ch->setVolume(0.5f);
    ch->setPan(1.0f);
    const Mix mix = render(0.2);
    EXPECT_NEAR(mix.frequency(1, SETTLE), 882.0, 2.0);
    EXPECT_LT(mix.rms(0, SETTLE), 1e-3);
    ch->setPaused(true);
    EXPECT_LT(render(0.5).rms(1, SETTLE), 1e-4);
    EXPECT_TRUE(ch->playing());
    ch->setPaused(false);
    EXPECT_GT(render(0.2).rms(1, SETTLE), full * 0.3);
    ch->stop();
    EXPECT_FALSE(ch->playing());
    EXPECT_LT(render(0.1).rms(1, SETTLE), 1e-4);
}

TEST_F(MusicTest, TrackerModulePlaysOnceAsASong) {
    writeModule(dir.file("tune.mod"));
    gxSoundChannel* ch = system->playMusic(dir.file("tune.mod").c_str());
    ASSERT_NE(ch, nullptr);
    Mix mix;
    EXPECT_NEAR(playToEnd(ch, 5.0, &mix), 0.48, 0.1);
    EXPECT_GT(std::max(mix.rms(0, 0, RATE / 4), mix.rms(1, 0, RATE / 4)), 0.01);
    // Replay restarts it; songs keep their volume.
    ch->setVolume(0.0f);
    EXPECT_EQ(system->playMusic(dir.file("TUNE.MOD").c_str()), ch);
    EXPECT_TRUE(ch->playing());
    EXPECT_LT(render(0.2).rms(0), 1e-4);
}

TEST_F(MusicTest, MidiPlaysThroughTheSoundfont) {
    writeMidi(dir.file("song.mid"));
    gxSoundChannel* ch = system->playMusic(dir.file("song.mid").c_str());
    ASSERT_NE(ch, nullptr);
    Mix mix;
    const double seconds = playToEnd(ch, 10.0, &mix);
    EXPECT_GT(seconds, 0.4);
    EXPECT_LT(seconds, 5.0);  // the note, then the synthesizer's release tail
    EXPECT_GT(mix.rms(0, 0, RATE * 4 / 10), 0.005);
}

TEST_F(MusicTest, StreamExtensionAnywhereInTheNameMakesAStream) {
    std::filesystem::create_directory(dir.file("x.wav"));
    writeMidi(dir.file("x.wav/song.mid"));
    writeMidi(dir.file("song.mid"));
    EXPECT_EQ(system->playMusic(dir.file("x.wav/song.mid").c_str()), nullptr);  // not a stream file
    EXPECT_NE(system->playMusic(dir.file("song.mid").c_str()), nullptr);
    EXPECT_EQ(system->playMusic(dir.file("nothing.mod").c_str()), nullptr);
    EXPECT_EQ(system->playMusic(dir.file("nothing.ogg").c_str()), nullptr);
}

TEST_F(MusicTest, CDChannelAlwaysReportsPlaying) {
    gxSoundChannel* cd = system->playCDTrack(1, 1);
    ASSERT_NE(cd, nullptr);
    EXPECT_TRUE(cd->playing());
    for (int mode : {2, 3, 1, 7, -1}) {
        EXPECT_EQ(system->playCDTrack(4, mode), cd);
    }
    cd->stop();
    cd->setPaused(true);
    cd->setVolume(0.5f);
    EXPECT_TRUE(cd->playing());
    EXPECT_LT(render(0.1).rms(0), 1e-6);
}

// Music libsndfile cannot read plays the first audio stream FFmpeg finds: WMA in ASF, and AAC (a
// song by its name) in MP4.
TEST_F(MusicTest, WmaAndAacPlayThroughFfmpeg) {
    const struct {
        const char* name;
        MediaAudio audio;
    } cases[] = {{"theme.wma", MediaAudio::WMA}, {"theme.asf", MediaAudio::WMA}, {"theme.m4a", MediaAudio::AAC}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaContent content;
        content.seconds = 1.0;
        content.audio = c.audio;
        ASSERT_TRUE(writeMedia(dir.file(c.name), content));
        gxSoundChannel* ch = system->playMusic(dir.file(c.name).c_str());
        ASSERT_NE(ch, nullptr);
        Mix mix;
        EXPECT_NEAR(playToEnd(ch, 3.0, &mix), 1.0, 0.15);
        Mix firstHalf;  // the lossy codecs' last frames add noise of their own
        firstHalf.data.assign(mix.data.begin(), mix.data.begin() + RATE);
        EXPECT_NEAR(firstHalf.frequency(0, SETTLE), 441.0, 1.0);
        EXPECT_GT(firstHalf.rms(0, SETTLE), 0.2);
        // Played again from the start.
        EXPECT_EQ(system->playMusic(dir.file(c.name).c_str()), ch);
        EXPECT_NEAR(playToEnd(ch, 3.0), 1.0, 0.15);
    }
    std::ofstream(dir.file("noise.raw")) << std::string(4096, 'x');
    EXPECT_EQ(system->playMusic(dir.file("noise.raw").c_str()), nullptr);  // raw streams have no format to read
}
