// Shared by the audio tests: generated sound, module and MIDI files in a scratch folder, a sound
// system on OpenAL Soft's loopback device, and measurements of the rendered stereo output.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/sound_system.h"

namespace audiotest {

constexpr int RATE = gxSoundSystem::MIX_RATE;
constexpr double PI = 3.14159265358979323846;

// A scratch folder removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/zk_audio_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes a sine tone (all channels alike) with libsndfile; format is SF_FORMAT_WAV | SF_FORMAT_PCM_16
// or SF_FORMAT_OGG | SF_FORMAT_VORBIS.
inline void writeTone(const std::string& path, double hertz, double seconds, double amplitude = 0.5, int channels = 1,
                      int rate = RATE, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    const int frames = static_cast<int>(seconds * rate);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const float v = static_cast<float>(amplitude * std::sin(2.0 * PI * hertz * i / rate));
        for (int c = 0; c < channels; ++c) {
            data[static_cast<size_t>(i) * channels + c] = v;
        }
    }
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
}

// A four-channel ProTracker module: one looped square-wave sample struck on row 0 at speed 3; a
// pattern break on row 7 ends the song after 8 rows (0.48 s at 125 BPM).
inline void writeModule(const std::string& path) {
    std::vector<uint8_t> m(20, 0);
    auto put16 = [&](int v) {
        m.push_back(static_cast<uint8_t>(v >> 8));
        m.push_back(static_cast<uint8_t>(v & 0xff));
    };
    for (int s = 0; s < 31; ++s) {
        m.insert(m.end(), 22, 0);
        put16(s == 0 ? 16 : 0);  // length in words
        m.push_back(0);          // finetune
        m.push_back(s == 0 ? 64 : 0);
        put16(0);                // repeat start
        put16(s == 0 ? 16 : 1);  // repeat length
    }
    m.push_back(1);  // song length
    m.push_back(127);
    m.insert(m.end(), 128, 0);
    for (char c : std::string("M.K.")) {
        m.push_back(static_cast<uint8_t>(c));
    }
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    auto cell = [&](int row, int sample, int period, int effect, int param) {
        uint8_t* p = &pattern[static_cast<size_t>(row) * 16];
        p[0] = static_cast<uint8_t>((sample & 0xf0) | (period >> 8));
        p[1] = static_cast<uint8_t>(period & 0xff);
        p[2] = static_cast<uint8_t>(((sample & 0x0f) << 4) | effect);
        p[3] = static_cast<uint8_t>(param);
    };
    cell(0, 1, 428, 0xf, 3);
    cell(7, 0, 0, 0xd, 0);
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; ++i) {
        m.push_back(static_cast<uint8_t>(i < 16 ? 100 : -100));
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(m.data()), static_cast<long>(m.size()));
}

// A type-0 MIDI file: one piano note of half a second at 120 BPM.
inline void writeMidi(const std::string& path) {
    const std::vector<uint8_t> track = {0x00, 0xc0, 0x00, 0x00, 0x90, 0x3c, 0x64, 0x60,
                                        0x80, 0x3c, 0x40, 0x00, 0xff, 0x2f, 0x00};
    std::vector<uint8_t> m = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                              1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
    m.insert(m.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(m.data()), static_cast<long>(m.size()));
}

// Rendered interleaved stereo float output.
struct Mix {
    std::vector<float> data;

    int frames() const { return static_cast<int>(data.size() / 2); }
    float at(int frame, int channel) const { return data[static_cast<size_t>(frame) * 2 + channel]; }

    // Root mean square of one channel (0 left, 1 right) over frames [from, to); to < 0 means the end.
    double rms(int channel, int from = 0, int to = -1) const {
        if (to < 0) {
            to = frames();
        }
        double sum = 0.0;
        for (int i = from; i < to; ++i) {
            sum += static_cast<double>(at(i, channel)) * at(i, channel);
        }
        return to > from ? std::sqrt(sum / (to - from)) : 0.0;
    }

    // Frequency of a single tone in one channel, from its rising zero crossings.
    double frequency(int channel, int from = 0) const {
        int first = -1;
        int last = -1;
        int count = 0;
        double firstT = 0.0;
        double lastT = 0.0;
        for (int i = from + 1; i < frames(); ++i) {
            const float a = at(i - 1, channel);
            const float b = at(i, channel);
            if (a < 0.0f && b >= 0.0f) {
                const double t = (i - 1) + a / (a - b);
                if (first < 0) {
                    first = i;
                    firstT = t;
                }
                last = i;
                lastT = t;
                ++count;
            }
        }
        return (count > 1 && last > first) ? (count - 1) * RATE / (lastT - firstT) : 0.0;
    }

    // Amplitude of the component at hertz in one channel (Goertzel).
    double magnitude(int channel, double hertz, int from = 0) const {
        const int n = frames() - from;
        const double w = 2.0 * PI * hertz / RATE;
        double re = 0.0;
        double im = 0.0;
        for (int i = 0; i < n; ++i) {
            re += at(from + i, channel) * std::cos(w * i);
            im -= at(from + i, channel) * std::sin(w * i);
        }
        return 2.0 * std::sqrt(re * re + im * im) / n;
    }
};

// Each test owns a sound system on the loopback device.
class LoopbackAudio : public ::testing::Test {
protected:
    void SetUp() override {
        system = gxSoundSystem::create(gxAudioOutput::LOOPBACK);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override { gxSoundSystem::destroy(system); }

    Mix render(double seconds) {
        Mix mix;
        mix.data.resize(static_cast<size_t>(seconds * RATE) * 2);
        system->renderLoopback(mix.data.data(), mix.frames());
        return mix;
    }
    gxSoundSample* loadTone(const std::string& name, double hertz, double seconds, int channels = 1,
                            bool is3D = false) {
        writeTone(dir.file(name), hertz, seconds, 0.5, channels);
        return system->loadSound(dir.file(name).c_str(), is3D);
    }

    ScratchDir dir;
    gxSoundSystem* system = nullptr;
};

// Frames skipped at the start of a measurement: voices fade in over the first mixes.
constexpr int SETTLE = 2048;

}  // namespace audiotest
