// The 3D sound of the scene: CreateListener places the audio system's listener at its entity, sounds
// emitted at an entity play at its position and follow it at each render pass, and freeing the
// listener puts the audio listener back at the origin. Heard on OpenAL Soft's loopback device.
#include "audio/audio_test_support.h"
#include "scene/listener.h"
#include "scene_fixture.h"

using namespace audiotest;

class ListenerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        system = gxSoundSystem::create(gxAudioOutput::LOOPBACK);
        ASSERT_NE(system, nullptr);
        writeTone(dir.file("tone.wav"), 441.0, 2.0);
        sound = system->soundHandle(system->loadSound(dir.file("tone.wav").c_str(), true));
        ASSERT_NE(sound, 0);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        gxSoundSystem::destroy(system);
    }

    // Left and right loudness of the next 0.2 s.
    std::pair<double, double> listen() {
        Mix mix;
        mix.data.resize(static_cast<size_t>(0.2 * RATE) * 2);
        system->renderLoopback(mix.data.data(), mix.frames());
        return {mix.rms(0, SETTLE), mix.rms(1, SETTLE)};
    }
    static int CreateListener(int parent = 0) {
        return cmd<int>("%CreateListener%parent#rolloff_factor=1#doppler_scale=1#distance_scale=1", parent, 1.0f,
                        1.0f, 1.0f);
    }
    static int EmitSound(int snd, int entity) { return cmd<int>("%EmitSound%sound%entity", snd, entity); }

    ScratchDir dir;
    gxSoundSystem* system = nullptr;
    int sound = 0;
};

TEST_F(ListenerTest, ListenerAndEmitterPositionsReachTheAudioSystem) {
    const int listener = CreateListener();
    const int emitter = CreatePivot();
    PositionEntity(emitter, 5, 0, 0);
    const int channel = EmitSound(sound, emitter);
    ASSERT_NE(channel, 0);
    auto [left, right] = listen();
    EXPECT_GT(right, 4.0 * left);   // facing +Z, +X is on the right

    // Turned round, the listener hears the same place on its left.
    TurnEntity(listener, 0, 180, 0);
    Scene::findEntity(listener)->getListener()->refresh();
    std::tie(left, right) = listen();
    EXPECT_GT(left, 4.0 * right);

    // The emitter moves to -X: its channel follows at the next render pass.
    PositionEntity(emitter, -5, 0, 0);
    Scene::findEntity(emitter)->getObject()->beginRender(1.0f);
    std::tie(left, right) = listen();
    EXPECT_GT(right, 4.0 * left);

    // Freed, the listener is back at the origin facing +Z: -X is on the left.
    FreeEntity(listener);
    std::tie(left, right) = listen();
    EXPECT_GT(left, 4.0 * right);
}

TEST_F(ListenerTest, OneListenerAndEmittersNeedIt) {
    const int pivot = CreatePivot();
    EXPECT_RUNTIME_ERROR(EmitSound(sound, pivot), "No Listener created");
    const int listener = CreateListener(pivot);
    EXPECT_EQ(cmd<int>("%GetParent%entity", listener), pivot);
    EXPECT_RUNTIME_ERROR(CreateListener(), "Listener already created");
    EXPECT_RUNTIME_ERROR(EmitSound(sound, 12345), "Entity does not exist");
    EXPECT_EQ(EmitSound(0, pivot), 0);   // no sound, nothing plays
    // A channel is kept once however often it is reported.
    const int channel = EmitSound(sound, pivot);
    Object* obj = Scene::findEntity(pivot)->getObject();
    obj->addSoundChannel(channel);
    EXPECT_EQ(std::count(obj->soundChannels().begin(), obj->soundChannels().end(), channel), 1);
    FreeEntity(pivot);   // the listener goes with its parent
    EXPECT_NE(CreateListener(), 0);
}
