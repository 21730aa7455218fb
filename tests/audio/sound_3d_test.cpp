// 3D sound: sounds forced to mono, placed relative to the listener in the left-handed world, with
// distance rolloff and the Doppler shift of moving sources.
#include "audio_test_support.h"

using namespace audiotest;

class Sound3DTest : public LoopbackAudio {
protected:
    // The listener at the origin facing +Z, head up.
    void listenAtOrigin() { system->setListener({}, {}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}); }
};

TEST_F(Sound3DTest, ThreeDSoundsAreForcedToMono) {
    gxSoundSample* s = loadTone("stereo.wav", 441.0, 0.5, 2, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->channels(), 1);
    EXPECT_TRUE(s->is3D());
    EXPECT_EQ(loadTone("stereo2d.wav", 441.0, 0.5, 2, false)->channels(), 2);
}

TEST_F(Sound3DTest, SourceOnTheListenersRightIsLouderOnTheRight) {
    gxSoundSample* s = loadTone("tone.wav", 441.0, 1.0, 1, true);
    ASSERT_NE(s, nullptr);
    listenAtOrigin();
    gxSoundChannel* ch = s->play3D({5.0f, 0.0f, 0.0f}, {});
    ASSERT_NE(ch, nullptr);
    Mix mix = render(0.2);
    EXPECT_GT(mix.rms(1, SETTLE), 0.02);
    EXPECT_GT(mix.rms(1, SETTLE), 4.0 * mix.rms(0, SETTLE));

    // Turned round to face -Z, the same source is on the left.
    system->setListener({}, {}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    mix = render(0.2);
    EXPECT_GT(mix.rms(0, SETTLE), 4.0 * mix.rms(1, SETTLE));

    // Facing +X, the listener has the source straight ahead: centred.
    system->setListener({}, {}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    ch->set3DAttributes({5.0f, 0.0f, 0.0f}, {});
    mix = render(0.2);
    EXPECT_NEAR(mix.rms(0, SETTLE) / mix.rms(1, SETTLE), 1.0, 0.02);
}

TEST_F(Sound3DTest, RolloffAttenuatesWithDistance) {
    gxSoundSample* s = loadTone("tone.wav", 441.0, 1.0, 1, true);
    ASSERT_NE(s, nullptr);
    listenAtOrigin();
    system->set3DFactors(1.0f, 1.0f, 1.0f);
    gxSoundChannel* ch = s->play3D({0.0f, 0.0f, 1.0f}, {});
    const double near = render(0.2).rms(0, SETTLE);
    ch->set3DAttributes({0.0f, 0.0f, 4.0f}, {});
    EXPECT_NEAR(render(0.2).rms(0, SETTLE) / near, 0.25, 0.01);  // inverse distance from 1 unit
    system->set3DFactors(0.5f, 1.0f, 1.0f);
    EXPECT_NEAR(render(0.2).rms(0, SETTLE) / near, 1.0 / 2.5, 0.01);
}

TEST_F(Sound3DTest, ApproachingSourceSoundsHigher) {
    gxSoundSample* s = loadTone("tone.wav", 441.0, 1.0, 1, true);
    ASSERT_NE(s, nullptr);
    listenAtOrigin();
    system->set3DFactors(0.0f, 1.0f, 1.0f);
    // 34.33 units a second towards the listener at one unit per metre: a tenth of the speed of sound.
    s->play3D({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -34.33f});
    EXPECT_NEAR(render(0.3).frequency(0, SETTLE), 441.0 / 0.9, 2.0);
}

TEST_F(Sound3DTest, TwoDSoundsIgnorePositionAndThreeDSoundsIgnorePan) {
    gxSoundSample* flat = loadTone("flat.wav", 441.0, 1.0, 1, false);
    gxSoundSample* placed = loadTone("placed.wav", 441.0, 1.0, 1, true);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(placed, nullptr);
    listenAtOrigin();
    gxSoundChannel* a = flat->play3D({-50.0f, 0.0f, 0.0f}, {});
    Mix mix = render(0.2);
    EXPECT_NEAR(mix.rms(0, SETTLE) / mix.rms(1, SETTLE), 1.0, 0.02);
    a->stop();
    gxSoundChannel* b = placed->play3D({3.0f, 0.0f, 0.0f}, {});
    b->setPan(-1.0f);
    mix = render(0.2);
    EXPECT_GT(mix.rms(1, SETTLE), 4.0 * mix.rms(0, SETTLE));
}
