// Movies through FFmpeg's libraries: libavformat opens the file, libavcodec decodes the first video
// stream, libswscale converts each frame into the movie canvas's pixel format. The first audio stream
// plays as the movie's sound track through the audio system (host/sound_track.h). Frames are paced
// by their time stamps: against the sound's position when the movie has sound, else against the
// time the first frame was drawn.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/movie.h"
#include "host/sound_track.h"
#include "langrt/handle_pool.h"

namespace {

HandlePool<gxMovie, gxMovie*>& movieHandles() {
    static HandlePool<gxMovie, gxMovie*> pool{HANDLE_MOVIE};
    return pool;
}

// The longest a draw waits for a frame that is not yet due.
constexpr double MAX_FRAME_WAIT_SECONDS = 1.0;
// With sound, a frame due this much before the sound's position is passed over.
constexpr double LATE_FRAME_SECONDS = 0.1;
// How often a draw waiting for the sound looks at its position.
constexpr auto SOUND_POLL_INTERVAL = std::chrono::milliseconds(2);

}  // namespace

struct gxMovie::Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    bool draining = false;
    bool started = false;
    std::chrono::steady_clock::time_point startTime;
    double firstPts = 0;

    ~Decoder() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // The next decoded frame into `frame`; false at the end of the stream or on an error.
    bool next() {
        for (;;) {
            const int r = avcodec_receive_frame(codec, frame);
            if (r == 0) {
                return true;
            }
            if (r != AVERROR(EAGAIN)) {
                return false;
            }
            if (draining) {
                return false;
            }
            if (av_read_frame(format, packet) < 0) {
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) {
                avcodec_send_packet(codec, packet);
            }
            av_packet_unref(packet);
        }
    }
};

std::unique_ptr<gxMovie> gxMovie::open(gxDisplay* display, const std::string& file) {
    auto d = std::make_unique<Decoder>();
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(&d->format, file.c_str(), nullptr, nullptr) != 0) {
        return nullptr;
    }
    if (avformat_find_stream_info(d->format, nullptr) < 0) {
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d->stream < 0 || !codec) {
        return nullptr;
    }
    d->codec = avcodec_alloc_context3(codec);
    if (!d->codec || avcodec_parameters_to_context(d->codec, d->format->streams[d->stream]->codecpar) < 0 ||
        avcodec_open2(d->codec, codec, nullptr) < 0) {
        return nullptr;
    }
    const int w = d->codec->width;
    const int h = d->codec->height;
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    if (!d->frame || !d->packet) {
        return nullptr;
    }
    gxCanvas* canvas = display->createCanvas(w, h, 0);
    if (!canvas) {
        return nullptr;
    }
    std::unique_ptr<gxMovie> movie(new gxMovie());
    movie->display_ = display;
    movie->canvas_ = canvas;
    movie->decoder_ = std::move(d);
    movie->width_ = w;
    movie->height_ = h;
    movie->playing_ = true;
    movie->handle_ = movieHandles().add(movie.get());
    movie->sound_ = openSoundTrack(file);
    movie->soundReadAt_ = std::chrono::steady_clock::now();
    return movie;
}

gxMovie::~gxMovie() {
    movieHandles().take(handle_);
    sound_.reset();
    decoder_.reset();
    if (display_ && canvas_) {
        display_->freeCanvas(canvas_);
    }
}

const HandlePool<gxMovie, gxMovie*>& gxMovie::handles() {
    return movieHandles();
}

double gxMovie::soundClock() {
    const auto now = std::chrono::steady_clock::now();
    if (sound_->playing()) {
        soundSeconds_ = sound_->playedSeconds();
        soundReadAt_ = now;
        return soundSeconds_;
    }
    return soundSeconds_ + std::chrono::duration<double>(now - soundReadAt_).count();
}

bool gxMovie::decodeNextFrame() {
    Decoder& d = *decoder_;
    const AVRational tb = d.format->streams[d.stream]->time_base;
    double due = 0.0;  // seconds after the first frame
    for (;;) {
        if (!d.next()) {
            return false;
        }
        const int64_t ts = d.frame->best_effort_timestamp;
        const double pts = ts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(ts) * av_q2d(tb);
        const bool first = !d.started;
        if (first) {
            d.started = true;
            d.startTime = std::chrono::steady_clock::now();
            d.firstPts = pts;
        }
        due = std::clamp(pts - d.firstPts, 0.0, 1e9);
        if (!sound_) {
            if (!first) {
                // Synchronous like a stream sample update: wait until the frame is due.
                const auto dueTime = d.startTime + std::chrono::duration<double>(due);
                const auto now = std::chrono::steady_clock::now();
                if (dueTime > now) {
                    std::this_thread::sleep_for(std::min<std::chrono::duration<double>>(
                        dueTime - now, std::chrono::duration<double>(MAX_FRAME_WAIT_SECONDS)));
                }
            }
            break;
        }
        if (due + LATE_FRAME_SECONDS >= soundClock()) {
            break;
        }
    }
    if (sound_) {
        // Wait for the sound to reach the frame.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(MAX_FRAME_WAIT_SECONDS);
        while (soundClock() < due && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(SOUND_POLL_INTERVAL);
        }
    }

    const gxPixelFormat& fmt = canvas_->format();
    AVPixelFormat target = AV_PIX_FMT_BGRA;
    if (fmt.layout() == LAYOUT_RGB565) {
        target = AV_PIX_FMT_RGB565LE;
    } else if (fmt.layout() == LAYOUT_XRGB1555) {
        target = AV_PIX_FMT_RGB555LE;
    } else if (fmt.layout() == LAYOUT_RGB888) {
        target = AV_PIX_FMT_BGR24;
    }
    d.scaler =
        sws_getCachedContext(d.scaler, d.frame->width, d.frame->height, static_cast<AVPixelFormat>(d.frame->format),
                             width_, height_, target, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler || !canvas_->lock()) {
        return false;
    }
    uint8_t* dst[4] = {canvas_->lockBits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {canvas_->lockPitch(), 0, 0, 0};
    sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, d.frame->height, dst, dstStride);
    if (target == AV_PIX_FMT_BGRA && !fmt.hasAlpha()) {
        for (int y = 0; y < height_; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(canvas_->lockBits() + static_cast<ptrdiff_t>(y) * canvas_->lockPitch());
            for (int x = 0; x < width_; ++x) {
                row[x] &= 0x00FFFFFFu;
            }
        }
    }
    canvas_->unlock();
    canvas_->damage(canvas_->bounds());
    return true;
}

bool gxMovie::draw(gxCanvas* dest, int x, int y, int w, int h) {
    if (!playing_) {
        return false;
    }
    if (!decodeNextFrame()) {
        playing_ = false;
        return false;
    }
    if (w <= 0 || h <= 0) {
        return true;
    }
    stretchCopy(*dest->surface(), x, y, w, h, *canvas_->surface(), 0, 0, width_, height_);
    const auto end = [](int from, int size) {
        return static_cast<int>(std::min<int64_t>(int64_t{from} + size, INT_MAX));
    };
    dest->damage({x, y, end(x, w), end(y, h)});
    return true;
}
