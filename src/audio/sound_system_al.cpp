// The output device over OpenAL Soft: opening the sound card (or, without one, OpenAL Soft's loopback
// device mixed in real time and discarded), the pool of voices sound channels play on, the 3D
// listener, and the streamer thread that keeps music queued.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "audio/sound_system_local.h"
#include "host/host.h"

namespace {

// Caps the pooled sources of sound channels; open() asks the device for this many plus
// MUSIC_SOURCES, and the granted count can lower the cap but never raise it.
constexpr int MAX_VOICES = 1024;    // sources for sound channels
// Held back from the pool, so the separate sources that createSource() makes for music stay
// available even when every voice is in use.
constexpr int MUSIC_SOURCES = 32;   // asked for on top, for music channels
// render() mixes in steps of at most this many frames (about 23 ms at 44,100 Hz) and services
// music before each step. The silent output's discard buffer holds one step of stereo floats:
// 2,048 values.
constexpr int RENDER_CHUNK = 1024;  // frames mixed between two music services
constexpr float SPEED_OF_SOUND = 343.3f;
constexpr float PI = 3.14159265358979f;

// CPU time of the calling thread alone, either the streamer or the caller of renderLoopback(), so
// that streamingNanos_ counts only decoding work and not time spent waiting.
int64_t threadCpuNanos() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The world is left-handed (+Z forward), OpenAL right-handed (-Z forward): z changes sign.
void setVector(ALuint source, ALenum param, const gxSoundVec& v) {
    alSource3f(source, param, v.x, v.y, -v.z);
}

// device_ is kept as void* so that the shared header stays free of OpenAL types; this casts it
// back.
ALCdevice* alcDev(void* p) {
    return static_cast<ALCdevice*>(p);
}

}  // namespace

// [SECTION] Units

float gainFromUnits(int volume) {
    // Linear map: 255 gives 1.0, 128 gives about 0.502, and 510 gives 2.0, which is passed on
    // unclamped. Zero or below is silence.
    return volume <= 0 ? 0.0f : static_cast<float>(volume) / 255.0f;
}

// 127 and 128 are both the centre. 0 gives -1, 64 gives -63/127 (about -0.496), and 255 gives 1.
// Values outside 0-255 are clamped to the ends.
float panFromUnits(int pan) {
    if (pan < 127) {
        return std::max(-1.0f, static_cast<float>(pan - 127) / 127.0f);
    }
    if (pan > 128) {
        return std::min(1.0f, static_cast<float>(pan - 128) / 127.0f);
    }
    return 0.0f;
}

// Callers set non-3D sources relative to the listener with rolloff 0, so this placement changes
// direction only, never loudness.
void applySourcePan(unsigned source, bool stereo, float pan) {
    if (stereo) {
        // Both channels turn towards the side: at -1 both sit hard left, at 1 both hard right.
        const float side = std::fabs(pan);
        // At the centre the two channels sit at the usual ±30°. For example, at |pan| 0.5 the near
        // channel moves to 60° and the far one to 30°, both on the same side. At |pan| 1 both
        // reach 90°.
        const float near = PI / 6.0f + side * (PI / 2.0f - PI / 6.0f);
        const float far = -PI / 6.0f + side * (PI / 2.0f + PI / 6.0f);
        ALfloat angles[2] = {near, far};  // left, right; positive angles are to the left
        // To the right, the left-side angles are mirrored: negated and swapped, so the channel
        // order stays left then right.
        if (pan > 0.0f) {
            angles[0] = -far;
            angles[1] = -near;
        }
        alSourcefv(source, AL_STEREO_ANGLES, angles);
    } else {
        // A point on the unit half circle in front of the listener (OpenAL's forward is -Z). Pan 0
        // gives (0,0,-1) and pan 1 gives (1,0,0). The max() keeps the square root real when |pan|
        // is above 1.
        alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - pan * pan)));
    }
}

// [SECTION] OpenAL errors

