// Private to src/audio: the output device and its voices (sound_system_al.cpp), the channel kinds,
// the music decoders (music_decoder_*.cpp) and the sample loader. OpenAL names appear here as plain
// unsigned integers so that only the *_al.cpp files include OpenAL's headers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_channel.h"
#include "audio/sound_system.h"

// [SECTION] Unit mapping shared by the channel kinds
float gainFromUnits(int volume);  // 0-255 -> gain (negative -> 0; above 1 is left to the device)
float panFromUnits(int pan);      // 0-255 -> -1 ... 1, with 127 and 128 both the centre
// Places a non-3D source: mono sources on the half circle in front of the listener, stereo sources by
// turning their two channels towards one side (sound_system_al.cpp).
void applySourcePan(unsigned source, bool stereo, float pan);

// [SECTION] OpenAL errors (sound_system_al.cpp)
// Takes OpenAL's pending error; true when there was none. An error is logged through the debugger
// as "audio: <what> failed (OpenAL error 0x...)". Errors taken on another thread (the music
// streamer) wait and are logged by the next call on the thread that opened the device.
bool drainALError(const char* what);

// [SECTION] Decoded samples (sample_loader_sndfile.cpp)
struct gxPcmData {
    std::vector<int16_t> samples;  // interleaved
    int channels = 0;              // 1 or 2
    int rate = 0;
    int frames = 0;
};
// Decodes a whole file (WAV, Ogg Vorbis, FLAC, MP3 and the other formats of libsndfile); more than
// two channels, or any channels with forceMono, are mixed down to mono. False when it cannot.
bool loadSampleFile(const char* path, bool forceMono, gxPcmData* out);

// [SECTION] Music decoders
class gxMusicDecoder {
public:
    virtual ~gxMusicDecoder() = default;
    virtual int channels() const = 0;  // 1 or 2
    virtual int rate() const = 0;
    // Fills up to frames interleaved frames; fewer only at the end of the music (0 once it ended).
    virtual int read(int16_t* out, int frames) = 0;
    virtual void rewind() = 0;  // back to the start
};
std::unique_ptr<gxMusicDecoder> openStreamDecoder(const char* path);  // libsndfile; null on failure
std::unique_ptr<gxMusicDecoder> openModuleDecoder(const char* path);  // libxmp; null when not a module
// The first audio stream of any file FFmpeg reads (WMA/ASF, AAC, movies); null when it has none.
std::unique_ptr<gxMusicDecoder> openMediaDecoder(const char* path);
bool isMidiFile(const char* path);
// MIDI songs share one synthesizer with a General MIDI soundfont, loaded at the first MIDI song.
// Null when FluidSynth or the soundfont is missing.
gxMidiSynth* createMidiSynth();
void destroyMidiSynth(gxMidiSynth* synth);
std::unique_ptr<gxMusicDecoder> openMidiDecoder(const char* path, gxMidiSynth* synth);

// [SECTION] Output device and voices (sound_system_al.cpp)
struct gxVoiceId {
    int index = -1;
    uint32_t serial = 0;
};

struct gxVoiceStart {
    unsigned buffer = 0;
    int rate = 44100;
    bool stereo = false;
    bool is3D = false;
    bool loop = false;
    gxSoundSample::Defaults defaults;
    gxSoundVec position;
    gxSoundVec velocity;
};

class gxMusicChannel;

class gxAudioDevice {
public:
    // Null when neither the output nor its silent fallback can be opened.
    static std::unique_ptr<gxAudioDevice> open(gxAudioOutput output);
    ~gxAudioDevice();

    bool loopback() const { return output_ == gxAudioOutput::LOOPBACK; }
    bool silent() const { return silent_; }
    void render(float* out, int frames);  // loopback: services music, then mixes

    // Buffers: 16-bit interleaved PCM. 0 when the device refuses it.
    unsigned createBuffer(const int16_t* samples, int frames, int channels, int rate);
    void deleteBuffer(unsigned buffer);  // first stops and detaches every voice using it

    // Voices: the pooled sources sound channels play on. A voice id goes stale once the voice
    // ends and is handed to another sound; every call with a stale id does nothing.
    gxVoiceId startVoice(const gxVoiceStart& start);  // index -1 when no voice can be had
    void stopVoice(gxVoiceId id);
    void pauseVoice(gxVoiceId id, bool paused);
    void voiceFrequency(gxVoiceId id, int hertz);
    void voiceVolume(gxVoiceId id, int volume);
    void voicePan(gxVoiceId id, int pan);
    void voice3D(gxVoiceId id, const gxSoundVec& position, const gxSoundVec& velocity);
    bool voicePlaying(gxVoiceId id);
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // Music sources (not pooled) and the streamer.
    unsigned createSource();  // 0 when none is left
    void deleteSource(unsigned source);
    void addMusic(gxMusicChannel* music);  // serviced by the streamer from now on
    void removeMusic(gxMusicChannel* music);

    void set3DFactors(float rolloff, float doppler, float distance);
    void setListener(const gxSoundVec& position, const gxSoundVec& velocity, const gxSoundVec& forward,
                     const gxSoundVec& up);

