// The host's audio operations: the sound system is made once, on the output chosen for the host
// (the sound card, or silent real-time output without one), and closed only by its own host.
#include "audio/sound_system.h"
#include "host/host.h"

gxSoundSystem* gxHost::openAudio() {
    if (!audio_) {
        audio_ = gxSoundSystem::create(gxSoundSystem::hostOutput());
    }
    return audio_;
}

void gxHost::closeAudio(gxSoundSystem* system) {
    if (!system || system != audio_) {
        return;
    }
    gxSoundSystem::destroy(system);
    audio_ = nullptr;
}
