// Sound effects: every effect the game loads, synthesised here (lasers and plasma zaps from swept
// oscillators, explosions from shaped noise and sub-bass thumps, metallic impacts from damped inharmonic
// partials, chimes, stings, the engine and beam loops) and written as mono 44.1 kHz Ogg Vorbis, peak −1 dBFS.
#include <cmath>
#include <functional>

#include "pack.h"
#include "synth.h"

namespace ag {

namespace {

// Calls fn once per sample with the sample index and its time in seconds, in order from 0, so
// stateful oscillators and filters captured by fn advance one step per sample. The length comes
// from samplesFor(seconds).
template <typename Fn>
Buffer render(float seconds, Fn&& fn) {
    Buffer b(static_cast<size_t>(samplesFor(seconds)));
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] = fn(static_cast<int>(i), static_cast<float>(i) / RATE);
    }
    return b;
}

// Vorbis overshoots the peaks of noisy sounds a little; −1.5 dBFS keeps decoded peaks below full scale.
void finish(const std::string& root, const std::string& rel, Buffer b, float fadeOutMs = 15.0f, float peakDb = -1.5f) {
    // Fades run before normalising, so the peak is measured on the faded signal: a 2 ms fade-in
    // and a fadeOutMs fade-out. The arguments 1 and 0.6 to saveOgg are the same for every effect
    // here and in saveLoop.
    fadeEdges(b, 2.0f, fadeOutMs);
    normalise(b, peakDb);
    saveOgg(root, rel, b, 1, 0.6f);
}

// [SECTION] Weapons

// Laser "pew": an oscillator swept down exponentially, with a bright attack.
Buffer laser(float seconds, float f0, float f1, Wave w, float drive, uint32_t seed) {
    Osc o1;
    Osc o2(0.25f);
    Svf f;
    Noise n(seed);
    return render(seconds, [&](int, float t) {
        const float k = t / seconds;
        // The exponent k^0.6 runs from 0 to 1, so hz starts at f0 and ends at f1, moving faster
        // early on. For plaser4 (2400 to 650 Hz), halfway through k^0.6 is about 0.66 and hz is
        // about 1013 Hz. The same code sweeps upward when f1 > f0, as doublefire does.
        const float hz = f0 * std::pow(f1 / f0, std::pow(k, 0.6f));
        float v = o1.next(hz, w) * 0.7f + o2.next(hz * 1.505f, Wave::Sine) * 0.3f;
        v += n.white() * 0.15f * decay(t, 0.01f);
        v = softClip(v * drive);
        // The cutoff closes with progress, from 9600 Hz at the start to 3300 Hz at the end.
        v = f.low(v, 9000.0f * (1.0f - 0.7f * k) + 600.0f, 0.2f);
        // min(1, t*800) is a 1.25 ms linear attack that keeps the bright onset from clicking.
        return v * decay(t, seconds * 0.35f) * std::min(1.0f, t * 800.0f);
    });
}

Buffer plasmaZap(uint32_t seed) {
    Osc car;
    Osc mod;
    Svf f;
    Noise n(seed);
    const float dur = 0.25f;
    return render(dur, [&](int, float t) {
        // Exponential glide from 900 Hz down to 200 Hz over the 0.25 s.
        const float hz = 900.0f * std::pow(200.0f / 900.0f, t / dur);
        // The modulator runs at 2.01× the carrier. Its depth starts at 3 and shrinks with decay(t,
        // 0.08), so the buzz is strongest at the onset.
        const float m = mod.next(hz * 2.01f, Wave::Sine) * (3.0f * decay(t, 0.08f));
        float v = car.next(hz * (1.0f + 0.5f * m), Wave::Saw);
        // The band-pass follows the glide at 2.5× hz, keeping the same overtone region as the
        // pitch falls.
        v = f.band(v + n.white() * 0.2f, hz * 2.5f, 0.6f) * 1.5f;
        return softClip(v * 1.5f) * decay(t, 0.08f);
    });
}

