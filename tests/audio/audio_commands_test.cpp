// The audio command group through its registered entry points: registration order, unit
// conversions, handle checks, and behaviour without a sound system.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>

#include "audio/audio_host.h"
#include "audio_test_support.h"
#include "commands/command_group.h"
#include "langrt/string.h"
#include "support/host_fixture.h"

extern char** environ;

using namespace audiotest;

namespace {

// Points at a collecting table only while audioLink runs; record appends to it in registration
// order.
std::vector<std::pair<std::string, void*>>* registered = nullptr;

void record(const char* name, void* address) {
    registered->emplace_back(name, address);
}

// Returns the names and addresses exactly as the audio group registers them, duplicates and order
// kept.
std::vector<std::pair<std::string, void*>> audioTable() {
    std::vector<std::pair<std::string, void*>> table;
    registered = &table;
    audioLink(record);
    registered = nullptr;
    return table;
}

}  // namespace

class AudioCommandsTest : public HostFixture {
protected:
    // Loopback output lets the tests render audio themselves. The command map is filled before any
    // test body runs.
    void SetUp() override {
        HostFixture::SetUp();
        gxSoundSystem::setHostOutput(gxAudioOutput::LOOPBACK);
        for (auto& [name, address] : audioTable()) {
            cmd[name] = address;
        }
    }
    // Destroys the group before restoring device output, so the next test's sound system uses the
    // device setting again.
    void TearDown() override {
        audioDestroy();
        gxSoundSystem::setHostOutput(gxAudioOutput::DEVICE);
        HostFixture::TearDown();
    }
    // The group creates its sound system here; system is whatever sound system is current
    // afterwards.
    void open() {
        ASSERT_TRUE(audioCreate());
        system = gxSoundSystem::current();
    }

    template <typename R, typename... A>
    R call(const char* name, A... args) {
        // The function type is built from the deduced argument types, so literals must match the
        // command signature: an int for a '%' parameter, a float such as 0.5f for '#'.
        return reinterpret_cast<R (*)(A...)>(cmd.at(name))(args...);
    }
    int loadSound(const std::string& path) { return call<int>("%LoadSound$filename", zkStrMake(path)); }
    int playSound(int sound) { return call<int>("%PlaySound%sound", sound); }
    int channelPlaying(int channel) { return call<int>("%ChannelPlaying%channel", channel); }
    // Two floats per frame: 0.5 s gives 0.5 * RATE frames and a buffer twice that long.
    void render(double seconds) {
        std::vector<float> out(static_cast<size_t>(seconds * RATE) * 2);
        system->renderLoopback(out.data(), static_cast<int>(out.size() / 2));
    }

    std::map<std::string, void*> cmd;
    gxSoundSystem* system = nullptr;
    ScratchDir dir;
};

TEST_F(AudioCommandsTest, RegistersTheSeventeenCommandsInOrder) {
    const char* const expected[] = {
        "%LoadSound$filename",       "%Load3DSound$filename",      "FreeSound%sound",
        "LoopSound%sound",           "SoundPitch%sound%pitch",     "SoundVolume%sound#volume",
        "SoundPan%sound#pan",        "%PlaySound%sound",           "%PlayMusic$midifile",
        "%PlayCDTrack%track%mode=1", "StopChannel%channel",        "PauseChannel%channel",
        "ResumeChannel%channel",     "ChannelPitch%channel%pitch", "ChannelVolume%channel#volume",
        "ChannelPan%channel#pan",    "%ChannelPlaying%channel"};
    const auto table = audioTable();
    ASSERT_EQ(table.size(), std::size(expected));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].first, expected[i]);
        EXPECT_NE(table[i].second, nullptr);
    }
}

