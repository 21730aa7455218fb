// The audio part of the host: it holds the host's sound system and destroys it with the host.
#include "audio/audio_host.h"

#include "audio/sound_system.h"
#include "host/host.h"

namespace {

class AudioPart final : public gxHostPart {
public:
    explicit AudioPart(gxHost&) {}
    ~AudioPart() override { close(system_); }

    gxSoundSystem* open() {
        if (!system_) {
            system_ = gxSoundSystem::create(gxSoundSystem::hostOutput());
        }
        return system_;
    }
    void close(gxSoundSystem* system) {
        if (!system || system != system_) {
            return;
        }
        gxSoundSystem::destroy(system);
        system_ = nullptr;
    }

private:
    gxSoundSystem* system_ = nullptr;
};

}  // namespace

gxSoundSystem* gxOpenAudio(gxHost& host) {
    return host.part<AudioPart>(gxHostSlot::AUDIO).open();
}

void gxCloseAudio(gxHost& host, gxSoundSystem* system) {
    if (AudioPart* part = host.findPart<AudioPart>(gxHostSlot::AUDIO)) {
        part->close(system);
    }
}