Buffer missile(uint32_t seed) {
    Noise n(seed);
    Svf bp;
    Svf lp;
    Osc thump;
    const float dur = 0.65f;
    return render(dur, [&](int, float t) {
        // The centre of the hiss band falls from 3800 Hz at t = 0 to 1175 Hz at the end (3500·0.25
        // + 300).
        const float sweep = 3500.0f * std::pow(0.25f, t / dur) + 300.0f;
        const float hiss = bp.band(n.white(), sweep, 0.45f) * adsr(t, 0.35f, 0.02f, 0.1f, 0.7f, 0.3f);
        // The low thump starts at 90 Hz and halves in pitch every 1/6 s.
        const float low = thump.next(90.0f * std::pow(0.5f, t * 6.0f), Wave::Sine) * decay(t, 0.07f);
        return lp.low(hiss * 1.4f, 6000.0f, 0.1f) + low * 0.8f;
    });
}

Buffer beamBlast(float baseHz, float dur, uint32_t seed) {
    Osc o[4];
    Svf f;
    Noise n(seed);
    return render(dur, [&](int, float t) {
        // The first and last envelope arguments tie the envelope to dur. With dur = 1.8 the first
        // is 1.35, and the 0.45 tail fits inside the buffer.
        const float env = adsr(t, dur - 0.45f, 0.03f, 0.25f, 0.65f, 0.45f);
        const float wob = 1.0f + 0.004f * std::sin(TWO_PI * 6.0f * t);
        float v = 0.0f;
        // Three saws near unison (±0.6%) thicken the tone; the fourth sits an octave up and gets
        // less weight (0.4 vs 0.6).
        const float det[4] = {1.0f, 1.006f, 0.994f, 2.0f};
        for (int k = 0; k < 4; ++k) {
            v += o[k].next(baseHz * det[k] * wob, Wave::Saw) * (k == 3 ? 0.4f : 0.6f);
        }
        const float crackle = n.white() * (0.35f + 0.3f * std::sin(TWO_PI * 13.0f * t));
        // The cutoff has a fixed 400 Hz floor, a 4200 Hz part that fades with decay(t, 0.25), and
        // a 0–900 Hz part that swings at 3 Hz.
        const float cutoff = 400.0f + 4200.0f * decay(t, 0.25f) + 900.0f * (0.5f + 0.5f * std::sin(TWO_PI * 3.0f * t));
        v = f.low(v + crackle, cutoff, 0.55f);
        // A short burst of white noise marks the shot's onset and goes through no filter.
        const float burst = n.white() * decay(t, 0.04f) * 1.5f;
        return softClip((v + burst) * 1.2f) * env;
    });
}

Buffer chargeUp(uint32_t seed) {
    Osc a;
    Osc b;
    Svf f;
    Noise n(seed);
    const float dur = 1.5f;
    return render(dur, [&](int, float t) {
        const float k = t / dur;
        // The pitch rises quadratically in progress, from 180 Hz to 1500 Hz. Halfway through it is
        // only about 306 Hz, so most of the climb comes at the end.
        const float hz = 180.0f * std::pow(1500.0f / 180.0f, k * k);
        // The tremolo rate rises from 4 Hz toward 30 Hz as progress grows, so the wobble speeds up
        // with the pitch.
        const float trem = 0.75f + 0.25f * std::sin(TWO_PI * (4.0f + 26.0f * k) * t);
        float v = a.next(hz, Wave::Saw) * 0.5f + b.next(hz * 2.0f, Wave::Sine) * 0.4f + n.white() * 0.08f;
        v = f.low(v, hz * 4.0f, 0.5f);
        // Loudness ramps from 0.2 to 1. The last factor cuts the level to zero over the final 25
        // ms, giving an abrupt end instead of a long tail.
        return v * trem * (0.2f + 0.8f * k) * std::min(1.0f, (dur - t) * 40.0f);
    });
}

// [SECTION] Explosions and impacts

