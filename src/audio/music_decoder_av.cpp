// Music and movie sound tracks through FFmpeg's libraries: libavformat opens the file (WMA/ASF, AAC,
// MP4 and the other formats libsndfile cannot read, and the sound of movies), libavcodec decodes its
// first audio stream and libswresample turns the decoded frames into 16-bit interleaved PCM at the
// stream's own rate, mono kept mono and everything else mixed to stereo.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

#include "audio/sound_system_local.h"

namespace {

// Rates outside this range are taken as a broken file.
constexpr int MIN_RATE = 1000;
constexpr int MAX_RATE = 384000;

class AvDecoder final : public gxMusicDecoder {
public:
    ~AvDecoder() override {
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    bool open(const char* path) {
        av_log_set_level(AV_LOG_QUIET);
        if (avformat_open_input(&format_, path, nullptr, nullptr) != 0 ||
            avformat_find_stream_info(format_, nullptr) < 0) {
            return false;
        }
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                stream_ = static_cast<int>(i);
                break;
            }
        }
        if (stream_ < 0) {
            return false;
        }
        const AVCodecParameters* par = format_->streams[stream_]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) {
            return false;
        }
        codec_ = avcodec_alloc_context3(codec);
        if (!codec_ || avcodec_parameters_to_context(codec_, par) < 0 || avcodec_open2(codec_, codec, nullptr) < 0) {
            return false;
        }
        rate_ = codec_->sample_rate;
        if (rate_ < MIN_RATE || rate_ > MAX_RATE || codec_->ch_layout.nb_channels < 1) {
            return false;
        }
        channels_ = codec_->ch_layout.nb_channels == 1 ? 1 : 2;
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        return frame_ && packet_ && makeResampler();
    }

    int channels() const override { return channels_; }
    int rate() const override { return rate_; }

    int read(int16_t* out, int frames) override {
        int done = 0;
        while (done < frames) {
            if (pendingPos_ == pending_.size()) {
                pending_.clear();
                pendingPos_ = 0;
                if (ended_ || !decodeMore()) {
                    ended_ = true;
                    break;
                }
                continue;
            }
            const size_t available = (pending_.size() - pendingPos_) / static_cast<size_t>(channels_);
            const int take = static_cast<int>(std::min<size_t>(available, static_cast<size_t>(frames - done)));
            const size_t samples = static_cast<size_t>(take) * static_cast<size_t>(channels_);
            std::memcpy(out + static_cast<size_t>(done) * static_cast<size_t>(channels_), pending_.data() + pendingPos_,
                        samples * sizeof(int16_t));
            pendingPos_ += samples;
            done += take;
        }
        return done;
    }

    void rewind() override {
        av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec_);
        swr_free(&resampler_);
        ended_ = !makeResampler();
        draining_ = false;
        flushed_ = false;
        pending_.clear();
        pendingPos_ = 0;
    }

private:
    bool makeResampler() {
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, channels_);
        const int r = swr_alloc_set_opts2(&resampler_, &outLayout, AV_SAMPLE_FMT_S16, rate_, &codec_->ch_layout,
                                          codec_->sample_fmt, rate_, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        return r >= 0 && swr_init(resampler_) >= 0;
    }

    // Appends the converted samples of the decoded frame (or, with null, what the resampler holds back).
    int convert(const AVFrame* frame) {
        const int inFrames = frame ? frame->nb_samples : 0;
        const int room = swr_get_out_samples(resampler_, inFrames);
        if (room <= 0) {
            return 0;
        }
        const size_t start = pending_.size();
        pending_.resize(start + static_cast<size_t>(room) * static_cast<size_t>(channels_));
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(pending_.data() + start)};
        const int n = swr_convert(resampler_, outPlanes, room,
                                  frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inFrames);
        pending_.resize(start + static_cast<size_t>(std::max(n, 0)) * static_cast<size_t>(channels_));
        return std::max(n, 0);
    }

    // Decodes until some samples are pending; false at the end of the stream or on an error.
    bool decodeMore() {
        for (;;) {
            const int r = avcodec_receive_frame(codec_, frame_);
            if (r == 0) {
                const int n = convert(frame_);
                av_frame_unref(frame_);
                if (n > 0) {
                    return true;
                }
                continue;
            }
            if (r != AVERROR(EAGAIN)) {
                // The end (or a broken stream): hand out what the resampler still holds, once.
                if (!flushed_) {
                    flushed_ = true;
                    return convert(nullptr) > 0;
                }
                return false;
            }
            if (draining_) {
                return false;
            }
            if (av_read_frame(format_, packet_) < 0) {
                draining_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) {
                avcodec_send_packet(codec_, packet_);
            }
            av_packet_unref(packet_);
        }
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    int rate_ = 0;
    int channels_ = 0;
    bool draining_ = false;  // the file is read to its end; the decoder hands out what it holds
    bool flushed_ = false;   // the resampler's last samples were taken
    bool ended_ = false;
    std::vector<int16_t> pending_;  // decoded samples not yet read
    size_t pendingPos_ = 0;
};

}  // namespace

std::unique_ptr<gxMusicDecoder> openMediaDecoder(const char* path) {
    auto decoder = std::make_unique<AvDecoder>();
    if (!path || !decoder->open(path)) {
        return nullptr;
    }
    return decoder;
}
