// Decoding sound files into memory and streaming them from disk, both through libsndfile.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>

#include "audio/sound_system_local.h"

namespace {

// Reads frames of the file's own layout and writes them as 1 or 2 channels: more than two channels,
// or any with forceMono, are averaged to one.
class SndfileReader {
public:
    ~SndfileReader() {
        if (file_) {
            sf_close(file_);
        }
    }
    bool open(const char* path, bool forceMono) {
        SF_INFO info{};
        file_ = sf_open(path, SFM_READ, &info);
        // A file libsndfile cannot open, or one reporting no channels or no rate, fails; a file
        // that opened but was refused is closed by the destructor.
        if (!file_ || info.channels < 1 || info.samplerate < 1) {
            return false;
        }
        // Floating-point sources (Ogg Vorbis, MP3) are scaled so that full scale never wraps.
        sf_command(file_, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        sourceChannels_ = info.channels;
        // loadSound passes its is3D flag as forceMono, so every 3D sound is decoded to one
        // channel.
        channels_ = (forceMono || info.channels > 2) ? 1 : info.channels;
        rate_ = info.samplerate;
        return true;
    }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    void rewind() { sf_seek(file_, 0, SEEK_SET); }

    int read(int16_t* out, int frames) {
        // Same layout: libsndfile writes straight into out.
        if (sourceChannels_ == channels_) {
            return static_cast<int>(sf_readf_short(file_, out, frames));
        }
        int done = 0;
        while (done < frames) {
            // At most CHUNK_FRAMES source frames per pass, so wide_ never grows past 4096 x
            // sourceChannels_ samples.
            const int want = std::min(frames - done, CHUNK_FRAMES);
            wide_.resize(static_cast<size_t>(want) * sourceChannels_);
            const int got = static_cast<int>(sf_readf_short(file_, wide_.data(), want));
            for (int f = 0; f < got; ++f) {
                int sum = 0;
                for (int c = 0; c < sourceChannels_; ++c) {
                    sum += wide_[static_cast<size_t>(f) * sourceChannels_ + c];
                }
                // Integer mean, truncating toward zero: the stereo frame 3, -6 sums to -3 and
                // becomes -1.
                out[done + f] = static_cast<int16_t>(sum / sourceChannels_);
            }
            done += got;
            // A short read is the end of the file or an error; the caller gets fewer frames than
            // it asked for.
            if (got < want) {
                break;
            }
        }
        return done;
    }

private:
    static constexpr int CHUNK_FRAMES = 4096;
    SNDFILE* file_ = nullptr;
    int sourceChannels_ = 0;
    int channels_ = 0;
    int rate_ = 0;
    std::vector<int16_t> wide_;
};

// Streams music from disk at the file's own rate, keeping mono or stereo and averaging wider files
// to mono.
class StreamDecoder final : public gxMusicDecoder {
public:
    bool open(const char* path) { return reader_.open(path, false); }
    int channels() const override { return reader_.channels(); }
    int rate() const override { return reader_.rate(); }
    int read(int16_t* out, int frames) override { return reader_.read(out, frames); }
    void rewind() override { reader_.rewind(); }

private:
    SndfileReader reader_;
};

}  // namespace

// Grows the buffer one CHUNK at a time and reads into its tail: a 40000-frame file takes reads of
// 16384, 16384 and 7232, and the short one ends the loop.
bool loadSampleFile(const char* path, bool forceMono, gxPcmData* out) {
    SndfileReader reader;
    if (!reader.open(path, forceMono)) {
        return false;
    }
    constexpr int CHUNK = 16384;
    const int channels = reader.channels();
    out->samples.clear();
    int frames = 0;
    for (;;) {
        out->samples.resize(static_cast<size_t>(frames + CHUNK) * channels);
        const int got = reader.read(out->samples.data() + static_cast<size_t>(frames) * channels, CHUNK);
        frames += got;
        if (got < CHUNK) {
            break;
        }
    }
    // Drops the unfilled part of the last chunk; a file of exactly 16384 frames needs a second
    // read, which returns 0.
    out->samples.resize(static_cast<size_t>(frames) * channels);
    out->samples.shrink_to_fit();
    out->channels = channels;
    out->rate = reader.rate();
    out->frames = frames;
    return true;
}

std::unique_ptr<gxMusicDecoder> openStreamDecoder(const char* path) {
    auto decoder = std::make_unique<StreamDecoder>();
    if (!decoder->open(path)) {
        return nullptr;
    }
    return decoder;
}
