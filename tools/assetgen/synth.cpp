// Shared sound synthesis: noise, band-limited oscillators, the state-variable filter, envelopes, levels,
// seamless-loop crossfades and a small stereo reverb used by the sound effects and the music.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace ag {

// Equal-tempered pitch from a MIDI note number: note 69 gives 440 Hz and note 81 gives 880 Hz.
float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Noise::white() {
    // Three xorshift steps advance the 32-bit state, so the same seed always repeats the same
    // sequence.
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The top 24 bits are scaled into −1 up to just under 1: 0 maps to −1 and 2^24−1 to about
    // 0.99999988.
    return static_cast<float>(s_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float Noise::brown() {
    // Leaky integration: the 0.995 factor pulls the sum back towards zero, so it wanders without
    // drifting away.
    brown_ = brown_ * 0.995f + white() * 0.06f;
    return std::clamp(brown_ * 2.0f, -1.0f, 1.0f);
}

// Polynomial correction of the discontinuity at phase 0 (t, dt in cycles).
static float polyBlep(float t, float dt) {
    // Inside one phase step after the wrap, or one step before it, a quadratic residual rounds off
    // the jump; elsewhere it adds nothing.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Osc::next(float hz, Wave w, float pulseWidth) {
    // Phase increment in cycles per sample, for example 441 Hz gives 0.01. The 0.49 cap keeps the
    // two polyBLEP windows from overlapping.
    const float dt = std::min(hz / static_cast<float>(RATE), 0.49f);
    // Phase accumulates in double precision so long notes do not drift; the sample is taken before
    // the phase advances.
    const auto t = static_cast<float>(phase_);
    float v = 0.0f;
    switch (w) {
        case Wave::Sine:
            v = std::sin(TWO_PI * t);
            break;
        case Wave::Saw:
            v = 2.0f * t - 1.0f - polyBlep(t, dt);
            break;
        case Wave::Square: {
            // The rising edge at phase 0 is smoothed by adding the correction. The falling edge at
            // pulseWidth is handled by shifting the phase so that edge sits at 0, then
            // subtracting.
            v = t < pulseWidth ? 1.0f : -1.0f;
            v += polyBlep(t, dt);
            float t2 = t - pulseWidth;
            if (t2 < 0.0f) {
                t2 += 1.0f;
            }
            v -= polyBlep(t2, dt);
            break;
        }
        case Wave::Triangle:
            // Triangle has no jump, so it needs no correction: −1 at phase 0 and 1 at phase 0.5.
            v = 1.0f - 4.0f * std::fabs(t - 0.5f);
            break;
    }
    phase_ += dt;
    // One subtraction is enough because dt never exceeds 0.49.
    if (phase_ >= 1.0) {
        phase_ -= 1.0;
    }
    return v;
}

Svf::Out Svf::process(float x, float cutoffHz, float resonance) {
    // Clamping to 10 Hz … 19845 Hz keeps the tan argument below π/2.
    const float fc = std::clamp(cutoffHz, 10.0f, RATE * 0.45f);
    // The coefficients follow the cutoff once it has moved by more than 0.2 % (inaudible steps; saves a tan
    // per sample on slowly swept filters).
    if (std::fabs(fc - lastFc_) > lastFc_ * 0.002f || resonance != lastRes_) {
        // lastFc_ starts at −1, so the first call always computes coefficients. g is the prewarped
        // integrator gain.
        const float g = std::tan(3.14159265f * fc / static_cast<float>(RATE));
        // Damping k: resonance 0 gives 2, and the 0.98 cap gives 0.04, which keeps k above zero
        // and the filter stable.
        k_ = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
        lastFc_ = fc;
        lastRes_ = resonance;
    }
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // Trapezoidal update of the two integrator states; these are the filter's only memory between
    // samples.
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

float adsr(float t, float held, float a, float d, float s, float r) {
    if (t < 0.0f) {
        return 0.0f;
    }
    auto level = [&](float tt) {
        if (tt < a) {
            return tt / a;
        }
        if (tt < a + d) {
            return 1.0f - (1.0f - s) * (tt - a) / d;
        }
        return s;
    };
    // Release starts from whatever level the note had reached when released. For a=0.01, d=0.1,
    // s=0.5, held=0.05, r=0.2: at t=0.15 the result is 0.8 × 0.5 = 0.4.
    if (t < held) {
        return level(t);
    }
    const float rel = t - held;
    return rel >= r ? 0.0f : level(held) * (1.0f - rel / r);
}

float decay(float t, float tau) { return t < 0.0f ? 0.0f : std::exp(-t / tau); }

float softClip(float x) { return std::tanh(x); }

void normalise(Buffer& b, float peakDb) {
    // The tiny floor avoids dividing by zero, and a silent buffer stays silent.
    float peak = 1e-9f;
    for (float v : b) {
        peak = std::max(peak, std::fabs(v));
    }
    // −1 dBFS gives a target of about 0.891, divided by the measured peak.
    const float k = std::pow(10.0f, peakDb / 20.0f) / peak;
    for (float& v : b) {
        v *= k;
    }
}

void fadeEdges(Buffer& b, float inMs, float outMs) {
    // Durations become sample counts clamped to the buffer length: 5 ms gives 220 samples.
    const int in = std::min(static_cast<int>(b.size()), static_cast<int>(inMs * RATE / 1000.0f));
    const int out = std::min(static_cast<int>(b.size()), static_cast<int>(outMs * RATE / 1000.0f));
    for (int i = 0; i < in; ++i) {
        b[i] *= static_cast<float>(i) / static_cast<float>(in);
    }
    for (int i = 0; i < out; ++i) {
        // Counted from the end, so the last sample gets gain 0.
        b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    }
}

// b must hold at least n + fade samples.
void crossfadeLoop(Buffer& b, int n, int fade) {
    // Equal-power blend of the overhang (b[n…n+fade)) into the head; b[n−1] → b[0] = continuation.
    for (int i = 0; i < fade; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(fade);
        const float gin = std::sin(t * 1.5707963f);
        const float gout = std::cos(t * 1.5707963f);
        // At i=0 the head takes b[n], which continues b[n−1]; by i=fade it is back to its own
        // signal. sin² + cos² = 1 keeps the power even.
        b[i] = b[i] * gin + b[n + i] * gout;
    }
    b.resize(static_cast<size_t>(n));
}

namespace {

class Comb {
public:
    explicit Comb(int len) : buf_(static_cast<size_t>(len)) {}
    float process(float x, float feedback, float damp) {
        const float y = buf_[pos_];
        // One-pole lowpass in the feedback path: damp 0 passes the delayed sample unfiltered, and
        // higher damp keeps more of the previous value.
        store_ = y * (1.0f - damp) + store_ * damp;
        buf_[pos_] = x + store_ * feedback;
        pos_ = (pos_ + 1) % buf_.size();
        return y;
    }

private:
    std::vector<float> buf_;
    size_t pos_ = 0;
    float store_ = 0.0f;
};

class AllPass {
public:
    explicit AllPass(int len) : buf_(static_cast<size_t>(len)) {}
    float process(float x) {
        const float b = buf_[pos_];
        buf_[pos_] = x + b * 0.5f;
        pos_ = (pos_ + 1) % buf_.size();
        // Output is the delayed value minus the input, with the delay line fed back at 0.5.
        return b - x;
    }

private:
    std::vector<float> buf_;
    size_t pos_ = 0;
};

}  // namespace

void reverbStereo(const Buffer& monoIn, Buffer& left, Buffer& right, float room, float damp, float wet, bool loop) {
    static const int combLens[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int apLens[4] = {556, 441, 341, 225};
    // Right-channel delays are 23 samples longer so the two channels decorrelate.
    const int spread = 23;
    std::vector<Comb> cl;
    std::vector<Comb> cr;
    std::vector<AllPass> al;
    std::vector<AllPass> ar;
    for (int l : combLens) {
        cl.emplace_back(l);
        cr.emplace_back(l + spread);
    }
    for (int l : apLens) {
        al.emplace_back(l);
        ar.emplace_back(l + spread);
    }
    const size_t n = monoIn.size();
    left.assign(n, 0.0f);
    right.assign(n, 0.0f);
    // room 0 gives feedback 0.7, and room 1 gives 0.98.
    const float feedback = 0.7f + 0.28f * room;
    // In loop mode the first pass only fills the delay lines from the whole buffer, so the second,
    // written pass starts with the end's tail still ringing.
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass) {
        for (size_t i = 0; i < n; ++i) {
            // Eight combs are summed at high feedback, so the input is scaled down first.
            const float x = monoIn[i] * 0.015f;
            float l = 0.0f;
            float r = 0.0f;
            for (size_t c = 0; c < cl.size(); ++c) {
                l += cl[c].process(x, feedback, damp);
                r += cr[c].process(x, feedback, damp);
            }
            for (size_t a = 0; a < al.size(); ++a) {
                l = al[a].process(l);
                r = ar[a].process(r);
            }
            if (!loop || pass == 1) {
                left[i] = l * wet;
                right[i] = r * wet;
            }
        }
    }
}

}  // namespace ag