Buffer explosion(float dur, float thumpHz, float brightness, float crackle, uint32_t seed) {
    Noise n(seed);
    Svf f1;
    Svf f2;
    Osc sub;
    // Pops draw from a second generator with a different seed. Deciding whether to pop therefore
    // never shifts the main rumble's noise sequence.
    Noise pops(seed + 7u);
    return render(dur, [&](int, float t) {
        // min(1, t*300) is a 3.3 ms attack. The body's decay scales with dur, so longer explosions
        // also ring longer.
        const float env = decay(t, dur * 0.28f) * std::min(1.0f, t * 300.0f);
        // Brightness scales how far the rumble's low-pass opens above its 150 Hz floor. With
        // brightness 0.3 (rumblehit) it opens at most 1500 Hz higher.
        const float cutoff = 150.0f + brightness * 5000.0f * decay(t, dur * 0.12f);
        const float rumble = f1.low(n.brown() * 1.6f + n.white() * 0.5f, cutoff, 0.25f);
        const float body = f2.low(n.white(), 900.0f * decay(t, 0.2f) + 120.0f, 0.1f);
        // The sine thump starts above thumpHz, at up to 2.5× its value, and settles onto it.
        const float thump = sub.next(thumpHz * (1.0f + 1.5f * decay(t, 0.05f)), Wave::Sine) * decay(t, 0.22f);
        float pop = 0.0f;
        // The threshold drops as crackle grows and as the decay term lasts, so pops come more
        // often early in loud explosions. When crackle is 0, short-circuiting skips pops.white()
        // entirely. Otherwise each sample draws one pops value for the test and another for the
        // pop's amplitude.
        if (crackle > 0.0f && pops.white() > 1.0f - 0.004f * crackle * decay(t, dur * 0.3f)) {
            pop = pops.white() * 0.9f;
        }
        return softClip((rumble * 1.1f + body * 0.6f) * env + thump * 0.9f + pop);
    });
}

// Damped inharmonic partials (a struck metal plate).
Buffer metalHit(float dur, float base, float thud, uint32_t seed) {
    const float ratios[5] = {1.0f, 2.76f, 5.40f, 8.93f, 13.3f};
    const float taus[5] = {0.12f, 0.09f, 0.06f, 0.04f, 0.03f};
    Osc o[5];
    Osc low;
    Noise n(seed);
    Svf f;
    return render(dur, [&](int, float t) {
        float v = 0.0f;
        for (int k = 0; k < 5; ++k) {
            // Each decay time scales with dur: for impact2 (dur 0.3) the base partial uses
            // 0.12·0.9 = 0.108.
            v += o[k].next(base * ratios[k], Wave::Sine) * decay(t, taus[k] * dur * 3.0f) / static_cast<float>(k + 1);
        }
        // The thud's pitch starts at up to 2× thud and drops onto it.
        v += low.next(thud * (1.0f + decay(t, 0.02f)), Wave::Sine) * decay(t, 0.08f) * 1.2f;
        v += f.band(n.white(), 2500.0f, 0.3f) * decay(t, 0.01f);
        return softClip(v * 1.2f);
    });
}

Buffer shieldZap(uint32_t seed) {
    Osc car;
    Osc mod;
    Noise n(seed);
    Svf f;
    const float dur = 0.4f;
    return render(dur, [&](int, float t) {
        // A fixed 1730 Hz modulator against a 620 Hz carrier gives a non-harmonic, electric
        // timbre. The index 5 fades with decay(t, 0.15).
        const float m = mod.next(1730.0f, Wave::Sine) * 5.0f * decay(t, 0.15f);
        float v = car.next(620.0f * (1.0f + 0.3f * m), Wave::Sine);
        // The noise band's centre swings between 1700 and 4700 Hz, 22 times a second.
        v += f.band(n.white(), 3200.0f + 1500.0f * std::sin(TWO_PI * 22.0f * t), 0.7f) * 0.8f;
        // A 45 Hz amplitude flutter between 0.7 and 1.0 adds the buzz.
        return v * decay(t, 0.11f) * (0.7f + 0.3f * std::sin(TWO_PI * 45.0f * t));
    });
}

// [SECTION] Tunes: chimes, pick-ups, stings

// Bell-like note (FM with a decaying index) starting at t0.
float bell(Osc& car, Osc& mod, float t, float t0, float hz, float tau) {
    const float tt = t - t0;
    // Before t0 the note returns silence and does not call next, so its oscillators only start
    // advancing at the note's onset.
    if (tt < 0.0f) {
        return 0.0f;
    }
    const float m = mod.next(hz * 3.5f, Wave::Sine) * 2.0f * decay(tt, tau * 0.4f);
    // The modulator sits at 3.5× the pitch. The FM depth decays 2.5× faster than the note itself
    // (tau·0.4), so the note starts bright and ends pure. The 0.5 ms ramp avoids a click at onset.
    return car.next(hz * (1.0f + 0.2f * m), Wave::Sine) * decay(tt, tau) * std::min(1.0f, tt * 2000.0f);
}