TEST_F(AudioCommandsTest, UnitConversionsTruncateWithoutClamping) {
    struct Case {
        float value;
        int volume;
        int pan;
    };
    // The expected values equal value * 255 for volume and (value + 1) * 127.5 for pan, truncated
    // toward zero. For 0.999 that gives 254.7 → 254 and 254.87 → 254. Out-of-range inputs such as
    // 2.0 pass through as 510 and 382.
    const Case cases[] = {{0.5f, 127, 191}, {-1.0f, -255, 0}, {0.0f, 0, 127},
                          {1.0f, 255, 255}, {2.0f, 510, 382}, {0.999f, 254, 254}};
    for (const Case& c : cases) {
        EXPECT_EQ(soundVolumeUnits(c.value), c.volume) << c.value;
        EXPECT_EQ(soundPanUnits(c.value), c.pan) << c.value;
    }
    // Overflowing input saturates at INT_MAX, and NaN gives 0.
    EXPECT_EQ(soundVolumeUnits(1e30f), INT_MAX);
    EXPECT_EQ(soundVolumeUnits(std::nanf("")), 0);

    open();
    writeTone(dir.file("t.wav"), 441.0, 0.2);
    const int sound = loadSound(dir.file("t.wav"));
    ASSERT_NE(sound, 0);
    call<void>("SoundVolume%sound#volume", sound, 0.5f);
    call<void>("SoundPan%sound#pan", sound, -1.0f);
    call<void>("SoundPitch%sound%pitch", sound, 22050);
    const gxSoundSample::Defaults& d = system->findSound(sound)->defaults();
    EXPECT_EQ(d.volume, 127);
    EXPECT_EQ(d.pan, 0);
    EXPECT_EQ(d.frequency, 22050);
    // Priority is not set by any command here, so it keeps the sound's default.
    EXPECT_EQ(d.priority, 128);
}

TEST_F(AudioCommandsTest, SoundsPlayOnChannelsThroughTheCommands) {
    open();
    writeTone(dir.file("t.wav"), 441.0, 0.2);
    const int strings = zkStrActiveCount();
    const int sound = loadSound(dir.file("t.wav"));
    EXPECT_EQ(zkStrActiveCount(), strings);  // the file name was released
    const int channel = playSound(sound);
    ASSERT_NE(channel, 0);
    EXPECT_EQ(channelPlaying(channel), 1);
    call<void>("PauseChannel%channel", channel);
    // While the channel is paused, rendering 0.5 s, longer than the 0.2 s sound, leaves it still
    // counted as playing.
    render(0.5);
    EXPECT_EQ(channelPlaying(channel), 1);
    call<void>("ResumeChannel%channel", channel);
    call<void>("ChannelPitch%channel%pitch", channel, 88200);
    call<void>("ChannelVolume%channel#volume", channel, 2.0f);
    call<void>("ChannelPan%channel#pan", channel, -1.0f);
    render(0.15);  // at twice the rate the 0.2 s sound is over
    EXPECT_EQ(channelPlaying(channel), 0);

    // Looping applies to channels played after this call; one second of rendering outlasts the 0.2
    // s sound several times.
    call<void>("LoopSound%sound", sound);
    const int looped = playSound(sound);
    render(1.0);
    EXPECT_EQ(channelPlaying(looped), 1);
    call<void>("StopChannel%channel", looped);
    EXPECT_EQ(channelPlaying(looped), 0);
    call<void>("FreeSound%sound", sound);
    EXPECT_EQ(system->findSound(sound), nullptr);
}

TEST_F(AudioCommandsTest, MusicAndCDThroughTheCommands) {
    open();
    writeTone(dir.file("Theme.MP3.wav"), 441.0, 0.3);
    const int music = call<int>("%PlayMusic$midifile", zkStrMake(dir.file("Theme.MP3.wav")));
    ASSERT_NE(music, 0);
    // The same file name in a different letter case returns the music channel that is already
    // open.
    EXPECT_EQ(call<int>("%PlayMusic$midifile", zkStrMake(dir.file("theme.mp3.WAV"))), music);
    EXPECT_EQ(channelPlaying(music), 1);
    render(0.5);
    EXPECT_EQ(channelPlaying(music), 0);
    EXPECT_EQ(call<int>("%PlayMusic$midifile", zkStrMake(dir.file("none.ogg"))), 0);

    const int cd = call<int>("%PlayCDTrack%track%mode=1", 3, 1);
    ASSERT_NE(cd, 0);
    call<void>("StopChannel%channel", cd);
    // The test expects StopChannel to leave the CD channel playing.
    EXPECT_EQ(channelPlaying(cd), 1);
}

