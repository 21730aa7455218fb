// Writes the test media files: rawvideo frames and a tone encoded as PCM, WMA or AAC, muxed into the
// container libavformat picks by the file name.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstdio>
#include <vector>

#include "support/media_writer.h"

namespace {

// Owns every libav object of one write, so each early return in writeMedia releases them: the
// encoders first, then the output file if avio_open opened it, then the format context, which also
// frees its streams.
struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    ~Output() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            if (format->pb) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
        }
    }
};

// Prints which step failed and returns false, so callers can write return fail(...) or ok = step
// || fail(...).
bool fail(const char* what) {
    std::fprintf(stderr, "writeMedia: %s failed\n", what);
    return false;
}

// Sends one frame (null: the end) and writes every packet the encoder hands back.
bool encode(Output& out, AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) {
        return fail("avcodec_send_frame");
    }
    AVPacket* packet = av_packet_alloc();
    bool ok = packet != nullptr;
    while (ok) {
        const int r = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more input; EOF comes only once a null frame has drained
        // it. Either ends this call without an error.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) {
            break;
        }
        if (r < 0) {
            ok = fail("avcodec_receive_packet");
            break;
        }
        // Packets carry timestamps in the codec's time base, and the muxer may have replaced the
        // stream's requested time base in avformat_write_header, so each packet is converted.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        ok = av_interleaved_write_frame(out.format, packet) >= 0 || fail("av_interleaved_write_frame");
    }
    av_packet_free(&packet);
    return ok;
}

// Finds the encoder, adds a stream and lets setUp fill the codec fields before the encoder opens;
// returns null when the encoder is missing or cannot open, and the caller then gives up.
AVCodecContext* openEncoder(Output& out, AVCodecID id, AVStream** stream,
                            const std::function<void(AVCodecContext*, const AVCodec*)>& setUp) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) {
        fail("avcodec_find_encoder");
        return nullptr;
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    *stream = avformat_new_stream(out.format, nullptr);
    if (!ctx || !*stream) {
        fail("allocating a stream");
        return ctx;
    }
    setUp(ctx, codec);
    // Containers that keep codec headers in the file header need this flag before avcodec_open2,
    // so the encoder puts its global headers in extradata, where the muxer reads them.
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER) {
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Either failure frees the context. On success the stream's time base is set to the codec's as
    // a request; encode rescales in case the muxer picks another.
    if (avcodec_open2(ctx, codec, nullptr) < 0 || avcodec_parameters_from_context((*stream)->codecpar, ctx) < 0) {
        fail("avcodec_open2");
        avcodec_free_context(&ctx);
        return nullptr;
    }
    (*stream)->time_base = ctx->time_base;
    return ctx;
}

