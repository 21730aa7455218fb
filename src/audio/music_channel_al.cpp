// Music channels: a decoder streamed through a small queue of OpenAL buffers on the channel's own
// source. Streams and songs play once; replay starts again from the beginning on the same channel.
#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>

#include "audio/sound_system_local.h"

// Returns null when the device gives no source or OpenAL cannot make the buffers. Otherwise every
// buffer starts idle, playback starts under the lock, and the channel is handed to the device only
// once it is started.
std::unique_ptr<gxMusicChannel> gxMusicChannel::create(gxAudioDevice* device, std::unique_ptr<gxMusicDecoder> decoder,
                                                       bool song) {
    const unsigned source = device->createSource();
    if (source == 0) {
        return nullptr;
    }
    std::unique_ptr<gxMusicChannel> ch(new gxMusicChannel());
    ch->device_ = device;
    ch->decoder_ = std::move(decoder);
    ch->song_ = song;
    ch->source_ = source;
    alGenBuffers(BUFFER_COUNT, ch->buffers_);
    if (!drainALError("alGenBuffers")) {
        device->deleteSource(source);
        // With source_ at 0 the destructor returns at once, so it neither deletes the source a
        // second time nor removes music that was never added.
        ch->source_ = 0;
        return nullptr;
    }
    ch->idle_.assign(ch->buffers_, ch->buffers_ + BUFFER_COUNT);
    // Room for BUFFER_FRAMES frames of two 16-bit samples, the most a frame holds when fillLocked
    // treats two channels as stereo.
    ch->scratch_.resize(static_cast<size_t>(BUFFER_FRAMES) * 2);
    {
        std::lock_guard<std::mutex> lock(ch->mutex_);
        ch->startLocked();
    }
    device->addMusic(ch.get());
    return ch;
}

gxMusicChannel::~gxMusicChannel() {
    if (source_ == 0) {
        return;
    }
    device_->removeMusic(this);
    std::lock_guard<std::mutex> lock(mutex_);
    stopLocked();
    device_->deleteSource(source_);
    // stopLocked has already detached every buffer from the source; OpenAL refuses to delete
    // buffers that are still queued.
    alDeleteBuffers(BUFFER_COUNT, buffers_);
    drainALError("closing a music channel");
}

// Rewinds the decoder, fills the queue and plays. A stream starts on a fresh channel with its own
// rate, full volume and centre pan; a song keeps its volume.
void gxMusicChannel::startLocked() {
    // Stopping first puts every buffer back in idle_, so the queue refills from the rewound start.
    stopLocked();
    decoder_->rewind();
    decoderDone_ = false;
    framesPlayed_ = 0;
    if (!song_) {
        volume_ = 255;
        alSourcef(source_, AL_PITCH, 1.0f);
        applySourcePan(source_, decoder_->channels() == 2, 0.0f);
    }
    alSourcef(source_, AL_GAIN, gainFromUnits(volume_));
    // If the decoder yields nothing, active_ stays false and playing() reports false at once.
    if (queueIdleLocked() > 0) {
        alSourcePlay(source_);
        active_ = true;
    }
    drainALError("starting music");
}

void gxMusicChannel::stopLocked() {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);  // unqueues every buffer
    idle_.assign(buffers_, buffers_ + BUFFER_COUNT);
    active_ = false;
    paused_ = false;
    drainALError("stopping music");
}

bool gxMusicChannel::fillLocked(unsigned buffer) {
    const int channels = decoder_->channels();
    const int n = decoder_->read(scratch_.data(), BUFFER_FRAMES);
    // A short read is the decoder's last. Its frames are still queued, but queueIdleLocked asks
    // for no more.
    if (n < BUFFER_FRAMES) {
        decoderDone_ = true;
    }
    if (n <= 0) {
        return false;
    }
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch_.data(),
                 n * channels * static_cast<int>(sizeof(int16_t)), decoder_->rate());
    // Kept per buffer so that service and playedSeconds can add up what each buffer held.
    bufferFrames_[bufferIndex(buffer)] = n;
    return true;
}