// Each seq entry is (start time in seconds, MIDI note). Every note gets its own carrier and
// modulator, so overlapping notes keep separate oscillator state.
Buffer notes(float dur, const std::vector<std::pair<float, float>>& seq, float tau) {
    std::vector<Osc> cars(seq.size());
    std::vector<Osc> mods(seq.size());
    return render(dur, [&](int, float t) {
        float v = 0.0f;
        for (size_t k = 0; k < seq.size(); ++k) {
            v += bell(cars[k], mods[k], t, seq[k].first, midiHz(seq[k].second), tau);
        }
        return v;
    });
}

// Brass-like chord stab for the stings: saws through an opening filter.
Buffer sting(float dur, const std::vector<std::pair<float, std::vector<float>>>& chords, bool bright, uint32_t seed) {
    struct Voice {
        float start, hz;
        Osc a, b;
        Svf f;
    };
    std::vector<Voice> voices;
    // All chords are flattened into one list of voices. Each voice remembers its chord's start
    // time and pitch.
    for (size_t c = 0; c < chords.size(); ++c) {
        for (float note : chords[c].second) {
            voices.push_back({chords[c].first, midiHz(note), Osc(), Osc(0.3f), Svf()});
        }
    }
    Buffer dry = render(dur, [&](int, float t) {
        float v = 0.0f;
        for (size_t k = 0; k < voices.size(); ++k) {
            Voice& vc = voices[k];
            const float tt = t - vc.start;
            if (tt < 0.0f) {
                continue;
            }
            // The chord lasts until the next one starts (the last rings out).
            float end = dur;
            // The chord's end is the earliest chord start later than this voice's start. The 1e-4
            // margin keeps the voice's own chord from counting as later. If no later chord exists,
            // end stays at dur.
            for (const auto& ch : chords) {
                if (ch.first > vc.start + 1e-4f) {
                    end = std::min(end, ch.first);
                }
            }
            // Chords cut off by a later chord release 0.05 s before it. The last chord releases
            // 1.2 s before dur to leave room for its tail. In the victory sting the 0.45 s chord
            // holds 0.4 s, and the final chord at 1.4 s holds 5.0 − 1.4 − 1.2 = 2.4 s.
            const float held = end - vc.start - (end >= dur ? 1.2f : 0.05f);
            // std::max keeps the hold at least 0.05 s even if chords are spaced tightly. The
            // bright sting gets a faster attack and a shorter final stage.
            const float env = adsr(tt, std::max(0.05f, held), bright ? 0.03f : 0.25f, 0.3f, 0.7f, bright ? 0.9f : 1.5f);
            float s = vc.a.next(vc.hz, Wave::Saw) * 0.5f + vc.b.next(vc.hz * 1.004f, Wave::Saw) * 0.5f;
            // The low-pass cutoff tracks the envelope, so each chord opens brighter as it swells
            // and darkens as it fades. The bright variant sweeps further.
            s = vc.f.low(s, (bright ? 900.0f : 500.0f) + (bright ? 3000.0f : 900.0f) * env, 0.2f);
            v += s * env;
        }
        return v;
    });
    (void)seed;
    Buffer l;
    Buffer r;
    // Mixes the two reverb outputs back into the mono buffer, with the dry signal at 0.8.
    reverbStereo(dry, l, r, 0.7f, 0.4f, 1.0f, false);
    for (size_t i = 0; i < dry.size(); ++i) {
        dry[i] = dry[i] * 0.8f + (l[i] + r[i]) * 0.5f;
    }
    return dry;
}

// [SECTION] Loops