namespace {

// Guards the queue below, which the streamer thread and the owner thread can both write.
std::mutex alErrorMutex;
std::vector<std::string> alErrorsFromOtherThreads;
// Set by gxAudioDevice::open(); only this thread empties the queue and logs it.
std::thread::id alOwnerThread;  // the thread that opened the device

// Sends a line to the host's debug log, or to stderr when no host exists.
void logAudioLine(const std::string& line) {
    if (gxHost* host = gxHost::current()) {
        host->debugLog(line.c_str());
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

bool drainALError(const char* what) {
    const ALenum err = alGetError();
    std::vector<std::string> waiting;
    // OpenAL keeps one error state per context, not per thread, so alGetError() must still be read
    // here on every thread.
    const bool owner = std::this_thread::get_id() == alOwnerThread;
    {
        std::lock_guard<std::mutex> lock(alErrorMutex);
        if (err != AL_NO_ERROR) {
            char line[160];
            std::snprintf(line, sizeof line, "audio: %s failed (OpenAL error 0x%x)", what, static_cast<unsigned>(err));
            // Each error is queued first, including the owner's own. On the owner thread it is
            // then logged after any older errors from the streamer, so lines keep their order.
            alErrorsFromOtherThreads.emplace_back(line);
        }
        if (owner) {
            waiting.swap(alErrorsFromOtherThreads);
        }
    }
    for (const std::string& line : waiting) {
        logAudioLine(line);
    }
    return err == AL_NO_ERROR;
}

// [SECTION] Opening and closing

std::unique_ptr<gxAudioDevice> gxAudioDevice::open(gxAudioOutput output) {
    // Recorded before any OpenAL call, so that drainALError() logs from the start on this thread.
    alOwnerThread = std::this_thread::get_id();
    std::unique_ptr<gxAudioDevice> dev(new gxAudioDevice());
    dev->output_ = output;
    bool loopback = output == gxAudioOutput::LOOPBACK;
    ALCdevice* device = nullptr;
    if (!loopback) {
        device = alcOpenDevice(nullptr);
        if (!device) {
            std::fprintf(stderr, "audio: no sound card could be opened; sound is mixed silently\n");
            // A silent fallback: output_ stays DEVICE, so loopback() remains false and the
            // streamer started below does the mixing in real time.
            loopback = true;
            dev->silent_ = true;
        } else {
            const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
            // The device name the header reports for OpenAL Soft's null output; such a device is
            // then counted as silent.
            dev->silent_ = name && std::strcmp(name, "No Output") == 0;
        }
    }
    if (loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            return nullptr;
        }
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        dev->renderSamples_ =
            reinterpret_cast<void (*)(void*, void*, int)>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        // Loopback needs both entry points. If either is missing there is no device to fall back
        // on, and open() returns null.
        device = (openLoopback && dev->renderSamples_) ? openLoopback(nullptr) : nullptr;
        if (!device) {
            return nullptr;
        }
    }
    dev->device_ = device;

    // Requests 992 mono and 64 stereo sources: 1,056 in all, which equals MAX_VOICES plus
    // MUSIC_SOURCES.
    std::vector<ALCint> attrs = {ALC_FREQUENCY,      gxSoundSystem::MIX_RATE,
                                 ALC_MONO_SOURCES,   MAX_VOICES + MUSIC_SOURCES - 64,
                                 ALC_STEREO_SOURCES, 64};
    if (loopback) {
        // Float output with neither HRTF nor limiter: what the mix holds is exactly what comes out.
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                   ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    // A zero ends the attribute list.
    attrs.push_back(0);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    if (!context || !alcMakeContextCurrent(context)) {
        std::fprintf(stderr, "audio: no OpenAL context\n");
        if (context) {
            alcDestroyContext(context);
        }
        // On failure, tear down in reverse order and return null; the destructor then finds only
        // null handles.
        alcCloseDevice(device);
        dev->device_ = nullptr;
        return nullptr;
    }
    dev->context_ = context;

    ALCint mono = 0;
    ALCint stereo = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
    // The sources actually granted, less those kept for music, clamped to 16-1024. For example,
    // 1,056 granted gives 1,024 voices, while 256 granted gives 224.
    dev->maxVoices_ = std::clamp(mono + stereo - MUSIC_SOURCES, 16, MAX_VOICES);
    dev->voices_.reserve(dev->maxVoices_);
    dev->freeVoices_.reserve(dev->maxVoices_);
    // Inverse clamped distance model: distance attenuation starts only beyond each voice's
    // reference distance of 1, set in takeVoice().
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    drainALError("device set-up");
    if (dev->silent_ && loopback) {
        dev->discard_.resize(RENDER_CHUNK * 2);
    }
    // A true LOOPBACK output gets no thread; the caller drives render() through renderLoopback().
    // Both a sound card and the silent fallback get the streamer.
    if (!dev->loopback()) {
        dev->streamer_ = std::thread(&gxAudioDevice::streamerLoop, dev.get());
    }
    return dev;
}

gxAudioDevice::~gxAudioDevice() {
    // The streamer is stopped before any source goes away, so a service or render pass never
    // touches deleted objects.
    stopStreamer_ = true;
    if (streamer_.joinable()) {
        streamer_.join();
    }
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        // Detached before deletion, because a buffer still bound to a source cannot be deleted
        // later.
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    drainALError("closing the voices");
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) {
        alcCloseDevice(alcDev(device_));
    }
}

void gxAudioDevice::render(float* out, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, RENDER_CHUNK);
        serviceMusic();
        renderSamples_(device_, out, n);
        // When mixing into the discard buffer, every step overwrites the same one-step buffer
        // instead of advancing through memory.
        if (out != discard_.data()) {
            out += static_cast<size_t>(n) * 2;
        }
        frames -= n;
    }
}

