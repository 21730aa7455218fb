// gxSoundChannel: the one interface behind everything that plays (sound channels from the recycling
// pool, streamed music, songs, CD audio). Channel objects belong to the sound system and live until
// it is destroyed; a program refers to them through 32-bit handles (gxSoundSystem::channelHandle).
#pragma once

struct gxSoundVec {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class gxSoundChannel {
public:
    virtual ~gxSoundChannel() = default;
    virtual void stop() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setPitch(int hertz) = 0;      // playback rate in Hz
    virtual void setVolume(float volume) = 0;  // 1.0 = full, not clamped
    virtual void setPan(float pan) = 0;        // -1 left ... 1 right
    virtual void set3DAttributes(const gxSoundVec& position, const gxSoundVec& velocity) = 0;
    virtual bool playing() = 0;  // also true while paused
    virtual void replay() {}     // music channels only

    int handle() const { return handle_; }

private:
    friend class gxSoundSystem;
    int handle_ = 0;  // set once by the sound system when the channel joins its list
};
