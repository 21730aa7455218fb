// Sounds on pooled channels, measured on the loopback device's output: pitch, volume, pan, looping,
// stop, pause and resume, recycling, mixing, voice stealing and freeing a playing sound.
#include "audio_test_support.h"

using namespace audiotest;

using SoundChannelTest = LoopbackAudio;

TEST_F(SoundChannelTest, SoundPlaysAtItsOwnRateAndEnds) {
    gxSoundSample* tone = loadTone("tone.wav", 441.0, 0.25);
    ASSERT_NE(tone, nullptr);
    // The tone is written at the mix rate by writeTone's default, so the sample's default
    // frequency must read back as RATE.
    EXPECT_EQ(tone->defaults().frequency, RATE);
    gxSoundChannel* ch = tone->play();
    ASSERT_NE(ch, nullptr);
    EXPECT_TRUE(ch->playing());
    const Mix mix = render(0.4);
    EXPECT_NEAR(mix.frequency(0, SETTLE), 441.0, 1.0);
    // Measures only up to 0.2 s (RATE / 5), safely inside the 0.25 s tone.
    EXPECT_GT(mix.rms(0, SETTLE, RATE / 5), 0.1);
    // From 0.3 s on, the 0.25 s tone has ended, so the output must be near silence.
    EXPECT_LT(mix.rms(0, RATE * 3 / 10), 1e-4);
    EXPECT_FALSE(ch->playing());
}

TEST_F(SoundChannelTest, DoubleFrequencyDoublesThePitch) {
    gxSoundSample* tone = loadTone("tone.wav", 441.0, 1.0);
    ASSERT_NE(tone, nullptr);
    gxSoundChannel* before = tone->play();
    // Doubling the rate to 2 * RATE plays the 441 Hz file at 882 Hz.
    tone->setPitch(2 * RATE);  // the next play, not the channel already playing
    EXPECT_NEAR(render(0.2).frequency(0, SETTLE), 441.0, 1.0);
    before->stop();

    gxSoundChannel* after = tone->play();
    EXPECT_NEAR(render(0.2).frequency(0, SETTLE), 882.0, 2.0);
    // Halving the rate halves the pitch: 441 / 2 = 220.5 Hz.
    after->setPitch(RATE / 2);  // a playing channel changes at once
    EXPECT_NEAR(render(0.2).frequency(0, SETTLE), 220.5, 1.0);
}

TEST_F(SoundChannelTest, VolumeScalesTheAmplitude) {
    gxSoundSample* tone = loadTone("tone.wav", 441.0, 1.0);
    ASSERT_NE(tone, nullptr);
    gxSoundChannel* ch = tone->play();
    const double full = render(0.2).rms(0, SETTLE);
    ASSERT_GT(full, 0.1);

    ch->setVolume(0.5f);  // 127 of 255
    EXPECT_NEAR(render(0.2).rms(0, SETTLE) / full, 127.0 / 255.0, 0.005);
    // The tolerance of 0.005 is tight enough to tell 127/255 from an exact 0.5.
    ch->setVolume(2.0f);  // 510: above full volume plays at full volume
    EXPECT_NEAR(render(0.2).rms(0, SETTLE) / full, 1.0, 0.005);
    ch->setVolume(-1.0f);  // below 0 is silence
    EXPECT_LT(render(0.2).rms(0, SETTLE), 1e-4);
    ch->stop();

    // Volume set on the sample becomes the default for later plays and scales them the same way as
    // a channel volume.
    tone->setVolume(0.5f);
    tone->play();
    EXPECT_NEAR(render(0.2).rms(0, SETTLE) / full, 127.0 / 255.0, 0.005);
}