// [SECTION] Buffers

unsigned gxAudioDevice::createBuffer(const int16_t* samples, int frames, int channels, int rate) {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (!drainALError("alGenBuffers")) {
        return 0;
    }
    const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // Size in bytes: frames × channels × 2. For example, 1,000 stereo frames take 4,000 bytes.
    alBufferData(buffer, format, samples, frames * channels * static_cast<int>(sizeof(int16_t)), rate);
    if (!drainALError("alBufferData")) {
        alDeleteBuffers(1, &buffer);
        drainALError("alDeleteBuffers");
        return 0;
    }
    return buffer;
}

void gxAudioDevice::deleteBuffer(unsigned buffer) {
    if (buffer == 0) {
        return;
    }
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
        Voice& v = voices_[i];
        // Idle voices also keep their last buffer (see startVoice), so every voice is checked, not
        // only busy ones; OpenAL will not delete a buffer that is still attached.
        if (v.buffer == buffer) {
            if (v.busy) {
                releaseVoice(i);
            }
            alSourcei(v.source, AL_BUFFER, 0);
            v.buffer = 0;
        }
    }
    alDeleteBuffers(1, &buffer);
    drainALError("alDeleteBuffers");
}

// [SECTION] Voices

gxAudioDevice::Voice* gxAudioDevice::live(gxVoiceId id) {
    if (id.index < 0 || id.index >= static_cast<int>(voices_.size())) {
        return nullptr;
    }
    Voice& v = voices_[id.index];
    // An id matches only while the voice is busy and its serial is unchanged, so an id taken
    // before releaseVoice() finds nothing.
    return (v.busy && v.serial == id.serial) ? &v : nullptr;
}

// Marks a voice idle: it stops, and every id given out for its last sound goes stale.
void gxAudioDevice::releaseVoice(int index) {
    Voice& v = voices_[index];
    alSourceStop(v.source);
    v.busy = false;
    ++v.serial;
    freeVoices_.push_back(index);
}

// An idle voice: one freed earlier, else one whose sound has ended, else a new source, else the
// oldest of the lowest-priority voices when its priority does not exceed this sound's. -1 if none.
int gxAudioDevice::takeVoice(int priority) {
    // Finished voices are reclaimed lazily: the sweep runs only when the free list is empty.
    if (freeVoices_.empty()) {
        for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
            if (voices_[i].busy) {
                ALint state = AL_STOPPED;
                alGetSourcei(voices_[i].source, AL_SOURCE_STATE, &state);
                if (state != AL_PLAYING && state != AL_PAUSED) {
                    releaseVoice(i);
                }
            }
        }
    }
    if (freeVoices_.empty() && static_cast<int>(voices_.size()) < maxVoices_) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (drainALError("alGenSources")) {
            alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
            voices_.push_back(Voice{});
            voices_.back().source = source;
            return static_cast<int>(voices_.size()) - 1;
        }
        // When the device refuses a new source, the cap drops to the current count, so later calls
        // go straight to stealing a voice.
        maxVoices_ = static_cast<int>(voices_.size());
    }
    if (freeVoices_.empty()) {
        int victim = -1;
        for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
            const Voice& v = voices_[i];
            // Steals the lowest priority first, and the earliest started among equals. For
            // example, with priorities 5, 2 (started 7) and 2 (started 3), a request of priority 3
            // takes the voice started 3. A request of priority 1 gets -1.
            if (v.priority <= priority &&
                (victim < 0 || v.priority < voices_[victim].priority ||
                 (v.priority == voices_[victim].priority && v.started < voices_[victim].started))) {
                victim = i;
            }
        }
        if (victim < 0) {
            return -1;
        }
        releaseVoice(victim);
    }
    const int index = freeVoices_.back();
    freeVoices_.pop_back();
    return index;
}