    // Thread CPU seconds spent servicing music so far (streamer and loopback rendering).
    double streamingCpuSeconds() const { return streamingNanos_.load() * 1e-9; }

private:
    struct Voice {
        unsigned source = 0;
        unsigned buffer = 0;
        uint32_t serial = 1;
        int rate = 44100;
        int priority = 0;
        uint64_t started = 0;
        bool stereo = false;
        bool is3D = false;
        bool busy = false;
    };

    gxAudioDevice() = default;
    Voice* live(gxVoiceId id);
    int takeVoice(int priority);
    void releaseVoice(int index);
    void applyPan(const Voice& v, int pan);
    void serviceMusic();
    void streamerLoop();

    gxAudioOutput output_ = gxAudioOutput::DEVICE;
    bool silent_ = false;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    void (*renderSamples_)(void*, void*, int) = nullptr;
    int maxVoices_ = 0;
    std::vector<Voice> voices_;
    std::vector<int> freeVoices_;  // voices known to be idle, most recently freed last
    std::vector<int> busyVoices_;
    uint64_t startCounter_ = 0;
    float rolloff_ = 1.0f;

    std::mutex musicMutex_;  // guards music_ against the streamer
    std::vector<gxMusicChannel*> music_;
    std::thread streamer_;
    std::atomic<bool> stopStreamer_{false};
    std::atomic<int64_t> streamingNanos_{0};
    std::vector<float> discard_;  // silent output: the mix nobody hears
};

// [SECTION] Channel kinds
// A channel from the recycling pool: plays one sound at a time on a device voice.
class gxPooledChannel final : public gxSoundChannel {
public:
    explicit gxPooledChannel(gxAudioDevice* device) : device_(device) {}
    void assign(gxVoiceId voice) { voice_ = voice; }
    void stop() override { device_->stopVoice(voice_); }
    void setPaused(bool paused) override { device_->pauseVoice(voice_, paused); }
    void setPitch(int hertz) override { device_->voiceFrequency(voice_, hertz); }
    void setVolume(float volume) override { device_->voiceVolume(voice_, soundVolumeUnits(volume)); }
    void setPan(float pan) override { device_->voicePan(voice_, soundPanUnits(pan)); }
    void set3DAttributes(const gxSoundVec& p, const gxSoundVec& v) override { device_->voice3D(voice_, p, v); }
    bool playing() override { return device_->voicePlaying(voice_); }

private:
    gxAudioDevice* device_;
    gxVoiceId voice_;
};

// Music played once from a decoder through a queue of buffers on its own source (music_channel_al.cpp).
// The streamer thread refills the queue; every operation takes the channel's lock.
class gxMusicChannel : public gxSoundChannel {
public:
    // Null when the device has no source left. The channel starts playing.
    static std::unique_ptr<gxMusicChannel> create(gxAudioDevice* device, std::unique_ptr<gxMusicDecoder> decoder,
                                                  bool song);
    ~gxMusicChannel() override;
    void stop() override;
    void setPaused(bool paused) override;
    void setPitch(int hertz) override;
    void setVolume(float volume) override;
    void setPan(float pan) override;
    void set3DAttributes(const gxSoundVec&, const gxSoundVec&) override {}
    bool playing() override;
    void replay() override;
    void service();  // streamer: unqueue played buffers, decode and queue more, notice the end
    // Seconds heard since the last start: the frames of the buffers played so far and the position in
    // the one playing.
    double playedSeconds();

    static constexpr int BUFFER_COUNT = 4;
    static constexpr int BUFFER_FRAMES = 4096;

private:
    gxMusicChannel() = default;
    void startLocked();
    void stopLocked();
    bool fillLocked(unsigned buffer);
    int queueIdleLocked();  // fills and queues idle buffers while the decoder has data; how many it queued
    int bufferIndex(unsigned buffer) const;  // the place of one of buffers_ in the array

    std::mutex mutex_;
    gxAudioDevice* device_ = nullptr;
    std::unique_ptr<gxMusicDecoder> decoder_;
    bool song_ = false;  // songs take no pitch or pan, and keep their volume across plays
    unsigned source_ = 0;
    unsigned buffers_[BUFFER_COUNT] = {};
    std::vector<unsigned> idle_;  // buffers not queued
    std::vector<int16_t> scratch_;
    bool active_ = false;  // playing or paused, until stopped or the music ended
    bool paused_ = false;
    bool decoderDone_ = false;
    int volume_ = 255;
    int bufferFrames_[BUFFER_COUNT] = {};  // frames held by each of buffers_
    int64_t framesPlayed_ = 0;             // frames of the buffers taken off the queue as played
};

// The CD channel: there is no drive on this platform, so a track never sounds. The object keeps the
// requested state and answers as the drive's channel does: it always reports playing.
class gxCDChannel final : public gxSoundChannel {
public:
    void stop() override { track_ = 0; }
    void setPaused(bool paused) override { paused_ = paused; }
    void setPitch(int) override {}
    void setVolume(float volume) override { volume_ = soundVolumeUnits(volume); }
    void setPan(float) override {}
    void set3DAttributes(const gxSoundVec&, const gxSoundVec&) override {}
    bool playing() override { return true; }
    void play(int track, int playMode) {
        track_ = track;
        playMode_ = playMode;
        paused_ = false;
    }
    int track() const { return track_; }
    int playMode() const { return playMode_; }  // 0 continuous, 1 once, 2 looped

private:
    int track_ = 0;
    int playMode_ = 1;
    int volume_ = 255;
    bool paused_ = false;
};