int gxMusicChannel::queueIdleLocked() {
    int queued = 0;
    // Takes from the back of idle_. A buffer leaves idle_ only after it has been filled, so a
    // failed fill leaves it idle.
    while (!idle_.empty() && !decoderDone_) {
        const ALuint b = idle_.back();
        if (!fillLocked(b)) {
            break;
        }
        idle_.pop_back();
        alSourceQueueBuffers(source_, 1, &b);
        ++queued;
    }
    return queued;
}

int gxMusicChannel::bufferIndex(unsigned buffer) const {
    for (int i = 0; i < BUFFER_COUNT; ++i) {
        if (buffers_[i] == buffer) {
            return i;
        }
    }
    return 0;
}

void gxMusicChannel::service() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!active_) {
        return;
    }
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Each finished buffer goes back to idle_ and adds its frames to framesPlayed_, so the count
    // grows by whole buffers heard.
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        idle_.push_back(b);
        framesPlayed_ += bufferFrames_[bufferIndex(b)];
    }
    queueIdleLocked();
    ALint queued = 0;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // Nothing queued after the refill means the decoder is done and every buffer has been heard.
    if (queued == 0) {
        active_ = false;  // played to the end
    } else if (state == AL_STOPPED && !paused_) {
        alSourcePlay(source_);  // the queue ran dry before it was refilled
    }
    drainALError("streaming music");
}

void gxMusicChannel::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopLocked();
}

void gxMusicChannel::replay() {
    std::lock_guard<std::mutex> lock(mutex_);
    startLocked();
}

void gxMusicChannel::setPaused(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!active_ || paused == paused_) {
        return;
    }
    paused_ = paused;
    if (paused) {
        alSourcePause(source_);
    } else {
        alSourcePlay(source_);
    }
}

bool gxMusicChannel::playing() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The check runs only once the decoder is done and the channel is not paused. processed ==
    // queued means the whole queue has been heard.
    if (active_ && decoderDone_ && !paused_) {
        // The last buffer may have finished since the streamer looked.
        ALint state = AL_PLAYING;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            ALint processed = 0;
            ALint queued = 0;
            alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
            alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
            if (processed == queued) {
                active_ = false;
            }
        }
    }
    return active_;
}

void gxMusicChannel::setPitch(int hertz) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!song_ && active_ && hertz > 0) {
        // Pitch is the ratio of the requested rate to the decoder's rate: 22050 Hz on a 44100 Hz
        // stream plays at 0.5.
        alSourcef(source_, AL_PITCH, static_cast<float>(hertz) / static_cast<float>(decoder_->rate()));
    }
}

void gxMusicChannel::setVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A song takes a new volume even while stopped, and startLocked keeps that volume for it.
    if (song_ || active_) {
        volume_ = soundVolumeUnits(volume);
        alSourcef(source_, AL_GAIN, gainFromUnits(volume_));
    }
}

void gxMusicChannel::setPan(float pan) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!song_ && active_) {
        applySourcePan(source_, decoder_->channels() == 2, panFromUnits(soundPanUnits(pan)));
    }
}

double gxMusicChannel::playedSeconds() {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t frames = framesPlayed_;
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // framesPlayed_ covers the buffers already unqueued, and the offset adds the position within
    // the current one. For example, two unqueued buffers of 4096 frames plus an offset of 1000 at
    // 44100 Hz give 9192 / 44100, about 0.208 s.
    if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint offset = 0;  // from the start of the first buffer still queued
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        frames += offset;
    } else if (state == AL_STOPPED) {
        // Played to the end: every buffer still queued was heard.
        for (int i = 0; i < BUFFER_COUNT; ++i) {
            // A buffer not in idle_ is still queued on the source.
            if (std::find(idle_.begin(), idle_.end(), buffers_[i]) == idle_.end()) {
                frames += bufferFrames_[i];
            }
        }
    }
    drainALError("reading a music position");
    return static_cast<double>(frames) / static_cast<double>(decoder_->rate());
}
