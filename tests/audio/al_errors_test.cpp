// OpenAL errors are not dropped where the device drains them: each is logged through the debugger.
#include <gtest/gtest.h>

#include "audio/sound_system.h"
#include "support/host_fixture.h"

namespace {

class AudioErrors : public HostFixture {};

TEST_F(AudioErrors, DrainedOpenALErrorsAreLoggedThroughTheDebugger) {
    gxSoundSystem* system = gxSoundSystem::create(gxAudioOutput::LOOPBACK);
    ASSERT_NE(system, nullptr);
    debugger.logs.clear();
    system->set3DFactors(1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(debugger.logs.empty());
    system->set3DFactors(-1.0f, -1.0f, 1e38f);  // an infinite speed of sound, which OpenAL refuses
    ASSERT_EQ(debugger.logs.size(), 1u);
    EXPECT_EQ(debugger.logs[0], "audio: 3D factors failed (OpenAL error 0xa003)");
    gxSoundSystem::destroy(system);
}

}  // namespace