// Engine: brown-noise rumble and a filtered hiss, made seamless by a crossfade.
Buffer thrusterLoop() {
    // The buffer is made fade samples longer than the 1.5 s loop, and crossfadeLoop gets both
    // lengths to blend across the seam. The 8 Hz flutter fits exactly 12 cycles in 1.5 s.
    const int n = samplesFor(1.5f);
    const int fade = samplesFor(0.25f);
    // A fixed seed makes the loop the same on every run.
    Noise ns(4711u);
    Svf lp;
    Svf bp;
    Buffer b(static_cast<size_t>(n + fade));
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float rumble = lp.low(ns.brown() * 2.0f, 180.0f, 0.3f);
        const float hiss = bp.band(ns.white(), 1400.0f, 0.2f) * 0.35f;
        // Flutter at 8 Hz: whole cycles over the loop.
        b[i] = (rumble + hiss) * (0.85f + 0.15f * std::sin(TWO_PI * 8.0f * t));
    }
    crossfadeLoop(b, n, fade);
    return b;
}

// Beam hum: every partial completes whole cycles in the 1 s loop, so the loop is seamless by construction.
Buffer beamLoop() {
    // Exactly RATE samples, or one second. Integer-Hz partials and the 7 Hz amplitude wobble all
    // finish whole cycles. The 110/111 Hz pair beats once per second.
    const int n = RATE;
    Buffer b(static_cast<size_t>(n));
    const float partials[6][2] = {{110, 0.6f}, {111, 0.5f}, {220, 0.35f}, {330, 0.25f}, {441, 0.15f}, {880, 0.08f}};
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / RATE;
        float v = 0.0f;
        for (const auto& p : partials) {
            v += std::sin(TWO_PI * p[0] * t) * p[1];
        }
        v *= 0.8f + 0.2f * std::sin(TWO_PI * 7.0f * t);
        b[i] = softClip(v * 1.3f);
    }
    return b;
}

void saveLoop(const std::string& root, const std::string& rel, Buffer b) {
    // Loops only normalise and skip fadeEdges. Fading the ends would put a dip at the loop seam.
    normalise(b, -1.5f);
    saveOgg(root, rel, b, 1, 0.6f);
}

// [SECTION] The effect list

