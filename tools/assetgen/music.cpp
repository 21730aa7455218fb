// Music: three procedural compositions written as stereo Ogg Vorbis loops. A small sequencer renders
// note lists through a handful of synthesised instruments (pads, bass, lead, pluck, bells, drums) into a
// circular buffer exactly one loop long: notes that ring past the end continue at the start, modulation
// completes whole cycles per loop and the reverb runs twice around the circle, so the last sample flows
// into the first without a click. Tempos are chosen so a beat is a whole number of samples.
#include <algorithm>
#include <cmath>

#include "pack.h"
#include "synth.h"

namespace ag {

namespace {

// [SECTION] Score and instruments

enum class Inst { Pad, Bass, Lead, Pluck, Bell, Stab, Kick, Snare, Hat, OpenHat, Tom, Crash, Boom };

// One scheduled event of the score. Kick, Snare, both hats, Crash and Boom ignore midi. Bell and
// every drum voice ignore beats and render a fixed length instead.
struct Note {
    float beat;   // start, in beats from the loop start
    float beats;  // held length
    // A float note number handed to midiHz. vel scales the whole voice output, on top of each
    // voice's own fixed gain.
    float midi;
    float vel;
    Inst inst;
    float pan;  // −1 left … 1 right
};

// The loop length in samples is beatSamples × 4 × bars, so every song is a whole number of 4/4
// bars. Music1 gives 33075 × 4 × 24 = 3,175,200 samples, which is 72 s at 44.1 kHz.
struct Song {
    const char* file;
    int beatSamples;
    int bars;
    std::vector<Note> notes;
    // Indexed by the Inst value cast to int, so the 13 entries follow the enum's order from Pad to
    // Boom.
    float reverbSend[13];  // per instrument
    float reverbRoom;
};

// Three buffers of equal length, treated as circles: dry left and right, plus a mono send bus that
// renderSong passes through reverbStereo.
class Mixer {
public:
    explicit Mixer(int n)
        : l_(static_cast<size_t>(n)), r_(static_cast<size_t>(n)), send_(static_cast<size_t>(n)), n_(n) {}
    // A position past the end wraps by modulo, which is how a note starting near the loop end
    // rings on at the start. pos must be non-negative, because a negative remainder would index
    // below zero.
    void add(int pos, float v, float pan, float sendAmt) {
        const auto i = static_cast<size_t>(pos % n_);
        // Equal-power pan: gl² + gr² = 1 for every pan. Pan 0 puts 0.707 in each side, and pan −1
        // gives gl 1 and gr 0. The send ignores pan.
        const float gl = std::sqrt(0.5f * (1.0f - pan));
        const float gr = std::sqrt(0.5f * (1.0f + pan));
        l_[i] += v * gl;
        r_[i] += v * gr;
        send_[i] += v * sendAmt;
    }
    int length() const { return n_; }
    // Public, so addWind and renderSong can write and read the buffers directly.
    Buffer l_, r_, send_;

private:
    int n_;
};

// Renders one note into the mixer (wrapping around the loop).
void renderNote(Mixer& mix, const Note& nt, int beatSamples, float send, uint32_t seed) {
    // Seconds per beat. At 44.1 kHz, 33075 samples is 0.75 s (80 BPM), 26460 is 0.6 s (100 BPM)
    // and 18900 is about 0.43 s (140 BPM).
    const float beatSec = static_cast<float>(beatSamples) / RATE;
    const int start = static_cast<int>(std::lround(nt.beat * static_cast<float>(beatSamples)));
    const float held = nt.beats * beatSec;
    const float hz = midiHz(nt.midi);
    // Each note builds its own noise generator from its seed, so noise voices differ from note to
    // note but are the same on every run.
    Noise noise(seed);
    // Every note opens with a 1.5 ms ramp, so no attack is a step (also not the one at the loop start).
    auto emit = [&](float seconds, auto&& fn) {
        // emit calls fn once per output sample, in order, with the time since the note start in
        // seconds. The lambdas keep oscillator, filter and delay-line state across calls, so the
        // calls must arrive in sequence.
        const int len = samplesFor(seconds);
        const int ramp = samplesFor(0.0015f);
        for (int i = 0; i < len; ++i) {
            // Linear fade-in: at 44.1 kHz about 66 samples rise from 0 to 1 before the voice runs
            // at full level.
            const float r = i < ramp ? static_cast<float>(i) / static_cast<float>(ramp) : 1.0f;
            mix.add(start + i, fn(static_cast<float>(i) / RATE) * nt.vel * r, nt.pan, send);
        }
    };
    switch (nt.inst) {
        case Inst::Pad: {
            // Two saws detuned 0.4% below and above the pitch beat slowly against each other, and
            // an octave saw and a sub-octave sine thicken the tone. The differing start phases
            // keep the oscillators from starting in step.
            Osc o[4] = {Osc(0.0f), Osc(0.31f), Osc(0.67f), Osc(0.12f)};
            Svf f;
            // The note is emitted for held plus this release, so the envelope's tail fits inside
            // the rendered span.
            const float rel = 1.8f;
            emit(held + rel, [&](float t) {
                // Attack is 40% of the held time, capped at 1.2 s. A 4-beat chord at 100 BPM (held
                // 2.4 s) swells over 0.96 s; an 8-beat chord at 80 BPM (6 s) hits the cap.
                const float env = adsr(t, held, std::min(1.2f, held * 0.4f), 0.5f, 0.85f, rel);
                float v = o[0].next(hz * 0.996f, Wave::Saw) + o[1].next(hz * 1.004f, Wave::Saw) +
                          o[2].next(hz * 2.002f, Wave::Saw) * 0.3f + o[3].next(hz * 0.5f, Wave::Sine) * 0.8f;
                // Cutoff follows the envelope, from 700 Hz at env 0 to 1600 Hz at env 1, so the
                // pad brightens as it swells.
                v = f.low(v, 700.0f + 900.0f * env, 0.15f);
                return v * env * 0.22f;
            });
            break;
        }
        case Inst::Bass: {
            Osc a;
            Osc b;
            Svf f;
            emit(held + 0.12f, [&](float t) {
                const float env = adsr(t, held, 0.004f, 0.15f, 0.7f, 0.1f);
                // A saw at pitch plus a square an octave below.
                float v = a.next(hz, Wave::Saw) * 0.6f + b.next(hz * 0.5f, Wave::Square) * 0.4f;
                // Cutoff is 180 Hz plus up to 1800 Hz scaled by decay(t, 0.08), which opens the
                // filter at the onset and closes it as the note goes on, giving each bass note a
                // bite.
                v = f.low(v, 180.0f + 1800.0f * decay(t, 0.08f), 0.45f);
                return softClip(v * 1.5f) * env * 0.5f;
            });
            break;
        }
        case Inst::Lead: {
            Osc a;
            Osc b(0.4f);
            Osc vib;
            Svf f;
            emit(held + 0.35f, [&](float t) {
                const float env = adsr(t, held, 0.04f, 0.2f, 0.8f, 0.3f);
                // Vibrato of ±0.6% at 5.2 Hz, faded in by smoothstep between 0.15 s and 0.5 s, so
                // short notes stay steady.
                const float v6 = 1.0f + 0.006f * vib.next(5.2f, Wave::Sine) * smoothstep(0.15f, 0.5f, t);
                float v = a.next(hz * v6, Wave::Saw) * 0.6f + b.next(hz * v6 * 1.003f, Wave::Square, 0.35f) * 0.35f;
                v = f.low(v, 900.0f + 2600.0f * env, 0.25f);
                return v * env * 0.3f;
            });
            break;
        }
        case Inst::Pluck: {
            // Karplus-Strong string: a noise burst circulating in a damped delay line.
            const int period = std::max(2, static_cast<int>(std::lround(RATE / hz)));
            std::vector<float> line(static_cast<size_t>(period));
            for (float& s : line) {
                s = noise.white();
            }
            size_t p = 0;
            float prev = 0.0f;
            // The voice runs for at least 0.2 s plus a 0.6 s tail, so even very short plucks ring.
            emit(std::max(held, 0.2f) + 0.6f, [&](float t) {
                const float out = line[p];
                // Averaging each sample with the previous one is a low-pass inside the loop, so
                // high harmonics die first. The 0.996 factor shrinks the whole string a little on
                // every trip round.
                const float avg = 0.5f * (out + prev) * 0.996f;
                prev = out;
                line[p] = avg;
                p = (p + 1) % line.size();
                // Past held + 0.3 s, an extra fast decay fades the string so it stops before the
                // emitted span ends.
                return out * 0.35f * (t > held + 0.3f ? decay(t - held - 0.3f, 0.08f) : 1.0f);
            });
            break;
        }
        case Inst::Bell: {
            Osc car;
            Osc mod;
            emit(2.5f, [&](float t) {
                // Frequency modulation: a sine at 3.5× the pitch bends the carrier by up to ±24%
                // (0.15 × 1.6). The bend decays faster than the tone, so the metallic strike
                // settles into a purer ring.
                const float m = mod.next(hz * 3.5f, Wave::Sine) * 1.6f * decay(t, 0.25f);
                // min(1, t × 1500) is a second linear attack of about 0.67 ms, on top of emit's
                // ramp.
                return car.next(hz * (1.0f + 0.15f * m), Wave::Sine) * decay(t, 0.7f) * std::min(1.0f, t * 1500.0f) *
                       0.25f;
            });
            break;
        }
        case Inst::Stab: {
            Osc a;
            Osc b(0.5f);
            Svf f;
            emit(held + 0.08f, [&](float t) {
                const float env = adsr(t, held, 0.003f, 0.08f, 0.5f, 0.06f);
                float v = a.next(hz, Wave::Saw) + b.next(hz * 1.007f, Wave::Saw);
                v = f.low(v, 600.0f + 4000.0f * decay(t, 0.05f), 0.3f);
                return v * env * 0.16f;
            });
            break;
        }
        case Inst::Kick: {
            Osc o;
            emit(0.4f, [&](float t) {
                // The pitch is 45 Hz plus 110 Hz scaled by a fast decay, so it drops from 155 Hz
                // toward 45 Hz. A very short noise burst marks the click of the hit.
                const float f = 45.0f + 110.0f * decay(t, 0.035f);
                return softClip(o.next(f, Wave::Sine) * decay(t, 0.16f) * 1.6f +
                                noise.white() * decay(t, 0.004f) * 0.4f) *
                       0.8f;
            });
            break;
        }
        case Inst::Snare: {
            Osc o;
            Svf f;
            emit(0.3f, [&](float t) {
                // A triangle near 190 Hz with a brief upward pitch kick forms the body.
                // Band-passed noise at 3.2 kHz, mixed louder, forms the rattle.
                const float tone = o.next(190.0f * (1.0f + 0.3f * decay(t, 0.01f)), Wave::Triangle) * decay(t, 0.05f);
                const float rattle = f.band(noise.white(), 3200.0f, 0.2f) * decay(t, 0.09f);
                return (tone * 0.6f + rattle * 1.3f) * 0.6f;
            });
            break;
        }
        case Inst::Hat:
        case Inst::OpenHat: {
            Svf f;
            // Closed and open hats share this voice and differ only in decay time. The emitted
            // length is five time constants: 0.125 s closed and 0.8 s open.
            const float tau = nt.inst == Inst::Hat ? 0.025f : 0.16f;
            emit(tau * 5.0f, [&](float t) { return f.high(noise.white(), 7500.0f, 0.2f) * decay(t, tau) * 0.28f; });
            break;
        }
        case Inst::Tom: {
            Osc o;
            emit(0.5f, [&](float t) {
                // The pitch starts 50% high and settles on the note, so the midi values given to
                // Tom set the fill's falling pitches.
                return o.next(hz * (1.0f + 0.5f * decay(t, 0.03f)), Wave::Sine) * decay(t, 0.18f) * 0.7f;
            });
            break;
        }
        case Inst::Crash: {
            Svf f;
            emit(2.0f, [&](float t) { return f.high(noise.white(), 5000.0f, 0.1f) * decay(t, 0.6f) * 0.2f; });
            break;
        }
        case Inst::Boom: {
            Osc o;
            Svf f;
            emit(3.0f, [&](float t) {
                // A sub sine gliding from 68 Hz toward 38 Hz, plus brown noise low-passed at 140
                // Hz for rumble. It always lasts 3 s, whatever the note's beats.
                const float sub = o.next(38.0f + 30.0f * decay(t, 0.1f), Wave::Sine) * decay(t, 0.9f);
                const float rumble = f.low(noise.brown(), 140.0f, 0.2f) * decay(t, 0.7f);
                return (sub + rumble * 0.8f) * 0.7f;
            });
            break;
        }
    }
}

// Continuous filtered-noise wind across the whole loop, its colour swept by whole cycles per loop.
void addWind(Mixer& mix, float level, uint32_t seed) {
    const int n = mix.length();
    // The wind is rendered 2 s past the loop end. crossfadeLoop receives both the loop length and
    // this overlap, and only the first n samples are then mixed.
    const int fade = samplesFor(2.0f);
    Noise ns(seed);
    Svf fl;
    Svf fr;
    Buffer l(static_cast<size_t>(n + fade));
    Buffer r(static_cast<size_t>(n + fade));
    for (int i = 0; i < n + fade; ++i) {
        // Phase through the loop from 0 to 1. The cutoff stays within 100–900 Hz over 3 cycles,
        // and the level stays within 0.2–1.0 over 2 cycles.
        const float ph = static_cast<float>(i) / static_cast<float>(n);
        const float cut = 500.0f + 400.0f * std::sin(TWO_PI * 3.0f * ph);
        const float amp = 0.6f + 0.4f * std::sin(TWO_PI * 2.0f * ph + 1.0f);
        // Left and right draw separate noise samples, and the right filter sits 10% higher, so the
        // wind sounds wide rather than centred.
        l[i] = fl.band(ns.white(), cut, 0.6f) * amp;
        r[i] = fr.band(ns.white(), cut * 1.1f, 0.6f) * amp;
    }
    crossfadeLoop(l, n, fade);
    crossfadeLoop(r, n, fade);
    // The wind goes only to the dry buffers and never reaches the reverb send.
    for (int i = 0; i < n; ++i) {
        mix.l_[i] += l[i] * level;
        mix.r_[i] += r[i] * level;
    }
}

void renderSong(const std::string& root, const Song& song, float windLevel) {
    const int n = song.beatSamples * 4 * song.bars;
    Mixer mix(n);
    // Seeds start from a hash of the file name and step by one per note. Every note and the wind
    // therefore get distinct but repeatable noise, as long as the note order stays the same.
    uint32_t seed = static_cast<uint32_t>(seedOf(song.file));
    for (const Note& nt : song.notes) {
        renderNote(mix, nt, song.beatSamples, song.reverbSend[static_cast<int>(nt.inst)], seed++);
    }
    if (windLevel > 0.0f) {
        addWind(mix, windLevel, seed);
    }
    Buffer rl;
    Buffer rr;
    // Only the send bus is reverberated. Its stereo return is added to the dry mix below.
    reverbStereo(mix.send_, rl, rr, song.reverbRoom, 0.35f, 1.0f, true);
    Buffer out(static_cast<size_t>(n) * 2);
    // Samples are interleaved as left, right pairs, the layout saveOgg expects with channels = 2.
    for (int i = 0; i < n; ++i) {
        out[2 * static_cast<size_t>(i)] = mix.l_[i] + rl[i];
        out[2 * static_cast<size_t>(i) + 1] = mix.r_[i] + rr[i];
    }
    for (float& v : out) {
        // The 0.9 gain before the soft clip tames peaks where many notes stack. normalise then
        // sets the final level from the −1.5 argument.
        v = softClip(v * 0.9f);
    }
    normalise(out, -1.5f);
    // Quality 0.45, just below saveOgg's default of 0.5.
    saveOgg(root, song.file, out, 2, 0.45f);
}

// [SECTION] Composition helpers

void chordNotes(std::vector<Note>& out, float beat, float beats, const std::vector<float>& midi, Inst inst, float vel) {
    // Voices are spread evenly from pan −0.4 to +0.4 in list order. Four notes get −0.4, −0.13,
    // +0.13 and +0.4; a single note stays at −0.4.
    float pan = -0.4f;
    const float step = midi.size() > 1 ? 0.8f / static_cast<float>(midi.size() - 1) : 0.0f;
    for (float m : midi) {
        out.push_back({beat, beats, m, vel, inst, pan});
        pan += step;
    }
}

// Melody from (length in beats, midi) pairs; midi < 0 is a rest.
float melody(std::vector<Note>& out, float beat, const std::vector<std::pair<float, float>>& line, Inst inst, float vel,
             float transpose = 0.0f, float pan = 0.0f) {
    // Each entry moves beat on by its full length, but its note sounds for only 92% of it, leaving
    // a small gap between repeated notes. The returned beat is where the line ends.
    for (const auto& [len, m] : line) {
        if (m >= 0.0f) {
            out.push_back({beat, len * 0.92f, m + transpose, vel, inst, pan});
        }
        beat += len;
    }
    return beat;
}

// [SECTION] Music1: tense ambient (80 BPM, A minor)

Song songAmbient() {
    // Fields in order: file, beatSamples, bars, notes, reverbSend, reverbRoom. The 24 bars hold
    // the 12 chords of 8 beats each (96 beats).
    Song s{"music/Music1.ogg",
           33075,
           24,
           {},
           {0.7f, 0.1f, 0.5f, 0.4f, 0.8f, 0.3f, 0.15f, 0.3f, 0.2f, 0.2f, 0.3f, 0.4f, 0.6f},
           0.85f};
    const std::vector<std::vector<float>> chords = {
        {57, 60, 64, 71}, {53, 57, 60, 64}, {50, 57, 60, 65}, {52, 57, 59, 64}, {57, 60, 64, 67}, {50, 53, 57, 62},
        {46, 53, 57, 62}, {52, 56, 59, 64}, {57, 60, 64, 71}, {53, 57, 60, 64}, {50, 53, 57, 60}, {52, 56, 59, 62}};
    // A fixed seed, so the random bells come out the same on every run.
    Rng rng(seedOf("music1"));
    for (int c = 0; c < 12; ++c) {
        const float b0 = static_cast<float>(c) * 8.0f;
        chordNotes(s.notes, b0, 8.0f, chords[c], Inst::Pad, 0.9f);
        // The bass root is the chord's lowest tone, an octave down.
        const float root = chords[c][0] - 12.0f;
        for (int beat = 0; beat < 8; ++beat) {
            // Slow pulse: the root on every beat, accented like a heartbeat.
            s.notes.push_back({b0 + beat, 0.35f, root, beat % 4 == 0 ? 0.9f : 0.55f, Inst::Bass, 0.0f});
        }
        // Each of the 16 eighth-note slots of the 8-beat chord has a 30% chance of a bell. The
        // bell picks one of the four chord tones at random, raises it one or two octaves, and
        // takes a random velocity and pan.
        for (int e = 0; e < 16; ++e) {
            if (rng.chance(0.3f)) {
                const float m =
                    chords[c][static_cast<size_t>(rng.irange(0, 3))] + 12.0f * static_cast<float>(rng.irange(1, 2));
                s.notes.push_back({b0 + e * 0.5f, 0.5f, m, rng.range(0.5f, 0.9f), Inst::Bell, rng.range(-0.7f, 0.7f)});
            }
        }
        // Kicks fall on beats 0 and 4 of each chord from the fifth chord on, which leaves the
        // first 32 beats without drums.
        if (c >= 4) {
            s.notes.push_back({b0, 0.5f, 36, 0.6f, Inst::Kick, 0.0f});
            s.notes.push_back({b0 + 4.0f, 0.5f, 36, 0.5f, Inst::Kick, 0.0f});
        }
        // A boom starts every four chords, at beats 0, 32 and 64.
        if (c % 4 == 0) {
            s.notes.push_back({b0, 4.0f, 28, 0.9f, Inst::Boom, 0.0f});
        }
    }
    return s;
}

// [SECTION] Music2: heroic, calm main theme (100 BPM, D major)

Song songTheme() {
    // 28 bars, one chord per bar. The loop is 26460 × 4 × 28 samples, about 67.2 s at 44.1 kHz.
    Song s{"music/Music2.ogg",
           26460,
           28,
           {},
           {0.6f, 0.08f, 0.45f, 0.35f, 0.6f, 0.3f, 0.1f, 0.25f, 0.15f, 0.2f, 0.3f, 0.4f, 0.5f},
           0.75f};
    const std::vector<float> D = {50, 57, 62, 66}, A = {45, 57, 61, 64}, Bm = {47, 54, 59, 62}, G = {43, 55, 59, 62};
    const std::vector<std::vector<float>> intro = {D, A, Bm, G};
    const std::vector<std::vector<float>> partA = {D, A, Bm, G, D, A, G, A};
    const std::vector<std::vector<float>> partB = {Bm, G, D, A, Bm, G, A, A};
    // Bar order: a 4-bar intro, then A, B and A again (8 bars each), 28 in all, matching the
    // song's bar count.
    std::vector<std::vector<float>> bars = intro;
    bars.insert(bars.end(), partA.begin(), partA.end());
    bars.insert(bars.end(), partB.begin(), partB.end());
    bars.insert(bars.end(), partA.begin(), partA.end());
    for (int b = 0; b < 28; ++b) {
        const float b0 = b * 4.0f;
        const auto& ch = bars[static_cast<size_t>(b)];
        // The pad holds the upper three chord tones, leaving ch[0] to the bass.
        chordNotes(s.notes, b0, 4.0f, {ch[1], ch[2], ch[3]}, Inst::Pad, 0.75f);
        // Bass: root, then fifth.
        s.notes.push_back({b0, 1.9f, ch[0] - 12.0f, 0.8f, Inst::Bass, 0.0f});
        s.notes.push_back({b0 + 2.0f, 1.9f, ch[0] - 12.0f + 7.0f, 0.7f, Inst::Bass, 0.0f});
        // Arpeggio: chord tones up and down in eighths.
        const float arp[8] = {ch[1] + 12, ch[2] + 12, ch[3] + 12, ch[2] + 24,
                              ch[3] + 12, ch[2] + 12, ch[1] + 12, ch[2] + 12};
        for (int e = 0; e < 8; ++e) {
            s.notes.push_back({b0 + e * 0.5f, 0.45f, arp[e], 0.55f, Inst::Pluck, e % 2 ? 0.35f : -0.35f});
        }
        // Kick and hats enter at bar 4 (end of the intro); snares join from bar 12.
        const bool drums = b >= 4;
        const bool full = b >= 12;
        if (drums) {
            s.notes.push_back({b0, 0.5f, 36, 0.8f, Inst::Kick, 0.0f});
            s.notes.push_back({b0 + 2.5f, 0.5f, 36, 0.6f, Inst::Kick, 0.0f});
            for (int e = 0; e < 8; ++e) {
                s.notes.push_back({b0 + e * 0.5f, 0.2f, 0, e % 2 ? 0.35f : 0.55f, Inst::Hat, 0.25f});
            }
        }
        if (full) {
            s.notes.push_back({b0 + 1.0f, 0.5f, 0, 0.7f, Inst::Snare, -0.05f});
            s.notes.push_back({b0 + 3.0f, 0.5f, 0, 0.7f, Inst::Snare, -0.05f});
        }
        // A crash opens each section after the intro: bars 4, 12 and 20.
        if (b == 4 || b == 12 || b == 20) {
            s.notes.push_back({b0, 2.0f, 0, 0.8f, Inst::Crash, 0.3f});
        }
    }
    // Each theme spans 32 beats, 8 bars. themeA's lengths sum to 32, so starting at beat 16 it
    // ends at 48, where themeB starts; themeB ends at 80.
    const std::vector<std::pair<float, float>> themeA = {
        {1, 66},    {1, 69}, {2, 74}, {1.5f, 73}, {0.5f, 71}, {2, 69}, {1, 71}, {1, 74},    {1.5f, 78},
        {0.5f, 76}, {3, 74}, {1, 71}, {1, 69},    {1, 74},    {1, 78}, {1, 81}, {1.5f, 79}, {0.5f, 78},
        {2, 76},    {1, 74}, {1, 76}, {1, 71},    {1, 74},    {2, 73}, {2, 69}};
    const std::vector<std::pair<float, float>> themeB = {
        {2, 78}, {1, 76}, {1, 74}, {2, 71}, {1, 74}, {1, 79}, {3, 78}, {1, 81}, {3, 76}, {1, 73}, {1, 74},
        {1, 78}, {2, 83}, {1, 81}, {1, 79}, {2, 74}, {1, 76}, {1, 78}, {1, 79}, {1, 76}, {2, 81}, {2, 73}};
    // The first A is played an octave down, and B is doubled by a quiet bell panned right. The
    // last A (beats 80–112, ending exactly at the loop end) is played in two octaves panned apart.
    melody(s.notes, 16.0f, themeA, Inst::Lead, 0.85f, -12.0f);
    melody(s.notes, 48.0f, themeB, Inst::Lead, 0.85f, -12.0f);
    melody(s.notes, 48.0f, themeB, Inst::Bell, 0.35f, 0.0f, 0.4f);
    melody(s.notes, 80.0f, themeA, Inst::Lead, 0.8f, 0.0f, 0.15f);
    melody(s.notes, 80.0f, themeA, Inst::Lead, 0.6f, -12.0f, -0.15f);
    return s;
}

// [SECTION] Music3: battle (140 BPM, E minor)

Song songBattle() {
    // 36 bars. The loop is 18900 × 4 × 36 samples, about 61.7 s at 44.1 kHz.
    Song s{"music/Music3.ogg",
           18900,
           36,
           {},
           {0.35f, 0.02f, 0.3f, 0.25f, 0.4f, 0.25f, 0.05f, 0.2f, 0.05f, 0.1f, 0.25f, 0.35f, 0.4f},
           0.6f};
    const std::vector<float> Em = {40, 55, 59, 64}, C = {36, 55, 60, 64}, D = {38, 57, 62, 66}, B = {35, 54, 59, 63};
    const std::vector<std::vector<float>> cycle = {Em, C, D, B};
    // Semitone offsets above the chord root, one per sixteenth: 0 is the root, 12 the octave, 7
    // the fifth and 10 the minor seventh.
    const int bassPattern[16] = {0, 0, 12, 0, 0, 12, 0, 0, 0, 0, 12, 0, 0, 7, 10, 12};
    // One 4-beat riff per chord of the cycle. Its lengths sum to 3 × 0.5 + 2 × 0.25 + 2 × 0.5 + 1
    // = 4.
    const std::vector<std::vector<std::pair<float, float>>> riff = {
        {{0.5f, 76}, {0.5f, 79}, {0.5f, 83}, {0.25f, 81}, {0.25f, 79}, {0.5f, 78}, {0.5f, 79}, {1, 76}},
        {{0.5f, 76}, {0.5f, 79}, {0.5f, 84}, {0.25f, 83}, {0.25f, 81}, {0.5f, 79}, {0.5f, 81}, {1, 76}},
        {{0.5f, 78}, {0.5f, 81}, {0.5f, 86}, {0.25f, 84}, {0.25f, 83}, {0.5f, 81}, {0.5f, 83}, {1, 78}},
        {{0.5f, 75}, {0.5f, 78}, {0.5f, 83}, {0.25f, 81}, {0.25f, 79}, {0.5f, 78}, {0.5f, 75}, {1, 71}}};
    for (int b = 0; b < 36; ++b) {
        const float b0 = b * 4.0f;
        const auto& ch = cycle[static_cast<size_t>(b % 4)];
        // Sections by bar: intro 0–3, riff 4–11, part B 12–19, doubled riff 20–27 and break 28–31.
        // Bars 32–35 match none of these flags and keep bass, full drums and stabs.
        const bool intro = b < 4;
        const bool leadA = (b >= 4 && b < 12) || (b >= 20 && b < 28);
        const bool partB = b >= 12 && b < 20;
        const bool brk = b >= 28 && b < 32;
        // Bass in sixteenths (half time in the break).
        for (int k = 0; k < 16; ++k) {
            // In the break only the four on-beat sixteenths sound, each held 0.9 beats.
            if (brk && k % 4 != 0) {
                continue;
            }
            s.notes.push_back({b0 + k * 0.25f, brk ? 0.9f : 0.2f, ch[0] + static_cast<float>(bassPattern[k]),
                               k % 4 == 0 ? 0.9f : 0.7f, Inst::Bass, 0.0f});
        }
        // Drums.
        for (int beat = 0; beat < 4; ++beat) {
            // A kick on every beat, thinned to beats 0 and 2 in the break. There is a snare on
            // beats 1 and 3 and an open hat on every off-beat.
            if (!brk || beat % 2 == 0) {
                s.notes.push_back({b0 + beat, 0.5f, 36, 1.0f, Inst::Kick, 0.0f});
            }
            if (beat % 2 == 1) {
                s.notes.push_back({b0 + beat, 0.5f, 0, brk ? 0.6f : 0.9f, Inst::Snare, -0.05f});
            }
            s.notes.push_back({b0 + beat + 0.5f, 0.2f, 0, 0.45f, Inst::OpenHat, 0.3f});
        }
        // Sixteenth closed hats play outside the intro and break. An extra kick on the last
        // sixteenth of every fourth bar closes each chord cycle.
        if (!intro && !brk) {
            for (int k = 0; k < 16; ++k) {
                s.notes.push_back({b0 + k * 0.25f, 0.1f, 0, k % 4 == 0 ? 0.5f : 0.3f, Inst::Hat, -0.3f});
            }
            if (b % 4 == 3) {
                s.notes.push_back({b0 + 3.75f, 0.2f, 36, 0.7f, Inst::Kick, 0.0f});
            }
        }
        // A crash opens bars 4, 12, 20 and 28.
        if (b % 8 == 4) {
            s.notes.push_back({b0, 2.0f, 0, 0.9f, Inst::Crash, 0.2f});
        }
        // These bars each end a section. Bar 35 leads round the loop into bar 0.
        if (b == 31 || b == 35 || b == 11 || b == 19 || b == 27) {
            // Tom fill into the next section.
            const float toms[4] = {52, 47, 43, 40};
            for (int k = 0; k < 8; ++k) {
                // Two hits per tom going down (52, 52, 47, 47, 43, 43, 40, 40) in sixteenths over
                // the bar's last two beats, panned from −0.5 to +0.48.
                s.notes.push_back({b0 + 2.0f + k * 0.25f, 0.25f, toms[k / 2], 0.8f, Inst::Tom, -0.5f + k * 0.14f});
            }
        }
        if (leadA) {
            // From bar 20 the riff moves up an octave and is doubled at the original octave,
            // quieter and panned left.
            melody(s.notes, b0, riff[static_cast<size_t>(b % 4)], Inst::Lead, 0.9f, b >= 20 ? 12.0f : 0.0f);
            if (b >= 20) {
                melody(s.notes, b0, riff[static_cast<size_t>(b % 4)], Inst::Lead, 0.6f, 0.0f, -0.3f);
            }
        }
        if (partB || b >= 20) {
            for (float off : {1.5f, 3.5f}) {
                chordNotes(s.notes, b0 + off, 0.3f, {ch[1], ch[2], ch[3]}, Inst::Stab, 0.9f);
            }
        }
        if (partB) {
            for (int k = 0; k < 16; ++k) {
                // Cycles through the upper three chord tones and switches octave every three
                // sixteenths. The pushed note adds one more octave.
                const float tone = ch[1 + k % 3] + 12.0f * static_cast<float>((k / 3) % 2);
                s.notes.push_back({b0 + k * 0.25f, 0.22f, tone + 12.0f, 0.55f, Inst::Pluck, k % 2 ? 0.5f : -0.5f});
            }
        }
        // Pads play only in the intro and the break, where no riff or part-B figure sounds.
        if (brk || intro) {
            chordNotes(s.notes, b0, 4.0f, {ch[1], ch[2], ch[3]}, Inst::Pad, 0.8f);
        }
    }
    return s;
}

}  // namespace

void addMusicJobs(std::vector<Job>& jobs) {
    // Only Music1 gets wind. Each job's name matches the song's file so progress and errors point
    // at it.
    jobs.push_back({"music/Music1.ogg", [](const std::string& root) { renderSong(root, songAmbient(), 0.05f); }});
    jobs.push_back({"music/Music2.ogg", [](const std::string& root) { renderSong(root, songTheme(), 0.0f); }});
    jobs.push_back({"music/Music3.ogg", [](const std::string& root) { renderSong(root, songBattle(), 0.0f); }});
}

}  // namespace ag
