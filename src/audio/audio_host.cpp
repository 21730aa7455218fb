// The host's audio operations. Placeholder until the audio system lands: there is no sound system.
#include "host/host.h"

gxSoundSystem* gxHost::openAudio() {
    return nullptr;
}

void gxHost::closeAudio(gxSoundSystem*) {}