void writeSounds(const std::string& root, int group) {
    // Each group writes its own batch of files; any other group number writes nothing.
    switch (group) {
        case 0: {
            // Purchase chime: two rising notes. Both spellings get identical bytes.
            Buffer cash = notes(0.45f, {{0.0f, 88.0f}, {0.09f, 93.0f}}, 0.12f);
            // finish takes the Buffer by value, so the second call starts from the same unfaded,
            // unnormalised samples.
            finish(root, "sound/cashbonus.ogg", cash, 30.0f);
            finish(root, "sound/CashBonus.ogg", cash, 30.0f);
            finish(root, "sound/cantafford.ogg", [] {
                Osc a;
                Osc b;
                Svf f;
                return render(0.32f, [&](int, float t) {
                    // Two buzzes, 0–0.12 s and 0.16–0.30 s. Together the 110 Hz square and 116.5
                    // Hz saw form a harsh, beating tone.
                    const float gate = (t < 0.12f || (t > 0.16f && t < 0.3f)) ? 1.0f : 0.0f;
                    const float v = a.next(110.0f, Wave::Square) * 0.5f + b.next(116.5f, Wave::Saw) * 0.5f;
                    return f.low(v, 1400.0f, 0.3f) * gate;
                });
            }());
            finish(
                root, "sound/newsounds/messagebeep.ogg",
                [] {
                    Osc a;
                    return render(0.3f, [&](int, float t) {
                        const bool first = t < 0.1f;
                        const bool second = t > 0.14f && t < 0.26f;
                        // Between and after the two beeps hz is 1760, but the gate g silences
                        // those samples.
                        const float hz = first ? 1320.0f : 1760.0f;
                        const float g = (first || second) ? 1.0f : 0.0f;
                        return a.next(hz, Wave::Sine) * g * (0.8f + 0.2f * std::sin(TWO_PI * 30.0f * t));
                    });
                }(),
                10.0f);
            finish(root, "sound/speed.ogg", [] {
                Noise n(31u);
                Svf f;
                return render(0.5f, [&](int, float t) {
                    // The band centre rises tenfold, from 500 to 5000 Hz, over 0.5 s under a
                    // half-sine swell.
                    return f.band(n.white(), 500.0f * std::pow(10.0f, t / 0.5f), 0.5f) * std::sin(3.14159f * t / 0.5f);
                });
            }());
            finish(root, "sound/bonus.ogg",
                   notes(0.65f, {{0.0f, 84}, {0.06f, 88}, {0.12f, 91}, {0.18f, 96}, {0.24f, 100}}, 0.15f), 40.0f);
            finish(root, "sound/SpeedBonus.ogg",
                   notes(0.62f, {{0.0f, 79}, {0.12f, 83}, {0.21f, 86}, {0.28f, 91}, {0.33f, 95}, {0.37f, 98}}, 0.12f),
                   40.0f);
            finish(
                root, "sound/newsounds/repair.ogg",
                [] {
                    Osc o[3];
                    return render(0.8f, [&](int, float t) {
                        // Glides every voice up 7 semitones over 0.8 s (factor 2^(7/12) ≈ 1.5), so
                        // 392 Hz ends near 587 Hz.
                        const float glide = std::pow(2.0f, (t / 0.8f) * 7.0f / 12.0f);
                        const float env = adsr(t, 0.55f, 0.08f, 0.2f, 0.8f, 0.25f);
                        return (o[0].next(392.0f * glide, Wave::Triangle) +
                                o[1].next(493.9f * glide, Wave::Sine) * 0.6f +
                                o[2].next(587.3f * glide * 1.003f, Wave::Sine) * 0.5f) *
                               env;
                    });
                }(),
                40.0f);
            Buffer dbl = laser(0.3f, 600.0f, 1800.0f, Wave::Square, 1.2f, 41u);
            // Two copies of the 0.3 s shot go into a 0.6 s buffer, the second 0.16 s later at 0.9
            // gain. They end at 0.46 s, inside the buffer.
            Buffer two(static_cast<size_t>(samplesFor(0.6f)), 0.0f);
            for (size_t i = 0; i < dbl.size(); ++i) {
                two[i] += dbl[i];
                two[i + static_cast<size_t>(samplesFor(0.16f))] += dbl[i] * 0.9f;
            }
            finish(root, "sound/newsounds/doublefire.ogg", two);
            finish(
                root, "sound/newsounds/invulnerabilitybonus.ogg",
                [] {
                    Osc o[6];
                    const float chord[6] = {60, 64, 67, 72, 76, 79};
                    return render(1.0f, [&](int, float t) {
                        float v = 0.0f;
                        for (int k = 0; k < 6; ++k) {
                            // Each of the six voices is detuned by (k − 2.5)·0.3%, from −0.75% to
                            // +0.75%, to make the chord shimmer. The lower three use triangle
                            // waves and the upper three sine waves.
                            v += o[k].next(midiHz(chord[k]) * (1.0f + 0.003f * (k - 2.5f)),
                                           k < 3 ? Wave::Triangle : Wave::Sine);
                        }
                        // A half-sine swell over the full second, with an 11 Hz tremolo on top.
                        const float swell = std::sin(3.14159f * std::min(1.0f, t / 1.0f));
                        return v * swell * (0.75f + 0.25f * std::sin(TWO_PI * 11.0f * t));
                    });
                }(),
                60.0f);
            break;
        }
        case 1:
            finish(root, "sound/plaser4.ogg", laser(0.14f, 2400.0f, 650.0f, Wave::Square, 1.0f, 11u));
            finish(root, "sound/plaser2.ogg", laser(0.2f, 900.0f, 160.0f, Wave::Saw, 2.2f, 12u));
            finish(root, "sound/plaser1.ogg", plasmaZap(13u));
            finish(root, "sound/missile.ogg", missile(14u), 60.0f);
            // Both beam blasts are normalised to −3 dB instead of the default −1.5 dB.
            finish(root, "sound/beam2.ogg", beamBlast(110.0f, 1.8f, 15u), 80.0f, -3.0f);
            finish(root, "sound/beam3.ogg", beamBlast(58.0f, 1.8f, 16u), 80.0f, -3.0f);
            finish(root, "sound/newsounds/chargeup.ogg", chargeUp(17u), 20.0f);
            finish(root, "sound/shields.ogg", shieldZap(18u), 30.0f);
            finish(root, "sound/newsounds/impact2.ogg", metalHit(0.3f, 410.0f, 70.0f, 19u), 30.0f);
            break;
        case 2:
            finish(root, "sound/newsounds/explosion1.ogg", explosion(1.5f, 55.0f, 0.8f, 1.0f, 21u), 150.0f);
            finish(root, "sound/newsounds/explosion2.ogg", explosion(1.6f, 48.0f, 0.6f, 2.5f, 22u), 150.0f);
            finish(root, "sound/explosion.ogg", explosion(0.4f, 90.0f, 1.0f, 0.5f, 23u), 60.0f);
            finish(
                root, "sound/newsounds/bigshipdieexplo.ogg",
                [] {
                    // The second blast is mixed in 0.55 s later at 0.8 gain. The loop bound stops
                    // at the end of either buffer; here all 2.8 s of b fits, since 0.55 + 2.8 <
                    // 3.6.
                    Buffer a = explosion(3.6f, 38.0f, 0.7f, 3.0f, 24u);
                    const Buffer b = explosion(2.8f, 45.0f, 0.9f, 1.5f, 25u);
                    const size_t off = static_cast<size_t>(samplesFor(0.55f));
                    for (size_t i = 0; i + off < a.size() && i < b.size(); ++i) {
                        a[i + off] += b[i] * 0.8f;
                    }
                    return a;
                }(),
                400.0f);
            finish(root, "sound/rumblehit.ogg", explosion(0.8f, 42.0f, 0.3f, 0.0f, 26u), 120.0f);
            finish(
                root, "sound/hyperspace.ogg",
                [] {
                    Noise n(27u);
                    Svf f;
                    Osc sub;
                    const float dur = 1.8f;
                    return render(dur, [&](int, float t) {
                        // For the first 1.2 s the whoosh's band climbs from 200 Hz to 6000 Hz
                        // (200·30), then decays. The boom only sounds after 1.2 s.
                        const float k = std::min(1.0f, t / 1.2f);
                        const float whoosh = f.band(n.white(), 200.0f * std::pow(30.0f, k), 0.55f) * (0.2f + k) *
                                             (t < 1.2f ? 1.0f : decay(t - 1.2f, 0.1f));
                        const float boom = sub.next(60.0f * (1.0f + decay(t - 1.2f, 0.05f)), Wave::Sine) *
                                           (t > 1.2f ? decay(t - 1.2f, 0.25f) : 0.0f);
                        return whoosh + boom * 1.2f;
                    });
                }(),
                100.0f);
            break;
        case 3:
            finish(
                root, "sound/victoryending.ogg",
                sting(5.0f,
                      {{0.0f, {60, 67, 72}}, {0.45f, {62, 69, 74}}, {0.9f, {64, 71, 76}}, {1.4f, {60, 67, 72, 79, 84}}},
                      true, 31u),
                300.0f);
            finish(root, "sound/defeatending.ogg",
                   sting(5.0f,
                         {{0.0f, {57, 64, 69}}, {1.1f, {55, 62, 67}}, {2.2f, {53, 60, 65}}, {3.1f, {52, 59, 64, 68}}},
                         false, 32u),
                   400.0f);
            // Loops go through saveLoop, not finish, so their ends are not faded.
            saveLoop(root, "sound/Thruster.ogg", thrusterLoop());
            saveLoop(root, "sound/newsounds/beam.ogg", beamLoop());
            break;
        default:
            break;
    }
}

}  // namespace

// Registers one job per sound group. Each job's path is the first file its group writes, and its
// callback runs writeSounds for that group with the given root.
void addSoundJobs(std::vector<Job>& jobs) {
    jobs.push_back({"sound/cashbonus.ogg", [](const std::string& root) { writeSounds(root, 0); }});
    jobs.push_back({"sound/plaser4.ogg", [](const std::string& root) { writeSounds(root, 1); }});
    jobs.push_back({"sound/newsounds/explosion1.ogg", [](const std::string& root) { writeSounds(root, 2); }});
    jobs.push_back({"sound/victoryending.ogg", [](const std::string& root) { writeSounds(root, 3); }});
}

}  // namespace ag
