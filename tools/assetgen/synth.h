// Shared sound synthesis for the asset generator: oscillators, seeded noise, state-variable filters,
// envelopes, a stereo reverb, and helpers for levels and seamless loops. Everything runs at 44.1 kHz on
// float samples and is deterministic.
#pragma once

#include <cstdint>
#include <vector>

namespace ag {

constexpr int RATE = 44100;
constexpr float TWO_PI = 6.28318530718f;

using Buffer = std::vector<float>;

inline int samplesFor(float seconds) { return static_cast<int>(seconds * RATE + 0.5f); }
float midiHz(float note);

// Seeded white noise in −1…1 (own state; same seed → same sequence).
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
    float white();
    // Brown (integrated, leaky) noise, roughly −1…1.
    float brown();

private:
    uint32_t s_;
    float brown_ = 0.0f;
};

enum class Wave { Sine, Saw, Square, Triangle };

// Phase-accumulating oscillator; saw and square are band-limited with polyBLEP.
class Osc {
public:
    explicit Osc(float phase = 0.0f) : phase_(phase) {}
    float next(float hz, Wave w, float pulseWidth = 0.5f);
    float phase() const { return static_cast<float>(phase_); }

private:
    double phase_;
};

// Topology-preserving state-variable filter (stable under fast cutoff changes).
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out process(float x, float cutoffHz, float resonance);  // resonance 0…~0.95
    float low(float x, float hz, float res = 0.1f) { return process(x, hz, res).low; }
    float band(float x, float hz, float res = 0.3f) { return process(x, hz, res).band; }
    float high(float x, float hz, float res = 0.1f) { return process(x, hz, res).high; }

private:
    float ic1_ = 0.0f;
    float ic2_ = 0.0f;
    float lastFc_ = -1.0f;
    float lastRes_ = -1.0f;
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f, k_ = 0.0f;
};

// Attack / decay / sustain / release level at time t (seconds) of a note held for `held` seconds.
float adsr(float t, float held, float a, float d, float s, float r);
// exp(−t / tau)
float decay(float t, float tau);
// Soft saturation.
float softClip(float x);

// Scales so the largest magnitude is the given level in dBFS.
void normalise(Buffer& b, float peakDb = -1.0f);
// Short fades at both ends (milliseconds) so one-shot sounds start and stop without a click.
void fadeEdges(Buffer& b, float inMs, float outMs);
// Makes b (length n + fade) loop seamlessly over its first n samples: the tail beyond n is crossfaded
// into the head, then cut. Result length n.
void crossfadeLoop(Buffer& b, int n, int fade);

// Mono-in, stereo-out reverb (parallel combs into series all-passes). Loop mode processes the buffer
// twice as a circle so the tail of the end rings into the start.
void reverbStereo(const Buffer& monoIn, Buffer& left, Buffer& right, float room, float damp, float wet, bool loop);

}  // namespace ag
