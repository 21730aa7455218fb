// gxSoundSample: a sound decoded into memory with its playback defaults (frequency, volume, pan,
// priority in the audio library's units), applied at the next play. Owned by the sound system.
#pragma once

#include "audio/sound_channel.h"

class gxSoundSystem;

class gxSoundSample {
public:
    // Units: frequency in Hz, volume 0-255, pan 0-255 (127 and 128 are the centre), priority 0-255.
    struct Defaults {
        int frequency = 44100;
        int volume = 255;
        int pan = 128;
        int priority = 128;
    };

    void setLoop();                // loops every later play; there is no way back
    void setPitch(int hertz);      // default frequency, applied at the next play
    void setVolume(float volume);  // default volume = volume x 255, truncated, not clamped
    void setPan(float pan);        // default pan = (pan + 1) x 127.5, truncated, not clamped
    // Starts the sound on a channel from the pool; null when no voice is left for it.
    gxSoundChannel* play();
    // Starts the sound at a world position (a 3D sound plays at a place even through play()).
    gxSoundChannel* play3D(const gxSoundVec& position, const gxSoundVec& velocity);

    const Defaults& defaults() const { return defaults_; }
    bool looping() const { return loop_; }
    bool is3D() const { return is3D_; }
    int rate() const { return rate_; }          // the decoded data's own rate
    int channels() const { return channels_; }  // 1 or 2 (3D sounds are always 1)
    int frames() const { return frames_; }
    int handle() const { return handle_; }

private:
    friend class gxSoundSystem;
    gxSoundSample() = default;
    gxSoundChannel* start(bool at3D, const gxSoundVec& position, const gxSoundVec& velocity);

    gxSoundSystem* system_ = nullptr;
    bool defaultsApplied_ = true;  // false after any setter, true again once a play used them
    Defaults defaults_;            // as set by the program
    Defaults applied_;             // what plays use
    unsigned buffer_ = 0;          // the device's buffer name
    int rate_ = 44100;
    int channels_ = 1;
    int frames_ = 0;
    bool loop_ = false;
    bool is3D_ = false;
    int handle_ = 0;
};

// The audio library's unit conversions (truncating toward zero, saturating at the int range).
int soundVolumeUnits(float volume);  // volume x 255
int soundPanUnits(float pan);        // (pan + 1) x 127.5
