// The audio part of the host: the host's one sound system, made on the output chosen for the host
// (the sound card, or silent real-time output without one) and closed with the host at the latest.
#pragma once

class gxHost;
class gxSoundSystem;

// The host's sound system, made on the first call; null when none can be made.
gxSoundSystem* gxOpenAudio(gxHost& host);
// Closes the host's sound system; another system, or null, is ignored.
void gxCloseAudio(gxHost& host, gxSoundSystem* system);