gxVoiceId gxAudioDevice::startVoice(const gxVoiceStart& s) {
    const int index = takeVoice(s.defaults.priority);
    if (index < 0) {
        return {};
    }
    Voice& v = voices_[index];
    const ALuint src = v.source;
    // Rebinding happens only when the buffer differs, so replaying the same sound on its old voice
    // skips the alSourcei call.
    if (v.buffer != s.buffer) {
        // OpenAL allocates a queue entry when a source changes buffer, so a voice keeps its buffer
        // while idle: replaying the same sound on it allocates nothing.
        alSourcei(src, AL_BUFFER, static_cast<ALint>(s.buffer));
        v.buffer = s.buffer;
    }
    v.busy = true;
    v.rate = s.rate;
    v.priority = s.defaults.priority;
    // The counter orders starts for the oldest-first rule when a voice is stolen.
    v.started = ++startCounter_;
    v.stereo = s.stereo;
    v.is3D = s.is3D;
    alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcef(src, AL_PITCH,
              s.defaults.frequency > 0 ? static_cast<float>(s.defaults.frequency) / static_cast<float>(s.rate) : 1.0f);
    alSourcef(src, AL_GAIN, gainFromUnits(s.defaults.volume));
    if (s.is3D) {
        // 3D voices sit in world space with the shared rolloff. Other voices follow the listener,
        // never fade with distance, and have zero velocity so that Doppler never shifts them.
        alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(src, AL_ROLLOFF_FACTOR, rolloff_);
        setVector(src, AL_POSITION, s.position);
        setVector(src, AL_VELOCITY, s.velocity);
    } else {
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(src, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        applySourcePan(src, s.stereo, panFromUnits(s.defaults.pan));
    }
    alSourcePlay(src);
    if (!drainALError("starting a voice")) {
        // A voice that failed to start goes back to the free list, and the caller gets index -1.
        releaseVoice(index);
        return {};
    }
    return {index, v.serial};
}

void gxAudioDevice::stopVoice(gxVoiceId id) {
    if (live(id)) {
        releaseVoice(id.index);
    }
}

void gxAudioDevice::pauseVoice(gxVoiceId id, bool paused) {
    Voice* v = live(id);
    if (!v) {
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A pause changes only a playing source, and a resume only a paused one, so resuming a voice
    // that has ended does not start it again.
    if (paused && state == AL_PLAYING) {
        alSourcePause(v->source);
    } else if (!paused && state == AL_PAUSED) {
        alSourcePlay(v->source);
    }
}

void gxAudioDevice::voiceFrequency(gxVoiceId id, int hertz) {
    // The pitch is taken relative to the buffer's rate stored at start; a rate of zero or below is
    // ignored.
    if (Voice* v = live(id); v && hertz > 0) {
        alSourcef(v->source, AL_PITCH, static_cast<float>(hertz) / static_cast<float>(v->rate));
    }
}

void gxAudioDevice::voiceVolume(gxVoiceId id, int volume) {
    if (Voice* v = live(id)) {
        alSourcef(v->source, AL_GAIN, gainFromUnits(volume));
    }
}

void gxAudioDevice::voicePan(gxVoiceId id, int pan) {
    // Panning applies only to non-3D voices, and voice3D() only to 3D ones; each ignores the other
    // kind.
    if (Voice* v = live(id); v && !v->is3D) {
        applySourcePan(v->source, v->stereo, panFromUnits(pan));
    }
}

void gxAudioDevice::voice3D(gxVoiceId id, const gxSoundVec& position, const gxSoundVec& velocity) {
    if (Voice* v = live(id); v && v->is3D) {
        setVector(v->source, AL_POSITION, position);
        setVector(v->source, AL_VELOCITY, velocity);
    }
}

bool gxAudioDevice::voicePlaying(gxVoiceId id) {
    Voice* v = live(id);
    if (!v) {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A paused voice counts as playing, so takeVoice() does not reclaim it.
    return state == AL_PLAYING || state == AL_PAUSED;
}

// [SECTION] 3D

void gxAudioDevice::set3DFactors(float rolloff, float doppler, float distance) {
    // A negative rolloff or Doppler factor, or a distance that is not positive, leaves the earlier
    // setting in place.
    if (rolloff >= 0.0f) {
        rolloff_ = rolloff;
        for (const Voice& v : voices_) {
            if (v.is3D) {
                // Idle 3D voices are updated as well; startVoice() sets rolloff_ again in any
                // case.
                alSourcef(v.source, AL_ROLLOFF_FACTOR, rolloff_);
            }
        }
    }
    if (doppler >= 0.0f) {
        alDopplerFactor(doppler);
    }
    if (distance > 0.0f) {
        // The distance factor scales the speed of sound into world units: a distance of 100 gives
        // 34,330 units per second.
        alSpeedOfSound(SPEED_OF_SOUND * distance);
    }
    drainALError("3D factors");
}

void gxAudioDevice::setListener(const gxSoundVec& position, const gxSoundVec& velocity, const gxSoundVec& forward,
                                const gxSoundVec& up) {
    // Every vector is flipped on Z, including both orientation vectors, as setVector() does for
    // sources.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, -velocity.z);
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    drainALError("the listener");
}

// [SECTION] Music sources and the streamer

unsigned gxAudioDevice::createSource() {
    ALuint source = 0;
    alGenSources(1, &source);
    if (!drainALError("alGenSources")) {
        return 0;
    }
    // Music sources are outside the voice pool and sit on the listener with no distance
    // attenuation.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    return source;
}

void gxAudioDevice::deleteSource(unsigned source) {
    ALuint s = source;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
    drainALError("deleting a music source");
}

void gxAudioDevice::addMusic(gxMusicChannel* music) {
    std::lock_guard<std::mutex> lock(musicMutex_);
    music_.push_back(music);
}

void gxAudioDevice::removeMusic(gxMusicChannel* music) {
    std::lock_guard<std::mutex> lock(musicMutex_);
    // Holding the lock means removal waits for any service pass in progress, so the caller can
    // destroy the channel afterwards.
    music_.erase(std::remove(music_.begin(), music_.end(), music), music_.end());
}

void gxAudioDevice::serviceMusic() {
    // The lock is held for the whole pass, which makes music_ and each channel stable while
    // service() runs.
    std::lock_guard<std::mutex> lock(musicMutex_);
    if (music_.empty()) {
        return;
    }
    const int64_t start = threadCpuNanos();
    for (gxMusicChannel* m : music_) {
        m->service();
    }
    streamingNanos_ += threadCpuNanos() - start;
}

// Keeps music queued every 10 ms. With the silent output it also mixes in real time, so that sounds
// end and music advances as they would on a sound card.
void gxAudioDevice::streamerLoop() {
    using Clock = std::chrono::steady_clock;
    auto mixedUntil = Clock::now();
    while (!stopStreamer_) {
        if (silent_ && renderSamples_) {
            const auto now = Clock::now();
            // Frames owed since the last mix. For example, 10 ms of wall time gives 441 frames.
            auto due = std::chrono::duration_cast<std::chrono::microseconds>(now - mixedUntil).count() *
                       gxSoundSystem::MIX_RATE / 1000000;
            // After a stall longer than one second, mix one second and move the clock so that it
            // ends at now.
            if (due > gxSoundSystem::MIX_RATE) {  // after a stall, skip rather than catch up
                due = gxSoundSystem::MIX_RATE;
                mixedUntil = now - std::chrono::seconds(1);
            }
            if (due > 0) {
                render(discard_.data(), static_cast<int>(due));
                // The clock advances by the frames mixed, converted back to time. Truncating the
                // conversion leaves any leftover time for the next pass.
                mixedUntil += std::chrono::microseconds(due * 1000000 / gxSoundSystem::MIX_RATE);
            }
        } else {
            // A sound card mixes on its own, so only the music queues need refilling here; the
            // silent branch services music inside render().
            serviceMusic();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
