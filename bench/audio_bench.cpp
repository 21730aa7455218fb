// Audio figures on OpenAL Soft's loopback device: the cost of PlaySound and the heap allocations
// made while starting and stopping 10,000 short sounds after warm-up (every malloc of the process,
// OpenAL's included), and the CPU share of streaming an Ogg Vorbis music file.
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound_system.h"

// [SECTION] Counting every heap allocation of the process
extern "C" {
// glibc's own allocators, declared so that the replacements below can hand each request on to
// them; calling malloc from inside malloc would call the replacement again without end.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
// Only allocations made while this flag is set are counted; relaxed order is enough because only
// the counter's total is read, after counting stops.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
inline void note() {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}
}  // namespace

extern "C" {
// Each replacement counts one allocation and then forwards the request unchanged, so allocations
// from every thread and library of the process are counted.
void* malloc(size_t n) {
    note();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t m) {
    note();
    return __libc_calloc(n, m);
}
// Every realloc call counts as an allocation, whether it grows, shrinks or gets a null pointer.
void* realloc(void* p, size_t n) {
    note();
    return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
    note();
    return __libc_memalign(a, n);
}
// aligned_alloc is served by the same memalign entry as memalign itself.
void* aligned_alloc(size_t a, size_t n) {
    note();
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    note();
    *out = __libc_memalign(a, n);
    return *out ? 0 : 12;
}
// Frees are forwarded but never counted: the figure is allocations only.
void free(void* p) {
    __libc_free(p);
}
}

// [SECTION] Figures

namespace {

using Clock = std::chrono::steady_clock;

// Writes a test file at the mixer's rate through libsndfile and ends the program if the file
// cannot be opened.
void writeFile(const std::string& path, int format, int channels, double seconds, double hertz) {
    SF_INFO info{};
    info.samplerate = gxSoundSystem::MIX_RATE;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    const int frames = static_cast<int>(seconds * info.samplerate);
    // A tone with noise under it, so that the encoder has something like music to code.
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    uint32_t noise = 12345;
    // Samples are interleaved, frame i channel c at i * channels + c; channel c gets the tone at
    // hertz * (c + 1), so a stereo file at 220 Hz has 220 on the left and 440 on the right.
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // A fixed seed and linear congruential step give the same noise every run; the top 24
            // bits divided by 2^24 lie in [0, 1), so the noise adds at most 0.1 either way to a
            // tone of 0.4.
            noise = noise * 1664525u + 1013904223u;
            data[static_cast<size_t>(i) * channels + c] =
                0.4f * static_cast<float>(std::sin(2.0 * 3.14159265 * hertz * (c + 1) * i / info.samplerate)) +
                0.2f * (static_cast<float>(noise >> 8) / 16777216.0f - 0.5f);
        }
    }
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
}

// PlaySound as its command does it: look the sound up, start it, return the channel's handle.
int playSound(gxSoundSystem* sys, int sound) {
    // An unknown sound handle gives a null sample, and playSound then returns 0 instead of a
    // channel.
    gxSoundSample* s = sys->findSound(sound);
    return s ? sys->channelHandle(s->play()) : 0;
}