TEST_F(AudioCommandsTest, UnknownSoundHandlesRaiseInEveryMode) {
    open();
    writeTone(dir.file("t.wav"), 441.0, 0.2);
    const int sound = loadSound(dir.file("t.wav"));
    call<void>("FreeSound%sound", sound);
    for (bool debug : {true, false}) {
        debugMode = debug;
        // Covers the freed handle, its neighbour, a negative value and the largest int, in both
        // debug and release mode.
        for (int bad : {sound, sound + 1, -5, 0x7fffffff}) {
            EXPECT_RUNTIME_ERROR(call<void>("FreeSound%sound", bad), "Sound does not exist");
            EXPECT_RUNTIME_ERROR(call<void>("LoopSound%sound", bad), "Sound does not exist");
            EXPECT_RUNTIME_ERROR(call<void>("SoundPitch%sound%pitch", bad, 1), "Sound does not exist");
            EXPECT_RUNTIME_ERROR(call<void>("SoundVolume%sound#volume", bad, 1.0f), "Sound does not exist");
            EXPECT_RUNTIME_ERROR(call<void>("SoundPan%sound#pan", bad, 1.0f), "Sound does not exist");
            EXPECT_RUNTIME_ERROR(playSound(bad), "Sound does not exist");
        }
        // A zero handle does nothing.
        call<void>("FreeSound%sound", 0);
        call<void>("SoundVolume%sound#volume", 0, 1.0f);
        EXPECT_EQ(playSound(0), 0);
    }
}

// Sound and channel handles carry their kind: the first sound and the CD channel of a system are
// both slot 0 of their tables, yet neither handle reaches the other.
TEST_F(AudioCommandsTest, SoundAndChannelHandlesAreNeverTakenForEachOther) {
    open();
    writeTone(dir.file("t.wav"), 441.0, 0.2);
    const int sound = loadSound(dir.file("t.wav"));
    const int channel = playSound(sound);
    const int cd = call<int>("%PlayCDTrack%track%mode=1", 1, 1);
    ASSERT_NE(channel, 0);
    for (int h : {channel, cd}) {
        EXPECT_NE(h, sound);
        EXPECT_RUNTIME_ERROR(call<void>("FreeSound%sound", h), "Sound does not exist");
        EXPECT_RUNTIME_ERROR(call<void>("LoopSound%sound", h), "Sound does not exist");
        EXPECT_NE(system->findChannel(h), nullptr);
    }
    EXPECT_EQ(system->findChannel(sound), nullptr);
    call<void>("StopChannel%channel", sound);  // an unknown channel: nothing happens
    EXPECT_NE(system->findSound(sound), nullptr);
    EXPECT_NE(playSound(sound), 0);
}

TEST_F(AudioCommandsTest, ForgedChannelHandlesDoNothing) {
    open();
    // A mix of small values, extremes and arbitrary bit patterns. Each must be ignored by every
    // channel command without raising.
    const int forged[] = {0, 1, 2, -1, 12345, 0x7fffffff, static_cast<int>(0x80000000u), 0x00100002, 0x7ff00001};
    for (int h : forged) {
        call<void>("StopChannel%channel", h);
        call<void>("PauseChannel%channel", h);
        call<void>("ResumeChannel%channel", h);
        call<void>("ChannelPitch%channel%pitch", h, 1000);
        call<void>("ChannelVolume%channel#volume", h, 1.0f);
        call<void>("ChannelPan%channel#pan", h, 0.0f);
        // ChannelPlaying reports 1 exactly when the system really knows the handle, so a forged
        // value never reads as playing.
        EXPECT_EQ(channelPlaying(h) == 1, system->findChannel(h) != nullptr) << h;
    }
    // The CD channel's handle from an earlier sound system is unknown to the next one.
    const int cd = call<int>("%PlayCDTrack%track%mode=1", 1, 1);
    audioDestroy();
    open();
    EXPECT_EQ(system->findChannel(cd), nullptr);
    EXPECT_EQ(channelPlaying(cd), 0);
}

