// gxSoundSystem: the audio system (at most one, opened by the host): the output device, the loaded
// sounds, the recycling pool of sound channels, the music cache, the CD channel and the 3D listener.
// Every object a program sees is reached through a 32-bit handle checked against its live table.
//
// Output is OpenAL Soft at 44,100 Hz. Behaviour on this platform:
// - No sound card: OpenAL Soft's default device fails to open, and the backend it chose cannot fall
//   back by itself; the system then opens OpenAL Soft's loopback device and mixes it in real time on
//   its streamer thread, discarding the result. Programs run unchanged, silently (silentOutput()).
//   OpenAL Soft's own null output (ALSOFT_DRIVERS=null, as the tests run) also counts as silent.
// - Volumes: volume x 255 is passed on unclamped; a gain above 1 plays at full volume (OpenAL Soft
//   clamps a source's gain to its maximum of 1, as a 0-255 volume range tops out at 255), so loud sounds
//   never clip the mix; a negative volume is silence.
// - Frequencies of 0 or below are ignored (the channel keeps its rate).
// - Music: Ogg Vorbis, WAV, MP3, FLAC and the other formats of libsndfile stream; songs are tracker
//   modules (.mod, .xm, .s3m, .it and everything else libxmp reads) and MIDI files (FluidSynth with
//   Debian's General MIDI soundfont; one MIDI song sounds at a time). Music that none of these reads
//   (WMA/ASF, AAC, MP4) plays the first audio stream FFmpeg finds in it; raw streams do not open.
//   Streams and songs play once; a song ends where it would start over.
// - Movies: the display's movies play their first audio stream through playSoundTrack(), installed
//   as the host's sound track opener while the system exists.
// - CD audio: there is no drive. The CD channel exists, keeps the requested track and mode, always
//   reports playing, and no track ever sounds.
//
// The 3D scene places sounds through this header: current(), findSound(), gxSoundSample::play3D(),
// gxSoundChannel::set3DAttributes(), channelHandle(), set3DFactors() and setListener().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_channel.h"
#include "audio/sound_sample.h"
#include "host/sound_track.h"
#include "langrt/handle_pool.h"

class gxAudioDevice;
class gxMidiSynth;
class gxCDChannel;

enum class gxAudioOutput {
    DEVICE,    // the default sound card, or silent real-time output when there is none
    LOOPBACK,  // nothing plays by itself: renderLoopback() mixes on demand (tests, offline rendering)
};

class gxSoundSystem {
public:
    static constexpr int MIX_RATE = 44100;
    static constexpr int INITIAL_POOL_SLOTS = 4096;

    // Opens the output and makes the system; null when the output cannot be opened at all or a
    // system exists already (the program then has no sound system).
    static gxSoundSystem* create(gxAudioOutput output);
    static void destroy(gxSoundSystem* system);
    // The live system or null (used by the 3D scene's listener and emitters).
    static gxSoundSystem* current();
    // The output gxOpenAudio uses; DEVICE unless a test asked for LOOPBACK.
    static void setHostOutput(gxAudioOutput output);
    static gxAudioOutput hostOutput();

    // [SECTION] Sounds
    gxSoundSample* loadSound(const char* file, bool is3D);  // null when the file cannot be decoded
    bool verifySound(const gxSoundSample* sound) const;
    void freeSound(gxSoundSample* sound);               // stops its channels; unknown ignored
    int soundHandle(const gxSoundSample* sound) const;  // 0 for null
    gxSoundSample* findSound(int handle) const;         // null for 0, unknown or freed handles
    gxSoundSample& requireSound(int handle) const;      // raises "Sound does not exist" instead

    // [SECTION] Music and CD
    // Lower-cased name: a cached name restarts its channel; names holding ".raw", ".wav", ".mp2",
    // ".mp3", ".ogg", ".wma" or ".asf" stream from disk; other names are songs (tracker modules,
    // MIDI). Null when the file cannot be opened.
    gxSoundChannel* playMusic(const char* file);
    // Stops the CD channel, sets its play mode (2 looped, 3 continuous, else once), plays the track.
    gxSoundChannel* playCDTrack(int track, int mode);
    // The first audio stream of a media file, playing once from now on a channel of its own that no
    // program sees. Null when the file has no stream that can be played. A track outliving the system
    // falls silent and reports not playing.
    std::unique_ptr<gxSoundTrack> playSoundTrack(const std::string& file);

    // [SECTION] Channels
    int channelHandle(const gxSoundChannel* channel) const;  // 0 for null
    gxSoundChannel* findChannel(int handle) const;           // null for 0 or any unknown handle
    int poolSize() const { return static_cast<int>(pool_.size()); }
    int channelObjectCount() const { return static_cast<int>(channels_.size()); }
    int voiceCount() const;  // device voices made so far (at most 1,024 sounds play at once)

    // [SECTION] 3D sound (left-handed world: +X right, +Y up, +Z forward)
    // Rolloff scales the attenuation with distance, doppler scales the Doppler shift, distance is
    // the number of world units per metre (for the speed of sound).
    void set3DFactors(float rolloff, float doppler, float distance);
    // The listener's world position, velocity (units per second) and unit forward and up vectors.
    void setListener(const gxSoundVec& position, const gxSoundVec& velocity, const gxSoundVec& forward,
                     const gxSoundVec& up);

    // [SECTION] Output
    bool silentOutput() const;  // true when no sound card was found and the mix is discarded
    // LOOPBACK only: services the music streams and mixes frames of interleaved stereo float.
    bool renderLoopback(float* out, int frames);
    // Thread CPU seconds spent so far decoding and queueing music (streamer and loopback mixing).
    double streamingCpuSeconds() const;

private:
    friend class gxSoundSample;
    explicit gxSoundSystem(std::unique_ptr<gxAudioDevice> device);
    ~gxSoundSystem();
    gxSoundChannel* takePoolChannel();
    void addChannel(std::unique_ptr<gxSoundChannel> channel);
    gxMidiSynth* midiSynth();

    class Track;

    std::unique_ptr<gxAudioDevice> device_;
    HandlePool<gxSoundSample> sounds_{HANDLE_SOUND};
    std::vector<gxSoundChannel*> pool_;  // sound channels, null when empty
    int poolPosition_ = 0;
    std::vector<std::unique_ptr<gxSoundChannel>> channels_;  // every channel object, in order made
    std::map<std::string, gxSoundChannel*> musicCache_;      // lower-case name -> music channel
    gxCDChannel* cd_ = nullptr;
    gxMidiSynth* midi_ = nullptr;  // made at the first MIDI song
    bool midiTried_ = false;
    std::vector<Track*> tracks_;  // sound tracks handed out and still alive
    uint32_t serial_ = 0;         // tells handles of earlier systems apart
};