void benchShortSounds(const std::string& dir) {
    gxSoundSystem* sys = gxSoundSystem::create(gxAudioOutput::LOOPBACK);
    writeFile(dir + "/blip.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.02, 880.0);
    // Counting around one load shows that the hooks see allocations, so a later count of 0 means
    // none were made.
    allocations = 0;
    counting = true;
    const int sound = sys->soundHandle(sys->loadSound((dir + "/blip.wav").c_str(), false));
    counting = false;
    std::printf("allocations while loading a sound (the count works): %ld\n", allocations.load());

    // This warm-up plays and stops more sounds than the pool starts with, so that the timed loop
    // below meets no first-use allocations.
    for (int i = 0; i < gxSoundSystem::INITIAL_POOL_SLOTS + 1000; ++i) {   // every pool slot gets its channel
        sys->findChannel(playSound(sys, sound))->stop();
    }
    constexpr int N = 10000;
    double playSeconds = 0.0;
    allocations = 0;
    counting = true;
    const auto start = Clock::now();
    for (int i = 0; i < N; ++i) {
        // Only playSound is inside this timer; the stop is outside it but inside the total, which
        // gives the per-pair figure.
        const auto t0 = Clock::now();
        const int channel = playSound(sys, sound);
        playSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        sys->findChannel(channel)->stop();
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    counting = false;
    std::printf("PlaySound: %.2f us per call (goal <= 20)\n", playSeconds / N * 1e6);
    std::printf("PlaySound + StopChannel: %.2f us per pair\n", total / N * 1e6);
    std::printf("allocations while starting and stopping %d sounds after warm-up: %ld (goal 0)\n", N,
                allocations.load());

    // Sounds that end by themselves, while the output is mixed: ended voices are found and reused.
    std::vector<float> mix(2 * 441);
    // Sounds are started but never stopped, with output mixed between them, so the timed loop that
    // follows starts each sound after earlier ones have ended.
    for (int i = 0; i < 2000; ++i) {
        playSound(sys, sound);
        sys->renderLoopback(mix.data(), 441);
    }
    allocations = 0;
    counting = true;
    playSeconds = 0.0;
    for (int i = 0; i < N; ++i) {
        const auto t0 = Clock::now();
        playSound(sys, sound);
        playSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        sys->renderLoopback(mix.data(), 441);   // 10 ms of output between two sounds
    }
    counting = false;
    std::printf("PlaySound of sounds left to end: %.2f us per call, %ld allocations in %d plays\n",
                playSeconds / N * 1e6, allocations.load(), N);
    gxSoundSystem::destroy(sys);
}

void benchOggStream(const std::string& dir) {
    gxSoundSystem* sys = gxSoundSystem::create(gxAudioOutput::LOOPBACK);
    constexpr double SECONDS = 30.0;
    const std::string path = dir + "/music.ogg";
    writeFile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, SECONDS, 220.0);
    gxSoundChannel* music = sys->playMusic(path.c_str());
    if (!music) {
        std::printf("Ogg Vorbis streaming: the file did not open\n");
        gxSoundSystem::destroy(sys);
        return;
    }
    std::vector<float> mix(2 * 1024);
    const double before = sys->streamingCpuSeconds();
    const auto start = Clock::now();
    int frames = 0;
    // The loop stops when the music ends, or after SECONDS + 1 seconds of rendered frames, so a
    // stream that never reports its end cannot keep it running.
    while (music->playing() && frames < (SECONDS + 1) * gxSoundSystem::MIX_RATE) {
        sys->renderLoopback(mix.data(), 1024);
        frames += 1024;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double streaming = sys->streamingCpuSeconds() - before;
    const double audio = static_cast<double>(frames) / gxSoundSystem::MIX_RATE;
    // The share is decode CPU time over seconds of audio rendered: 0.3 s of streaming work over 30
    // s of music prints 1.00 %.
    std::printf("Ogg Vorbis streaming (decode and queue): %.2f %% of one core over %.1f s of music (goal <= 3)\n",
                100.0 * streaming / audio, audio);
    // Wall time covers both the streaming work and OpenAL's mixing inside renderLoopback, so this
    // figure is never below the one above.
    std::printf("Ogg Vorbis streaming with OpenAL's mixing: %.2f %% of one core\n", 100.0 * wall / audio);
    gxSoundSystem::destroy(sys);
}

}  // namespace

int main() {
    // The pattern is a writable array because mkdtemp replaces the XXXXXX in place when it creates
    // the folder.
    char pattern[] = "/tmp/zk_audio_bench_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    benchShortSounds(dir);
    benchOggStream(dir);
    std::filesystem::remove_all(dir);
    return 0;
}