TEST_F(SoundChannelTest, PanPlacesTheSoundBetweenTheSpeakers) {
    struct Case {
        int channels;
        float pan;
        double leftOverRight;  // < 0: the right channel must be silent; 0: left must be silent
    };
    // Each pan is tried with a mono and a stereo file: hard left, hard right and centre, where
    // both speakers get equal level.
    const Case cases[] = {{1, -1.0f, -1.0}, {1, 1.0f, 0.0}, {1, 0.0f, 1.0},
                          {2, -1.0f, -1.0}, {2, 1.0f, 0.0}, {2, 0.0f, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channels " << c.channels << " pan " << c.pan);
        // Files are named by channel count; the same name is rewritten and reloaded on each pass
        // because the sample is freed at the end of the loop.
        gxSoundSample* tone = loadTone("pan" + std::to_string(c.channels) + ".wav", 441.0, 1.0, c.channels);
        ASSERT_NE(tone, nullptr);
        tone->setPan(c.pan);
        gxSoundChannel* ch = tone->play();
        const Mix mix = render(0.2);
        const double left = mix.rms(0, SETTLE);
        const double right = mix.rms(1, SETTLE);
        if (c.leftOverRight < 0.0) {
            EXPECT_GT(left, 0.1);
            EXPECT_LT(right, left * 0.01);
        } else if (c.leftOverRight == 0.0) {
            EXPECT_GT(right, 0.1);
            EXPECT_LT(left, right * 0.01);
        } else {
            EXPECT_NEAR(left / right, c.leftOverRight, 0.01);
        }
        ch->setPan(-c.pan);  // a playing channel moves at once
        const Mix moved = render(0.2);
        // A centred pan mirrors to itself, so only the side pans are checked after moving.
        if (c.pan != 0.0f) {
            // After mirroring, a sound that was hard left must now be heard on the right, and the
            // other way round.
            EXPECT_GT((c.pan < 0 ? moved.rms(1, SETTLE) : moved.rms(0, SETTLE)), 0.1);
        }
        ch->stop();
        // Freed each pass so the next case starts with no leftover channel.
        system->freeSound(tone);
    }
}

TEST_F(SoundChannelTest, LoopedSoundKeepsPlayingUntilStopped) {
    gxSoundSample* tone = loadTone("short.wav", 441.0, 0.1);
    ASSERT_NE(tone, nullptr);
    tone->setLoop();
    gxSoundChannel* ch = tone->play();
    const Mix mix = render(0.5);
    // A 0.1 s tone still sounding from 0.4 s onward can only come from looping.
    EXPECT_GT(mix.rms(0, RATE * 4 / 10), 0.1);
    EXPECT_TRUE(ch->playing());
    ch->stop();
    EXPECT_FALSE(ch->playing());
    EXPECT_LT(render(0.1).rms(0, SETTLE), 1e-4);
}

TEST_F(SoundChannelTest, PauseHoldsTheChannelAndResumeContinues) {
    gxSoundSample* tone = loadTone("tone.wav", 441.0, 0.3);
    ASSERT_NE(tone, nullptr);
    gxSoundChannel* ch = tone->play();
    // Plays the first 0.1 s, leaving 0.2 s of the 0.3 s tone for after the pause.
    render(0.1);
    ch->setPaused(true);
    // Half a second of pause must produce no output at all.
    EXPECT_LT(render(0.5).rms(0, SETTLE), 1e-4);
    EXPECT_TRUE(ch->playing());  // a paused channel is not free for another sound
    ch->setPaused(false);
    const Mix rest = render(0.3);
    EXPECT_GT(rest.rms(0, SETTLE, RATE / 10), 0.1);  // the remaining 0.2 s play after the pause
    EXPECT_FALSE(ch->playing());
}

TEST_F(SoundChannelTest, EndedChannelsAreRecycledThroughTheWholePool) {
    // A 0.01 s blip is 441 frames, so it ends well within the 0.05 s rendered next.
    gxSoundSample* tone = loadTone("blip.wav", 441.0, 0.01);
    ASSERT_NE(tone, nullptr);
    gxSoundChannel* first = tone->play();
    ASSERT_NE(first, nullptr);
    render(0.05);
    EXPECT_FALSE(first->playing());
    // The pool rotates: every slot gets its own channel once, then the first one comes back.
    for (int i = 1; i < gxSoundSystem::INITIAL_POOL_SLOTS; ++i) {
        gxSoundChannel* ch = tone->play();
        ASSERT_NE(ch, nullptr);
        // Each stopped channel ends at once, yet the pool still hands out a different one until
        // every slot has been used.
        ASSERT_NE(ch, first);
        ch->stop();
    }
    EXPECT_EQ(tone->play(), first);
    // Rotation through ended channels must not grow the pool.
    EXPECT_EQ(system->poolSize(), gxSoundSystem::INITIAL_POOL_SLOTS);
    EXPECT_EQ(system->channelObjectCount(), gxSoundSystem::INITIAL_POOL_SLOTS + 1);  // and the CD channel
}

TEST_F(SoundChannelTest, ThreeChannelsMix) {
    // Tones at 1, 1.5 and 2 times 441 Hz, so each can be read apart from the others with the
    // Goertzel magnitude.
    const double freqs[] = {441.0, 661.5, 882.0};
    std::vector<gxSoundChannel*> channels;
    for (double f : freqs) {
        // The cast to int gives the file names t441, t661 and t882.
        gxSoundSample* tone = loadTone("t" + std::to_string(static_cast<int>(f)) + ".wav", f, 1.0);
        ASSERT_NE(tone, nullptr);
        channels.push_back(tone->play());
    }
    channels[1]->setVolume(0.5f);
    const Mix mix = render(0.3);
    const double a = mix.magnitude(0, freqs[0], SETTLE);
    EXPECT_GT(a, 0.1);
    EXPECT_NEAR(mix.magnitude(0, freqs[2], SETTLE) / a, 1.0, 0.02);
    EXPECT_NEAR(mix.magnitude(0, freqs[1], SETTLE) / a, 127.0 / 255.0, 0.02);
    // 1323 Hz (3 × 441) is not played, so its magnitude must stay under 1% of the 441 Hz tone.
    EXPECT_LT(mix.magnitude(0, 1323.0, SETTLE), a * 0.01);
}

TEST_F(SoundChannelTest, FreeingASoundStopsItsChannels) {
    gxSoundSample* tone = loadTone("tone.wav", 441.0, 1.0);
    ASSERT_NE(tone, nullptr);
    // The handle is taken before freeing, because the sample pointer must not be used afterwards.
    const int handle = system->soundHandle(tone);
    gxSoundChannel* ch = tone->play();
    render(0.05);
    system->freeSound(tone);
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(system->findSound(handle), nullptr);
    EXPECT_LT(render(0.1).rms(0, SETTLE), 1e-4);
    // The stale channel handle stays harmless.
    ch->setVolume(1.0f);
    ch->setPaused(false);
    ch->stop();
}

TEST_F(SoundChannelTest, WhenEveryVoiceIsBusyTheOldestOfLowerPriorityGivesWay) {
    gxSoundSample* tone = loadTone("tone.wav", 441.0, 1.0);
    ASSERT_NE(tone, nullptr);
    tone->setLoop();
    std::vector<gxSoundChannel*> channels;
    // 1100 looped plays exceed the voice count; looping keeps every voice busy, so none ends on
    // its own and each later play must steal one.
    for (int i = 0; i < 1100; ++i) {
        gxSoundChannel* ch = tone->play();
        ASSERT_NE(ch, nullptr) << "play " << i;
        channels.push_back(ch);
    }
    const int voices = system->voiceCount();
    EXPECT_GE(voices, 256);
    EXPECT_FALSE(channels.front()->playing());  // the first sounds gave way
    EXPECT_TRUE(channels.back()->playing());
    int playing = 0;
    for (gxSoundChannel* ch : channels) {
        playing += ch->playing() ? 1 : 0;
    }
    // Every steal stopped exactly one older channel, so the number still playing equals the number
    // of voices.
    EXPECT_EQ(playing, voices);
}

TEST_F(SoundChannelTest, UnreadableFilesGiveNoSound) {
    EXPECT_EQ(system->loadSound(dir.file("missing.wav").c_str(), false), nullptr);
    // Text under a sound file's extension must fail to decode rather than give a sample.
    std::ofstream(dir.file("junk.ogg")) << "not a sound";
    EXPECT_EQ(system->loadSound(dir.file("junk.ogg").c_str(), false), nullptr);
}

TEST_F(SoundChannelTest, CompressedFormatsDecode) {
    // The Ogg and FLAC files use 48000 Hz and 22050 Hz, so each must be played at its own rate and
    // still sound at 441 Hz in the mix.
    writeTone(dir.file("tone.ogg"), 441.0, 0.5, 0.5, 2, 48000, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    writeTone(dir.file("tone.flac"), 441.0, 0.5, 0.5, 1, 22050, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    writeTone(dir.file("tone.mp3"), 441.0, 0.5, 0.5, 1, RATE, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    for (const char* name : {"tone.ogg", "tone.flac", "tone.mp3"}) {
        SCOPED_TRACE(name);
        gxSoundSample* s = system->loadSound(dir.file(name).c_str(), false);
        ASSERT_NE(s, nullptr);
        // Each sample is started and checked in turn at 441 Hz.
        s->play();
        EXPECT_NEAR(render(0.3).frequency(0, SETTLE), 441.0, 1.0);
    }
}
