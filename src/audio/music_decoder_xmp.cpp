// Tracker modules (.mod, .xm, .s3m, .it and the other formats libxmp reads), rendered at the mix
// rate in 16-bit stereo. A song plays once: it ends where the module would start over.
#include "audio/sound_system_local.h"

#ifdef ZK_HAVE_XMP
#include <xmp.h>

#include <algorithm>
#include <cstring>

namespace {

// frame_ points into the buffer libxmp reports for the last played frame; read hands it out in
// pieces and plays the next frame only once pending_ reaches 0.
class ModuleDecoder final : public gxMusicDecoder {
public:
    ~ModuleDecoder() override {
        if (started_) {
            xmp_end_player(ctx_);
        }
        if (loaded_) {
            xmp_release_module(ctx_);
        }
        xmp_free_context(ctx_);
    }
    // If loading fails, loaded_ stays false, so the destructor releases no module.
    bool open(const char* path) {
        ctx_ = xmp_create_context();
        if (!ctx_ || xmp_load_module(ctx_, const_cast<char*>(path)) != 0) {
            return false;
        }
        loaded_ = true;
        return start();
    }
    int channels() const override { return 2; }
    int rate() const override { return gxSoundSystem::MIX_RATE; }

    int read(int16_t* out, int frames) override {
        int done = 0;
        while (done < frames) {
            if (pending_ == 0) {
                // ended_ keeps later reads from playing past the end.
                if (ended_ || !nextFrame()) {
                    ended_ = true;
                    break;
                }
            }
            const int take = std::min(pending_, frames - done);
            std::memcpy(out + static_cast<size_t>(done) * 2, frame_, static_cast<size_t>(take) * 2 * sizeof(int16_t));
            frame_ += static_cast<size_t>(take) * 2;
            pending_ -= take;
            done += take;
        }
        return done;
    }

    // Ending and starting the player again plays the module from its start; if the restart fails,
    // ended_ is set and reads return 0.
    void rewind() override {
        if (started_) {
            xmp_end_player(ctx_);
            started_ = false;
        }
        start();
    }

private:
    bool start() {
        // Format flag 0 is libxmp's default output of 16-bit signed stereo, matching channels().
        started_ = xmp_start_player(ctx_, gxSoundSystem::MIX_RATE, 0) == 0;
        ended_ = !started_;
        pending_ = 0;
        return started_;
    }
    bool nextFrame() {
        if (xmp_play_frame(ctx_) != 0) {
            return false;
        }
        xmp_frame_info info{};
        xmp_get_frame_info(ctx_, &info);
        // loop_count becomes positive once the module has wrapped to its start, so the song ends
        // there.
        if (info.loop_count > 0) {
            return false;
        }
        frame_ = static_cast<const int16_t*>(info.buffer);
        // buffer_size is in bytes, 4 per 16-bit stereo frame: 4096 bytes give 1024 frames.
        pending_ = info.buffer_size / 4;
        return true;
    }

    xmp_context ctx_ = nullptr;
    bool loaded_ = false;
    bool started_ = false;
    bool ended_ = false;
    const int16_t* frame_ = nullptr;
    int pending_ = 0;
};

}  // namespace

std::unique_ptr<gxMusicDecoder> openModuleDecoder(const char* path) {
    auto decoder = std::make_unique<ModuleDecoder>();
    if (!decoder->open(path)) {
        return nullptr;
    }
    return decoder;
}

#else

std::unique_ptr<gxMusicDecoder> openModuleDecoder(const char*) {
    return nullptr;
}

#endif