// Encodes content.videoFrames solid-colour frames with pts 0, 1, 2 … in the 1/fps time base, then
// drains the encoder with a null frame.
bool writeVideo(Output& out, const MediaContent& content) {
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    for (int i = 0; ok && i < content.videoFrames; ++i) {
        frame->format = AV_PIX_FMT_BGR24;
        frame->width = content.width;
        frame->height = content.height;
        // The buffer is allocated again for each frame because av_frame_unref below released the
        // previous one.
        ok = av_frame_get_buffer(frame, 0) >= 0;
        const uint32_t rgb = content.colour(i);
        for (int y = 0; ok && y < content.height; ++y) {
            uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
            for (int x = 0; x < content.width; ++x) {
                // BGR24 stores blue first, so the low byte of the colour is blue: 0xFF0000 gives
                // the bytes 00 00 FF, a red pixel.
                row[x * 3] = static_cast<uint8_t>(rgb);
                row[x * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(rgb >> 16);
            }
        }
        frame->pts = i;
        ok = ok && encode(out, out.video, out.videoStream, frame);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    return ok && encode(out, out.video, out.videoStream, nullptr);
}

bool writeAudio(Output& out, const MediaContent& content) {
    AVCodecContext* ctx = out.audio;
    // Encoders with a fixed frame size report it; a reported 0, as PCM gives, means any size is
    // taken, and 1024 is used.
    const int frameSize = ctx->frame_size > 0 ? ctx->frame_size : 1024;
    // Total sample count: 1.5 s at 44100 Hz is 66150 samples, sent as 65 frames of 1024, the last
    // holding 614 tone samples and then silence.
    const int total = static_cast<int>(content.seconds * content.rate);
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    for (int start = 0; ok && start < total; start += frameSize) {
        frame->format = ctx->sample_fmt;
        frame->nb_samples = frameSize;
        ok = av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout) >= 0 && av_frame_get_buffer(frame, 0) >= 0;
        for (int i = 0; ok && i < frameSize; ++i) {
            const int n = start + i;
            const double v =
                n < total ? content.amplitude * std::sin(2.0 * M_PI * content.hertz * n / content.rate) : 0.0;
            for (int c = 0; c < content.channels; ++c) {
                // Planar float keeps each channel in its own plane; S16 interleaves all channels
                // in plane 0.
                if (ctx->sample_fmt == AV_SAMPLE_FMT_FLTP) {
                    reinterpret_cast<float*>(frame->data[c])[i] = static_cast<float>(v);
                } else {
                    reinterpret_cast<int16_t*>(frame->data[0])[i * content.channels + c] =
                        static_cast<int16_t>(v * 32767);
                }
            }
        }
        // pts counts samples because the audio time base is 1/rate.
        frame->pts = start;
        ok = ok && encode(out, ctx, out.audioStream, frame);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    return ok && encode(out, ctx, out.audioStream, nullptr);
}

}  // namespace

bool writeMedia(const std::string& path, const MediaContent& content) {
    Output out;
    // libavformat picks the container from the path's extension.
    if (avformat_alloc_output_context2(&out.format, nullptr, nullptr, path.c_str()) < 0 || !out.format) {
        return fail("avformat_alloc_output_context2");
    }
    if (content.videoFrames > 0) {
        out.video = openEncoder(out, AV_CODEC_ID_RAWVIDEO, &out.videoStream, [&](AVCodecContext* c, const AVCodec*) {
            c->width = content.width;
            c->height = content.height;
            c->pix_fmt = AV_PIX_FMT_BGR24;
            c->time_base = AVRational{1, content.fps};
            c->framerate = AVRational{content.fps, 1};
        });
        if (!out.video) {
            return false;
        }
    }
    if (content.seconds > 0) {
        // Anything other than WMA or AAC is written as 16-bit little-endian PCM.
        const AVCodecID id = content.audio == MediaAudio::WMA   ? AV_CODEC_ID_WMAV2
                             : content.audio == MediaAudio::AAC ? AV_CODEC_ID_AAC
                                                                : AV_CODEC_ID_PCM_S16LE;
        out.audio = openEncoder(out, id, &out.audioStream, [&](AVCodecContext* c, const AVCodec* codec) {
            // The encoder's first listed format is taken; writeAudio can fill only planar float or
            // interleaved S16, hence the check after opening.
            c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
            c->sample_rate = content.rate;
            av_channel_layout_default(&c->ch_layout, content.channels);
            c->bit_rate = 128000;
            c->time_base = AVRational{1, content.rate};
        });
        if (!out.audio || (out.audio->sample_fmt != AV_SAMPLE_FMT_FLTP && out.audio->sample_fmt != AV_SAMPLE_FMT_S16)) {
            return fail("choosing the sample format");
        }
    }
    // The header can be written only once every stream exists and the file is open.
    if (avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(out.format, nullptr) < 0) {
        return fail("opening the file");
    }
    // All video is sent before any audio; av_interleaved_write_frame buffers packets and orders
    // them by timestamp across the streams.
    if ((out.video && !writeVideo(out, content)) || (out.audio && !writeAudio(out, content))) {
        return false;
    }
    return av_write_trailer(out.format) >= 0 || fail("av_write_trailer");
}