TEST_F(AudioCommandsTest, WithoutASoundSystemEveryCommandReturnsZero) {
    // The first system made here becomes current. The group's own create still succeeds, but it
    // gets no system of its own.
    gxSoundSystem* other = gxSoundSystem::create(gxAudioOutput::LOOPBACK);  // takes the only place
    ASSERT_NE(other, nullptr);
    open();
    EXPECT_EQ(system, other);  // the group got none of its own
    // The host has no audio either, so each command below finds nothing and returns 0.
    EXPECT_EQ(gxOpenAudio(*host), nullptr);
    writeTone(dir.file("t.wav"), 441.0, 0.2);
    EXPECT_EQ(loadSound(dir.file("t.wav")), 0);
    EXPECT_EQ(call<int>("%Load3DSound$filename", zkStrMake(dir.file("t.wav"))), 0);
    EXPECT_EQ(playSound(77), 0);
    call<void>("FreeSound%sound", 77);
    EXPECT_EQ(call<int>("%PlayMusic$midifile", zkStrMake(dir.file("t.wav"))), 0);
    EXPECT_EQ(call<int>("%PlayCDTrack%track%mode=1", 1, 2), 0);
    EXPECT_EQ(channelPlaying(other->channelHandle(other->playCDTrack(1, 1))), 0);
    audioDestroy();
    gxSoundSystem::destroy(other);
}

// Without a sound card OpenAL Soft's default device fails; the system then mixes silently in real
// time. Checked in a child process whose OpenAL may only use ALSA, where no card exists.
TEST(SilentOutputTest, RunsWithoutASoundCard) {
    // Set only in the spawned child, which runs the real check and returns; the parent takes the
    // path below.
    if (std::getenv("ZK_AUDIO_SILENT_CHILD")) {
        gxSoundSystem* sys = gxSoundSystem::create(gxAudioOutput::DEVICE);
        ASSERT_NE(sys, nullptr);
        ScratchDir dir;
        writeTone(dir.file("t.wav"), 441.0, 0.05);
        gxSoundSample* s = sys->loadSound(dir.file("t.wav").c_str(), false);
        ASSERT_NE(s, nullptr);
        gxSoundChannel* ch = s->play();
        ASSERT_NE(ch, nullptr);
        // Polls for up to 500 × 10 ms = 5 s for the sound to finish.
        for (int i = 0; i < 500 && ch->playing(); ++i) {  // the sound ends in real time
            usleep(10000);
        }
        EXPECT_FALSE(ch->playing());
        std::printf("silent output: %d\n", sys->silentOutput() ? 1 : 0);
        gxSoundSystem::destroy(sys);
        return;
    }
    // Zeroed, and readlink is given one byte less, so the path always keeps its terminating NUL.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    std::string filter = "--gtest_filter=SilentOutputTest.RunsWithoutASoundCard";
    char* argv[] = {self, filter.data(), nullptr};
    // These three variables form the child's whole environment, since envp replaces the inherited
    // one. OpenAL may use only ALSA, and ALSA gets an empty configuration.
    std::vector<std::string> env = {"ZK_AUDIO_SILENT_CHILD=1", "ALSOFT_DRIVERS=alsa", "ALSA_CONFIG_PATH=/dev/null"};
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    // The child reruns this one test; its exit status carries its assertions back to the parent.
    ASSERT_EQ(posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
